// Construction, set-up and the ignored timer names of the statistics graph.

#include "Graphics/Common/StatGraph/tqgStatGraph.h"

#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Font/tqgFont.h"
#include "Graphics/Common/StatGraph/tqgStatGraphImageData.h"
#include "Graphics/Common/Texture/tqgTexture.h"

namespace
{
// The plot rectangle in the background image's own pixels, from its lower-left corner.
const tqInt32 IMAGE_PLOT_X0 = 96;
const tqInt32 IMAGE_PLOT_Y0 = 23;
const tqInt32 IMAGE_PLOT_WIDTH = 915;
const tqInt32 IMAGE_PLOT_HEIGHT = 459;
const float FULL_SCALE = 16666.6f;

// value / imageSize of size, rounded down; 0 without an image.
tqInt32 scaleFromImage(tqInt32 value, tqInt32 imageSize, tqInt32 size)
{
    // The product is taken in 64 bits, so it cannot overflow before the division. With a 1024-wide
    // image and a panel 512 wide, 96 becomes 48 and 915 becomes 457, the half pixel being dropped.
    return imageSize > 0 ? tqInt32(tqInt64(value) * size / imageSize) : 0;
}

// A texture made through the creator and filled from an image held in memory; null when it cannot be.
tqgTexture* makeTexture(tqgDisplayContext* context, const tqUint8* data, tqInt32 size, tqBool png)
{
    if (tqgTexture::s_create == nullptr)
    {
        return nullptr;
    }
    tqgTexture* texture = tqgTexture::s_create(context);
    if (texture == nullptr)
    {
        return nullptr;
    }
    tqIstream is(data, size);
    if (!(png ? texture->loadPNG(is) : texture->loadTGA(is)))
    {
        // An image that cannot be read costs the new texture its only reference, so callers get
        // either a filled texture that they must release or null.
        texture->removeReference();
        return nullptr;
    }
    return texture;
}
} // namespace

tqgStatGraph::tqgStatGraph()
    : m_graphType(0), m_width(0), m_height(0), m_posX(0), m_posY(0), m_plotX0(0), m_plotY0(0), m_plotWidth(0),
      m_plotHeight(0), m_colorKey(0), m_context(nullptr), m_plotTexture(nullptr),
      m_backgroundTexture(nullptr), m_font(nullptr), m_fullScale(FULL_SCALE), m_colorTable(nullptr),
      m_colorTableData(nullptr), m_frameBlocks(0), m_shownThreadRows(0), m_shownSpuRows(0), m_threadCount(0),
      m_spuCount(0), m_rowGap(0), m_barHeight(0), m_timeSpan(0), m_startTime(0)
{
    // getTopZoomEntry returns the back of the stack without testing for an empty one, so this
    // entry has to exist before any drawing or zooming.
    const ZoomEntry full = {-1.0f, -1.0f, -1, -1, -1, -1};
    m_zoomStack.pushBack(full);
}

tqgStatGraph::~tqgStatGraph()
{
    for (tqgTexture* texture : {m_plotTexture, m_backgroundTexture})
    {
        if (texture != nullptr)
        {
            texture->removeReference();
        }
    }
    if (m_font != nullptr)
    {
        m_font->removeReference();
    }
    releaseColorTable();
    // The context goes last, after the textures that were made on it.
    if (m_context != nullptr)
    {
        m_context->removeReference();
    }
}

tqInt32 tqgStatGraph::nextPowerOfTwo(tqInt32 n)
{
    // Doubling from 1 leaves exact powers alone: 457 gives 512, and 512 stays 512.
    tqInt32 p = 1;
    // The largest power of two a signed 32-bit value holds ends the search for larger n.
    while (p < n && p < (1 << 30))
    {
        p <<= 1;
    }
    return p;
}

tqBool tqgStatGraph::init(tqUint32 graphType, tqgDisplayContext* context, tqInt32 width, tqInt32 height,
                          tqUint32 colorKey)
{
    // The arguments are tested before any member changes and before the lock, so a refused call
    // leaves an earlier set-up usable and no lock held.
    if (width <= 0 || height <= 0 || context == nullptr)
    {
        return false;
    }
    // The new reference is taken before the old one is dropped. On a resize both are usually the
    // same context, and releasing first could destroy it if the graph held the last reference.
    context->addReference();
    if (m_context != nullptr)
    {
        m_context->removeReference();
    }
    m_context = context;
    context->lock();
    // This must be worked out before m_width and m_height are overwritten below. makePlotTexture
    // keeps a texture that it finds, so one of the wrong size has to be dropped here.
    const tqBool resized = width != m_width || height != m_height;
    if (m_plotTexture != nullptr && (resized || graphType != GRAPH_TIMER_BARS))
    {
        m_plotTexture->removeReference();
        m_plotTexture = nullptr;
    }
    // With these at zero drawRowLabels and drawTicks draw nothing, so labels of the previous size
    // never appear before the next drawTimerGraph.
    m_frameBlocks = m_shownThreadRows = m_shownSpuRows = m_threadCount = m_spuCount = 0;
    m_rowGap = m_barHeight = 0;
    m_timeSpan = m_startTime = 0.0f;
    m_graphType = graphType;
    m_width = width;
    m_height = height;
    m_colorKey = colorKey;

    // Needs the new m_width and m_height, and must come before makePlotTexture, which sizes its
    // texture from the plot rectangle set here.
    placePlot(context);
    if (graphType == GRAPH_TIMER_BARS)
    {
        makePlotTexture(context);
        if (m_colorTable == nullptr)
        {
            loadColorTable();
        }
    }
    if (m_font == nullptr && tqgFont::s_create != nullptr)
    {
        makeFont(context);
    }
    m_lines.clear();
    context->unlock();
    return true;
}

void tqgStatGraph::placePlot(tqgDisplayContext* context)
{
    if (m_backgroundTexture == nullptr)
    {
        m_backgroundTexture =
            makeTexture(context, tqgStatGraphBackgroundPng, tqgStatGraphBackgroundPngSize, true);
        if (m_backgroundTexture != nullptr)
        {
            // The image stays in memory: its size places the plot and the icons.
            m_backgroundTexture->realize(true);
        }
    }
    // Without a background image both sizes are 0, which makes the plot rectangle empty.
    // makePlotTexture then makes nothing, and draw takes its drawLines branch.
    const tqInt32 imageWidth = m_backgroundTexture != nullptr ? m_backgroundTexture->m_width : 0;
    const tqInt32 imageHeight = m_backgroundTexture != nullptr ? m_backgroundTexture->m_height : 0;
    m_plotX0 = scaleFromImage(IMAGE_PLOT_X0, imageWidth, m_width);
    m_plotY0 = scaleFromImage(IMAGE_PLOT_Y0, imageHeight, m_height);
    m_plotWidth = scaleFromImage(IMAGE_PLOT_WIDTH, imageWidth, m_width);
    m_plotHeight = scaleFromImage(IMAGE_PLOT_HEIGHT, imageHeight, m_height);
}

void tqgStatGraph::makePlotTexture(tqgDisplayContext* context)
{
    if (m_plotTexture != nullptr || tqgTexture::s_create == nullptr || m_plotWidth <= 0 || m_plotHeight <= 0)
    {
        return;
    }
    m_plotTexture = tqgTexture::s_create(context);
    // The image is rounded up to powers of two, so a plot 457 wide gets 512 columns. drawPanel
    // shows only the part that the plot covers.
    if (m_plotTexture != nullptr &&
        m_plotTexture->allocateImage(nextPowerOfTwo(m_plotWidth), nextPowerOfTwo(m_plotHeight), true, false,
                                     nullptr) != nullptr)
    {
        // Point sampling: the plot is drawn texel for texel, and filtering would only blur bar edges.
        m_plotTexture->m_filter = 1;
        m_plotTexture->realize(true);
    }
    else if (m_plotTexture != nullptr)
    {
        // A texture without an image is not kept, because draw takes a non-null m_plotTexture as
        // ready to use.
        m_plotTexture->removeReference();
        m_plotTexture = nullptr;
    }
}

void tqgStatGraph::makeFont(tqgDisplayContext* context)
{
    m_font = tqgFont::s_create();
    tqgTexture* glyphs = m_font != nullptr
                             ? makeTexture(context, tqgStatGraphFontTga, tqgStatGraphFontTgaSize, false)
                             : nullptr;
    if (glyphs != nullptr)
    {
        m_font->setTexture(glyphs, 2);
        // The labels use the second page, the upper half of the glyph image.
        m_font->setPage(1);
        // Gives back the reference that makeTexture returned; the graph keeps no pointer to the
        // glyph image.
        glyphs->removeReference();
    }
}

void tqgStatGraph::addIgnoredTimerName(const char* name)
{
    if (name == nullptr)
    {
        return;
    }
    // Names are kept unique because removeIgnoredTimerName takes out one entry only; a second copy
    // would leave the timer ignored after its removal.
    for (const tqCharString& ignored : m_ignoredTimers)
    {
        if (ignored == name)
        {
            return;
        }
    }
    m_ignoredTimers.pushBack(tqCharString(name));
}

void tqgStatGraph::removeIgnoredTimerName(const char* name)
{
    // The null test in the loop condition ends the search before the first comparison.
    for (tqInt32 i = 0; name != nullptr && i < m_ignoredTimers.getSize(); i++)
    {
        if (m_ignoredTimers[i] == name)
        {
            m_ignoredTimers.removeAt(i);
            return;
        }
    }
}
