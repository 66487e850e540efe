// The plot of the statistics graph: the rows a zoom window selects, the timeline image of their timers
// copied into the plot texture, and picking the timer under a point of the plot.
//
// The image is bottom-aligned in the plot: its bottom row is the plot's bottom row, and the rows of the
// streams follow from its top downwards, which is how the zoom measures rows (from the top of the drawn
// content) and where the row labels go.

#include <cstring>

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Monitor/tqMonitorStreamFrameInfo.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/StatGraph/tqgStatGraph.h"
#include "Graphics/Common/Texture/tqgTexture.h"

typedef tqMonitorStreamAnalyzer::DrawThreadsOptions DrawThreadsOptions;

namespace
{
const float FULL_SCALE = 16666.6f;
// Ignored timers are searched this deep below a frame's root.
const tqInt32 PRUNE_DEPTH = 3;

// Byte orders of the plot texture by its format code.
enum
{
    FORMAT_RGBA = 2,
    FORMAT_BGRA = 8,
    FORMAT_ARGB = 16
};

// Removes, with their subtrees, the children of node named name, and searches the others levels - 1
// levels further down. The children keep their order: the timeline's search for the timer at a time
// relies on their start order.
void pruneChildren(tqMonitorStreamAnalyzer::Node* node, const char* name, tqInt32 levels)
{
    tqArray<tqMonitorStreamAnalyzer::Node*>& children = node->m_children;
    for (tqInt32 i = 0; i < children.getSize();)
    {
        tqMonitorStreamAnalyzer::Node* child = children[i];
        if (child != nullptr && child->m_name != nullptr && std::strcmp(child->m_name, name) == 0)
        {
            delete child;
            children.removeAtAndCopy(i);
            continue;
        }
        if (child != nullptr && levels > 1)
        {
            pruneChildren(child, name, levels - 1);
        }
        i++;
    }
}

void storePixel(tqUint8* out, tqUint32 argb, tqUint32 colorKey, tqInt32 formatCode)
{
    const tqUint8 a = argb == colorKey ? 0 : 255;
    const tqUint8 r = tqUint8(argb >> 16);
    const tqUint8 g = tqUint8(argb >> 8);
    const tqUint8 b = tqUint8(argb);
    const tqUint8 rgba[4] = {r, g, b, a};
    const tqUint8 bgra[4] = {b, g, r, a};
    const tqUint8 argbBytes[4] = {a, r, g, b};
    const tqUint8* bytes = formatCode == FORMAT_BGRA ? bgra : (formatCode == FORMAT_ARGB ? argbBytes : rgba);
    std::memcpy(out, bytes, 4);
}

tqInt32 atLeastZero(tqInt32 n)
{
    return n > 0 ? n : 0;
}
} // namespace

void tqgStatGraph::pruneIgnoredTimers(Node* threadTrees)
{
    for (const tqCharString& name : m_ignoredTimers)
    {
        for (Node* tree : threadTrees->m_children)
        {
            for (tqInt32 f = 0; tree != nullptr && f < tree->m_children.getSize(); f++)
            {
                if (tree->m_children[f] != nullptr)
                {
                    pruneChildren(tree->m_children[f], name.cString(), PRUNE_DEPTH);
                }
            }
        }
    }
}

void tqgStatGraph::selectRows(Node* threadTrees, tqInt32 threadCount, tqInt32 spuCount, tqArray<Node*>& roots,
                              tqInt32* shownThreads, tqInt32* shownSpus) const
{
    threadCount = atLeastZero(threadCount);
    const tqInt64 counted = tqInt64(threadCount) + atLeastZero(spuCount);
    const tqInt32 rows =
        tqInt32(counted < threadTrees->m_children.getSize() ? counted : threadTrees->m_children.getSize());
    const ZoomEntry& top = getTopZoomEntry();
    tqInt32 first = 0;
    tqInt32 last = rows - 1;
    if (top.m_firstRow >= 0)
    {
        first = top.m_firstRow;
        last = top.m_lastRow < last ? top.m_lastRow : last;
    }
    *shownThreads = 0;
    *shownSpus = 0;
    for (tqInt32 row = first; row <= last; row++)
    {
        roots.pushBack(threadTrees->m_children[row]);
        (row < threadCount ? *shownThreads : *shownSpus) += 1;
    }
}

void tqgStatGraph::makeDrawOptions(DrawThreadsOptions& options, tqInt32 barHeight, tqInt32 rowGap,
                                   float span) const
{
    options.m_firstFrame = 0;
    options.m_numFrames = 1;
    options.m_bandHeight = barHeight;
    options.m_bandGap = rowGap;
    options.m_frameGap = 0;
    options.m_width = m_plotWidth;
    options.m_fixedSpan = span;
    options.m_startOffset = 0.0f;
    options.m_showFlag = 0;
    options.m_colorTable = m_colorTable;
    const ZoomEntry& top = getTopZoomEntry();
    if (top.m_timeStart >= 0.0f)
    {
        options.m_startOffset = top.m_timeStart;
    }
}

void tqgStatGraph::drawTimerGraph(Node* threadTrees, const tqMonitorStreamFrameInfo& drawParams,
                                  tqInt32 threadCount, tqInt32 spuCount)
{
    if (m_graphType != GRAPH_TIMER_BARS || m_plotTexture == nullptr || threadTrees == nullptr)
    {
        return;
    }
    pruneIgnoredTimers(threadTrees);
    tqArray<Node*> roots;
    tqInt32 shownThreads = 0;
    tqInt32 shownSpus = 0;
    selectRows(threadTrees, threadCount, spuCount, roots, &shownThreads, &shownSpus);

    // Without rows the divisor would be 0: one row's height then bounds the bars.
    const tqInt64 rows = tqInt64(atLeastZero(threadCount)) + atLeastZero(spuCount);
    const tqInt64 height = m_plotHeight / ((rows > 0 ? rows : 1) * 3);
    const tqInt64 maxHeight = MAX_BAR_HEIGHT;
    const tqInt32 barHeight = tqInt32(height < 1 ? 1 : (height > maxHeight ? maxHeight : height));
    // A gap as high as a bar between rows leaves room for the row labels.
    const tqInt32 rowGap = barHeight;

    m_fullScale = FULL_SCALE;
    const ZoomEntry& top = getTopZoomEntry();
    const float window =
        top.m_timeStart >= 0.0f && top.m_timeEnd > top.m_timeStart ? top.m_timeEnd - top.m_timeStart : 0.0f;
    DrawThreadsOptions options;
    makeDrawOptions(options, barHeight, rowGap, window);
    tqArray<tqMonitorStreamAnalyzer::FrameInfos> frameInfos;
    frameInfos.expandBy(1);
    if (frameInfos.getSize() == 1)
    {
        frameInfos[0].pushBack(drawParams);
    }
    tqUint32* pixels = nullptr;
    tqInt32 imageHeight = 0;
    tqReal span = 0.0f;
    tqMonitorStreamAnalyzer::drawThreadsToImage(roots, options, frameInfos, &pixels, &imageHeight, &span);

    const tqInt32 pitch = barHeight + rowGap;
    const tqInt32 blockHeight = (shownThreads + shownSpus) * pitch;
    m_frameBlocks = pixels != nullptr && blockHeight > 0 ? imageHeight / blockHeight : 0;
    m_shownThreadRows = shownThreads;
    m_shownSpuRows = shownSpus;
    m_threadCount = atLeastZero(threadCount);
    m_spuCount = atLeastZero(spuCount);
    m_rowGap = rowGap;
    m_barHeight = barHeight;
    m_timeSpan = span;
    m_startTime = options.m_startOffset;

    m_context->lock();
    copyImageToPlot(pixels, pixels != nullptr ? imageHeight : 0);
    m_context->unlock();
    if (pixels != nullptr)
    {
        tqThreadMemory::getInstance().deallocate(pixels);
    }
}

void tqgStatGraph::copyImageToPlot(const tqUint32* pixels, tqInt32 imageHeight)
{
    tqgTexture* texture = m_plotTexture;
    if (texture->getBytesPerPixel() != 4)
    {
        return;
    }
    const tqInt32 formatCode = texture->getFormatFactor();
    tqUint8* texels = static_cast<tqUint8*>(texture->lock(0, false));
    if (texels == nullptr)
    {
        return;
    }
    const tqInt32 stride = texture->getRowSize(0);
    tqInt32 rows = imageHeight < m_plotHeight ? imageHeight : m_plotHeight;
    rows = rows < texture->m_height ? rows : texture->m_height;
    const tqInt32 columns = m_plotWidth < texture->m_width ? m_plotWidth : texture->m_width;
    for (tqInt32 y = 0; y < texture->m_height; y++)
    {
        tqUint8* row = texels + tqInt64(y) * stride;
        std::memset(row, 0, std::size_t(stride));
        for (tqInt32 x = 0; y < rows && x < columns; x++)
        {
            storePixel(row + x * 4, pixels[tqInt64(y) * m_plotWidth + x], m_colorKey, formatCode);
        }
    }
    texture->unlock(0);
}

const tqgStatGraph::Node* tqgStatGraph::pickTimerNode(Node* threadTrees,
                                                      const tqMonitorStreamFrameInfo& drawParams,
                                                      tqInt32 threadCount, tqInt32 spuCount, tqInt32 mouseX,
                                                      tqInt32 mouseY)
{
    if (m_graphType != GRAPH_TIMER_BARS || threadTrees == nullptr || m_timeSpan <= 0.0f || m_barHeight <= 0)
    {
        return nullptr;
    }
    const tqInt32 px = mouseX - m_posX - m_plotX0;
    const tqInt32 py = mouseY - m_posY - m_plotY0;
    const tqInt32 drawn = m_frameBlocks * (m_shownThreadRows + m_shownSpuRows) * (m_rowGap + m_barHeight);
    if (px < 0 || px >= m_plotWidth || py < 0 || py >= drawn || py >= m_plotHeight)
    {
        return nullptr;
    }
    pruneIgnoredTimers(threadTrees);
    tqArray<Node*> roots;
    tqInt32 shownThreads = 0;
    tqInt32 shownSpus = 0;
    selectRows(threadTrees, threadCount, spuCount, roots, &shownThreads, &shownSpus);
    // The span of the last drawing, fixed, so that picking never moves the automatic zoom.
    DrawThreadsOptions options;
    makeDrawOptions(options, m_barHeight, m_rowGap, m_timeSpan);
    tqArray<tqMonitorStreamAnalyzer::FrameInfos> frameInfos;
    frameInfos.expandBy(1);
    if (frameInfos.getSize() == 1)
    {
        frameInfos[0].pushBack(drawParams);
    }
    return tqMonitorStreamAnalyzer::getTimerAtPixel(px, py, roots, options, frameInfos);
}
