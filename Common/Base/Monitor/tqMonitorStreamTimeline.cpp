// Timer trees drawn as a timeline: per frame and stream a band in which each pixel column shows the
// innermost timer running at that moment, with time grid lines and frame numbers.

#include <bit>
#include <cmath>
#include <cstring>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"
#include "Common/Base/Monitor/tqMonitorStreamColorTable.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"

typedef tqMonitorStreamAnalyzer::Node Node;
typedef tqMonitorStreamAnalyzer::FrameInfos FrameInfos;
typedef tqMonitorStreamAnalyzer::DrawThreadsOptions DrawThreadsOptions;

namespace
{
// Each word is one glyph row, top row first, and each group of four bits is one pixel, the highest
// group being the leftmost column. drawDigit only asks whether a group is non-zero.
const tqUint32 DIGIT_GLYPHS[10][7] = {
    {0x00000800, 0x00008080, 0x00080008, 0x00080008, 0x00080008, 0x00008080, 0x00000800},
    {0x00008800, 0x00080800, 0x00000800, 0x00000800, 0x00000800, 0x00000800, 0x00088888},
    {0x00008880, 0x00080008, 0x00000008, 0x00000080, 0x00000800, 0x00008000, 0x00088888},
    {0x00088880, 0x00000008, 0x00000008, 0x00000888, 0x00000008, 0x00000008, 0x00088880},
    {0x00000080, 0x00000880, 0x00008080, 0x00008080, 0x00088888, 0x00000080, 0x00000080},
    {0x00008888, 0x00008000, 0x00008000, 0x00008880, 0x00000008, 0x00000008, 0x00008880},
    {0x00000880, 0x00008000, 0x00080000, 0x00080880, 0x00088008, 0x00080008, 0x00008880},
    {0x00088888, 0x00000008, 0x00000080, 0x00000800, 0x00008000, 0x00008000, 0x00008000},
    {0x00008880, 0x00080008, 0x00080008, 0x00008880, 0x00080008, 0x00080008, 0x00008880},
    {0x00008880, 0x00080008, 0x00080008, 0x00008888, 0x00000008, 0x00000080, 0x00088800},
};

const tqUint32 LABEL_COLOR = 0xFF000000;
const tqUint32 MILLI_GRID_COLOR = 0xFF0000FF;
const tqUint32 FRAME_GRID_COLOR = 0xFF00FF00;
const tqUint32 UNLISTED_COLOR = 0xFFFFFFFF;
// Four digits start 7 pixels apart and are 8 wide, so a label ends before column 21 + 8 = 29 and
// fits this width.
const tqInt32 LABEL_COLUMN_WIDTH = 32;
const tqInt32 MAX_TGA_SIZE = 0xFFFF;

// Truncation toward zero that cannot overflow: values beyond the 32-bit range are held at its ends.
tqInt32 toInt(tqDouble64 v)
{
    // NaN is the one value that differs from itself. It would slip through both range tests, and
    // converting it to an integer is undefined.
    if (!(v == v))
    {
        return 0;
    }
    if (v >= 2147483647.0)
    {
        return 0x7FFFFFFF;
    }
    if (v <= -2147483648.0)
    {
        return tqInt32(-0x7FFFFFFF - 1);
    }
    return tqInt32(v);
}

// Groups count as timers here as well; only value nodes are left out, because their m_value[0]
// holds samples rather than a time.
bool isTimer(const Node* node)
{
    return node->m_type != tqMonitorStreamAnalyzer::NODE_VALUE;
}

// The number of frames drawn comes from stream 0 alone, so another stream may have fewer. Callers
// treat null as an empty band.
const Node* getFrame(const tqArray<Node*>& roots, tqInt32 stream, tqInt32 frame)
{
    const Node* root = roots[stream];
    return root != nullptr && frame >= 0 && frame < root->m_children.getSize() ? root->m_children[frame]
                                                                               : nullptr;
}

// The value column that holds a frame's timer lengths, or -1 when the description names none.
tqInt32 getValueColumn(const tqArray<FrameInfos>& frameInfos, tqInt32 frame)
{
    tqMonitorStreamFrameInfo info;
    if (frameInfos.getSize() > 0 && frame >= 0 && frame < frameInfos[0].getSize())
    {
        info = frameInfos[0][frame];
    }
    // Lengths are added to m_absoluteStartTime, so the column is picked by the counter that
    // absolute times are taken from.
    const tqInt32 column = info.m_absoluteTimeCounter != 0 ? info.m_indexOfTimer1 : info.m_indexOfTimer0;
    return column >= 0 && column < tqMonitorStreamAnalyzer::NUM_VALUES ? column : -1;
}

// Everything the drawing and the hit test derive from the options and the trees.
struct Layout
{
    tqInt32 m_numStreams;
    tqInt32 m_numFrames;
    tqInt32 m_rowHeight;
    tqInt32 m_frameHeight;
    tqInt32 m_imageHeight;
    tqInt32 m_labelColumn;
    tqInt32 m_barWidth;
    tqDouble64 m_span;
    tqArray<tqDouble64> m_frameStarts; // per drawn frame, start offset included
    tqArray<tqInt32> m_columns;        // per drawn frame

    // False when nothing can be drawn.
    bool compute(const tqArray<Node*>& roots, const DrawThreadsOptions& options,
                 const tqArray<FrameInfos>& frameInfos)
    {
        if (!computeSizes(roots, options))
        {
            return false;
        }
        m_span = chooseSpan(options, measureFrames(roots, options, frameInfos));
        // A failed pushBack shows only as a list shorter than the frame count, and the drawing
        // indexes both lists by frame.
        return m_frameStarts.getSize() == m_numFrames && m_columns.getSize() == m_numFrames;
    }

    // The frames drawn and the image's sizes; false when nothing can be drawn.
    bool computeSizes(const tqArray<Node*>& roots, const DrawThreadsOptions& options)
    {
        // Set before the first exit because drawThreadsToImage reads m_span even after a failure.
        // The other sizes are set only on success.
        m_numStreams = roots.getSize();
        m_numFrames = 0;
        m_imageHeight = 0;
        m_span = 0.0;
        if (m_numStreams == 0 || roots[0] == nullptr || options.m_width <= 0 || options.m_bandHeight < 0 ||
            options.m_bandGap < 0 || options.m_frameGap < 0 || options.m_firstFrame < 0)
        {
            return false;
        }
        // Frames past the end are cut off: with 10 frames, first frame 8 and 5 requested, 2 are
        // drawn.
        const tqInt64 available = tqInt64(roots[0]->m_children.getSize()) - options.m_firstFrame;
        m_numFrames = tqInt32(options.m_numFrames < available ? options.m_numFrames : available);
        m_numFrames = m_numFrames > 0 ? m_numFrames : 0;

        // 64-bit sizes let the pixel count be compared with the limit before the sizes are
        // narrowed.
        const tqInt64 rowHeight = tqInt64(options.m_bandHeight) + options.m_bandGap;
        const tqInt64 frameHeight = rowHeight * m_numStreams + options.m_frameGap;
        const tqInt64 imageHeight = frameHeight * m_numFrames;
        // The pixels are one thread-memory block whose size is a 32-bit number.
        if (imageHeight * options.m_width > 0x7FFFFFFF / 4)
        {
            m_numFrames = 0;
            return false;
        }
        m_rowHeight = tqInt32(rowHeight);
        m_frameHeight = tqInt32(frameHeight);
        m_imageHeight = tqInt32(imageHeight);
        // An image no wider than the label column gets a zero or negative bar width, which
        // hasTimeScale turns down.
        m_labelColumn = m_numFrames > 1 ? LABEL_COLUMN_WIDTH : 0;
        m_barWidth = options.m_width - m_labelColumn;
        return true;
    }

    // Each drawn frame's start and value column; the longest time any frame's timers take.
    tqDouble64 measureFrames(const tqArray<Node*>& roots, const DrawThreadsOptions& options,
                             const tqArray<FrameInfos>& frameInfos)
    {
        m_frameStarts.clear();
        m_columns.clear();
        tqDouble64 span = 0.0;
        for (tqInt32 i = 0; i < m_numFrames; i++)
        {
            const tqInt32 frame = options.m_firstFrame + i;
            const tqInt32 column = getValueColumn(frameInfos, frame);
            // Stands for no timer found yet. The earliest start over all streams wins, so a
            // frame's bands share one time axis; a frame without timers adds nothing to the span.
            tqDouble64 start = 1e30;
            for (tqInt32 s = 0; s < m_numStreams; s++)
            {
                const Node* root = getFrame(roots, s, frame);
                for (tqInt32 c = 0; root != nullptr && c < root->m_children.getSize(); c++)
                {
                    const Node* timer = root->m_children[c];
                    if (isTimer(timer) && timer->m_absoluteStartTime < start)
                    {
                        start = timer->m_absoluteStartTime;
                    }
                }
            }
            // A second pass is needed because the start is known only after all streams have been
            // seen. Timers at 100 and 120 lasting 50 and 60 give start 100 and lengths 50 and 80,
            // so the span is 80.
            for (tqInt32 s = 0; s < m_numStreams && column >= 0; s++)
            {
                const Node* root = getFrame(roots, s, frame);
                for (tqInt32 c = 0; root != nullptr && c < root->m_children.getSize(); c++)
                {
                    const Node* timer = root->m_children[c];
                    const tqDouble64 length = timer->m_absoluteStartTime + timer->m_value[column] - start;
                    if (isTimer(timer) && length > span)
                    {
                        span = length;
                    }
                }
            }
            // The offset is added after the lengths are measured, so it pans the view without
            // shortening the span. Zero and negative offsets have no effect here.
            if (options.m_startOffset > 0.0f)
            {
                start += options.m_startOffset;
            }
            m_frameStarts.pushBack(start);
            m_columns.pushBack(column);
        }
        return span;
    }

    // The time the bar's width stands for: the options' fixed span, else for a single frame a span
    // that eases toward the power of two thousands above the frame's, else the frames' longest.
    tqDouble64 chooseSpan(const DrawThreadsOptions& options, tqDouble64 span) const
    {
        if (options.m_fixedSpan > 0.0f)
        {
            return options.m_fixedSpan;
        }
        if (m_numFrames != 1)
        {
            return span;
        }
        const tqInt32 thousands = toInt(span / 1000.0);
        const tqReal target = 1000.0f * tqReal(tqMonitorStreamAnalyzer::nextPowerOfTwo(thousands));
        tqReal current = tqMonitorStreamAnalyzer::s_timelineSpan;
        tqReal step = target - current;
        // Growth is capped but shrinking is not. From 16666.6 towards 64000 the step is cut from
        // 47333.4 to 4166.65, and a twentieth of it gives 16874.9; from 64000 towards 32000 one
        // call gives 62400.
        if (step > current / 4.0f)
        {
            step = current / 4.0f;
        }
        current = current + 0.05f * step;
        if (current < 16666.0f)
        {
            current = 16666.0f;
        }
        // Every layout of a single frame without a fixed span moves this static one step, whether
        // it serves a drawing or a hit test, so the result depends on earlier calls.
        tqMonitorStreamAnalyzer::s_timelineSpan = current;
        return current;
    }

    // Guards the divisions by m_span and m_barWidth, so it must hold before pixels and time are
    // converted into each other.
    bool hasTimeScale() const { return m_span > 0.0 && m_barWidth > 0; }

    // Row (counted from the top of the image) of the first row of a stream's band in a drawn frame.
    tqInt32 getBandTop(const DrawThreadsOptions& options, tqInt32 frameIndex, tqInt32 stream) const
    {
        // Each gap lies above what it separates. With frame gap 10, band gap 2, band height 20 and
        // two streams, a row is 22 and a frame 54, so stream 1 of frame 1 starts at 54 + 10 + 22 +
        // 2 = 88.
        return frameIndex * m_frameHeight + options.m_frameGap + stream * m_rowHeight + options.m_bandGap;
    }
};

// The timer drawn at a pixel column of a band, or null where no timer runs.
const Node* sampleBand(const Node* frameRoot, tqInt32 column, tqDouble64 frameStart, tqDouble64 timePerPixel,
                       tqInt32 x)
{
    if (frameRoot == nullptr || column < 0)
    {
        return nullptr;
    }
    const Node* first = nullptr;
    const Node* last = nullptr;
    for (const Node* child : frameRoot->m_children)
    {
        if (isTimer(child))
        {
            first = first == nullptr ? child : first;
            last = child;
        }
    }
    if (first == nullptr)
    {
        return nullptr;
    }
    // A column is sampled at its left edge, with x = 0 falling on the frame's start, so a timer
    // narrower than a pixel can be missed.
    const tqDouble64 t = frameStart + tqDouble64(x) * timePerPixel;
    if (t < first->m_absoluteStartTime || t > last->m_absoluteStartTime + last->m_value[column])
    {
        return nullptr;
    }
    const Node* node = tqMonitorStreamAnalyzer::findDeepestNodeAtTime(frameRoot, frameRoot, t, column);
    // The frame root was passed as the fallback, so getting it back means a gap between timers.
    return node != frameRoot ? node : nullptr;
}

// Colours by name for one image: each distinct name is matched against the table once.
class ColorCache
{
public:
    explicit ColorCache(const tqMonitorStreamColorTable* table) : m_table(table) {}

    // A timer whose name is not in the table takes the colour of its nearest listed ancestor.
    // White remains when no name up to the root is listed.
    tqUint32 getColor(const Node* node)
    {
        for (const Node* n = node; n != nullptr; n = n->m_parent)
        {
            tqUint32 color;
            if (lookUp(n->m_name, &color))
            {
                return color;
            }
        }
        return UNLISTED_COLOR;
    }

private:
    // One past the largest 32-bit colour, so a cached miss cannot be confused with any colour,
    // zero included.
    static constexpr tqUint64 NOT_LISTED = tqUint64(1) << 32;

    bool lookUp(const char* name, tqUint32* color)
    {
        if (m_table == nullptr || name == nullptr)
        {
            return false;
        }
        // The key is the address of the name, not its text: equal names at two addresses are
        // looked up twice, and a string must stay unchanged while the cache lives.
        const tqUint64 key = tqUint64(reinterpret_cast<tqUlong>(name));
        tqUint64 value;
        if (m_cache.get(key, &value) != TQ_SUCCESS)
        {
            tqUint32 found;
            value = m_table->tryFindColor(name, &found) ? found : NOT_LISTED;
            m_cache.insert(key, value);
        }
        if (value == NOT_LISTED)
        {
            return false;
        }
        *color = tqUint32(value);
        return true;
    }

    const tqMonitorStreamColorTable* m_table;
    tqPtrHashMap m_cache;
};

// Pixel rows are stored bottom-up; rows here are counted from the top.
void setPixel(tqUint32* pixels, tqInt32 width, tqInt32 height, tqInt32 x, tqInt32 rowFromTop, tqUint32 color)
{
    if (x >= 0 && x < width && rowFromTop >= 0 && rowFromTop < height)
    {
        // For height 108, row 88 from the top is stored row 108 - 1 - 88 = 19.
        pixels[tqInt64(height - 1 - rowFromTop) * width + x] = color;
    }
}

void drawVerticalLine(tqUint32* pixels, tqInt32 width, tqInt32 height, tqInt32 x, tqUint32 color)
{
    if (x < 0 || x >= width)
    {
        return;
    }
    for (tqInt32 y = 0; y < height; y++)
    {
        pixels[tqInt64(y) * width + x] = color;
    }
}

void drawGrid(tqUint32* pixels, tqInt32 width, tqInt32 height, const Layout& layout,
              const DrawThreadsOptions& options)
{
    // Pixels per 1000 time units: a bar of 1000 pixels and a span of 16666 give 60.0024. The span
    // must not be zero.
    const tqDouble64 p = tqDouble64(layout.m_barWidth) * 1000.0 / layout.m_span;
    // Only the part of the start offset below 1000 moves these lines, since a shift by whole
    // thousands looks the same. An offset of 2500 leaves 500, which at p = 60.0024 is 30 pixels to
    // the left.
    const tqInt32 offset = toInt(tqDouble64(toInt(options.m_startOffset) % 1000) * p * 0.001);
    const tqDouble64 origin = tqDouble64(layout.m_labelColumn) - tqDouble64(offset);
    if (p > 5.0)
    {
        for (tqInt32 k = 0;; k++)
        {
            // Each position is computed from k rather than by adding p, so rounding does not build
            // up. The sum stays a double so that it cannot overflow before it is compared with the
            // width.
            const tqDouble64 x = origin + tqDouble64(toInt(tqDouble64(k) * p));
            if (x >= tqDouble64(width))
            {
                break;
            }
            drawVerticalLine(pixels, width, height, tqInt32(x), MILLI_GRID_COLOR);
        }
    }
    const tqInt32 step = toInt(tqDouble64(layout.m_barWidth) * 16666.0 / layout.m_span);
    // A zero step would never reach the width, so the loop needs at least one pixel.
    if (step > 0)
    {
        for (tqInt64 x = tqInt64(origin); x < width; x += step)
        {
            drawVerticalLine(pixels, width, height, tqInt32(x), FRAME_GRID_COLOR);
            if (x + 1 < width)
            {
                drawVerticalLine(pixels, width, height, tqInt32(x + 1), FRAME_GRID_COLOR);
            }
        }
    }
}
} // namespace

// Walks down from node one level per round and returns the deepest descendant running at time, or
// fallback when no child of node does. The node passed in is not tested itself. Both ends of a
// timer count as running.
const Node* tqMonitorStreamAnalyzer::findDeepestNodeAtTime(const Node* fallback, const Node* node,
                                                           tqDouble64 time, tqInt32 column)
{
    if (node == nullptr || column < 0 || column >= NUM_VALUES)
    {
        return fallback;
    }
    const Node* result = fallback;
    for (;;)
    {
        const tqArray<Node*>& children = node->m_children;
        // With starts 0, 10, 20, 30 and time 25, mid 1 moves lo to 1, mid 2 moves lo to 2, and the
        // scan below looks at 2 and 3. Without children hi is -1 and the scan is skipped.
        tqInt32 lo = 0;
        tqInt32 hi = children.getSize() - 1;
        // Children are in start order; narrow to the last timers that start no later than time.
        while (hi - lo > 1)
        {
            const tqInt32 mid = (lo + hi) / 2;
            // Value nodes cannot steer the search, so the probe slides to the first timer at or
            // after mid, and failing that to one before it.
            tqInt32 m = mid;
            while (m < hi && !isTimer(children[m]))
            {
                m++;
            }
            if (m == hi)
            {
                m = mid;
                while (m > lo && !isTimer(children[m]))
                {
                    m--;
                }
                if (m == lo)
                {
                    // Only value nodes lie between lo and hi, so the range cannot shrink further.
                    // In the other cases m is strictly between them, which makes the loop end.
                    break;
                }
            }
            if (children[m]->m_absoluteStartTime <= time)
            {
                lo = m;
            }
            else
            {
                hi = m;
            }
        }
        const Node* next = nullptr;
        // Both ends are tried because the last child is never probed above, and lo may still be a
        // value node.
        for (tqInt32 i = lo; i <= hi && next == nullptr; i++)
        {
            const Node* child = children[i];
            if (isTimer(child) && child->m_absoluteStartTime <= time &&
                time <= child->m_absoluteStartTime + child->m_value[column])
            {
                next = child;
            }
        }
        if (next == nullptr)
        {
            return result;
        }
        result = node = next;
    }
}

void tqMonitorStreamAnalyzer::drawDigit(tqUint32* pixels, tqInt32 width, tqInt32 height, tqInt32 x,
                                        tqInt32 yTop, tqInt32 digit, tqUint32 color)
{
    // The remainder keeps its sign in C++, so the added 10 brings the index into 0 to 9: -3
    // becomes 7.
    const tqUint32* glyph = DIGIT_GLYPHS[((digit % 10) + 10) % 10];
    for (int row = 0; row < 7; row++)
    {
        for (int col = 0; col < 8; col++)
        {
            if (((glyph[row] >> (28 - 4 * col)) & 0xF) != 0)
            {
                setPixel(pixels, width, height, x + col, yTop + row, color);
            }
        }
    }
}

void tqMonitorStreamAnalyzer::drawNumber(tqUint32* pixels, tqInt32 width, tqInt32 height, tqInt32 x,
                                         tqInt32 yTop, tqInt32 number, tqUint32 color)
{
    // Four places; a larger number shows its last four digits.
    const tqInt32 n = number >= 0 ? number : -number;
    drawDigit(pixels, width, height, x, yTop, (n / 1000) % 10, color);
    drawDigit(pixels, width, height, x + 7, yTop, (n / 100) % 10, color);
    drawDigit(pixels, width, height, x + 14, yTop, (n / 10) % 10, color);
    drawDigit(pixels, width, height, x + 21, yTop, n % 10, color);
}

void tqMonitorStreamAnalyzer::drawThreadsToImage(const tqArray<Node*>& roots,
                                                 const DrawThreadsOptions& options,
                                                 const tqArray<FrameInfos>& frameInfos, tqUint32** pixelsOut,
                                                 tqInt32* heightOut, tqReal* spanOut)
{
    *pixelsOut = nullptr;
    *heightOut = 0;
    Layout layout;
    const bool drawable = layout.compute(roots, options, frameInfos);
    // The span is reported even when no image results; it is zero if the sizes were rejected.
    if (spanOut != nullptr)
    {
        *spanOut = tqReal(layout.m_span);
    }
    if (!drawable || layout.m_imageHeight == 0)
    {
        return;
    }
    const tqInt32 width = options.m_width;
    const tqInt32 height = layout.m_imageHeight;
    // Fits in 32 bits because computeSizes limits the pixel count to a quarter of the largest int.
    const tqInt32 bytes = width * height * 4;
    // Ownership passes to the caller, who returns the block to tqThreadMemory as writeThreadsToTga
    // does.
    tqUint32* pixels =
        static_cast<tqUint32*>(tqThreadMemory::getInstance().allocate(bytes, TQ_MEMORY_CLASS_TIMELINE_IMAGE));
    if (pixels == nullptr)
    {
        return;
    }
    std::memset(pixels, 0, std::size_t(bytes));

    ColorCache colors(options.m_colorTable);
    const tqDouble64 timePerPixel = layout.hasTimeScale() ? layout.m_span / layout.m_barWidth : 0.0;
    for (tqInt32 i = 0; i < layout.m_numFrames; i++)
    {
        const tqInt32 frame = options.m_firstFrame + i;
        if (layout.m_numFrames > 1)
        {
            const tqInt32 bandBottom = layout.getBandTop(options, i, 0) + options.m_bandHeight - 1;
            drawNumber(pixels, width, height, 0, bandBottom - 6, frame, LABEL_COLOR);
        }
        if (!layout.hasTimeScale())
        {
            continue;
        }
        for (tqInt32 s = 0; s < layout.m_numStreams; s++)
        {
            const Node* root = getFrame(roots, s, frame);
            const tqInt32 top = layout.getBandTop(options, i, s);
            for (tqInt32 x = 0; x < layout.m_barWidth; x++)
            {
                const Node* timer =
                    sampleBand(root, layout.m_columns[i], layout.m_frameStarts[i], timePerPixel, x);
                if (timer == nullptr)
                {
                    continue;
                }
                const tqUint32 color = colors.getColor(timer);
                for (tqInt32 row = top; row < top + options.m_bandHeight; row++)
                {
                    setPixel(pixels, width, height, layout.m_labelColumn + x, row, color);
                }
            }
        }
    }
    // Drawn last so that the lines lie over the bands.
    if (layout.hasTimeScale())
    {
        drawGrid(pixels, width, height, layout, options);
    }
    *pixelsOut = pixels;
    *heightOut = height;
}

// Inverts getBandTop, so a change to the row layout there must be made here too.
const Node* tqMonitorStreamAnalyzer::getTimerAtPixel(tqInt32 x, tqInt32 y, const tqArray<Node*>& roots,
                                                     const DrawThreadsOptions& options,
                                                     const tqArray<FrameInfos>& frameInfos)
{
    Layout layout;
    if (!layout.compute(roots, options, frameInfos) || !layout.hasTimeScale())
    {
        return nullptr;
    }
    if (x < layout.m_labelColumn || x >= options.m_width || y < 0 || y >= layout.m_imageHeight ||
        layout.m_rowHeight <= 0 || layout.m_frameHeight <= 0)
    {
        return nullptr;
    }
    // y counts from the bottom, as the pixels are stored. With rows of 22, frames of 54, frame gap
    // 10, height 108 and y = 17, this is row 90: frame 1, 26 rows below its gap, so stream 1 at
    // row 4, which is past a band gap of 2.
    const tqInt32 fromTop = layout.m_imageHeight - 1 - y;
    const tqInt32 frameIndex = fromTop / layout.m_frameHeight;
    const tqInt32 inFrame = fromTop - frameIndex * layout.m_frameHeight - options.m_frameGap;
    if (inFrame < 0)
    {
        return nullptr;
    }
    const tqInt32 stream = inFrame / layout.m_rowHeight;
    if (stream >= layout.m_numStreams || inFrame - stream * layout.m_rowHeight < options.m_bandGap)
    {
        return nullptr;
    }
    const Node* root = getFrame(roots, stream, options.m_firstFrame + frameIndex);
    return sampleBand(root, layout.m_columns[frameIndex], layout.m_frameStarts[frameIndex],
                      layout.m_span / layout.m_barWidth, x - layout.m_labelColumn);
}

tqResult tqMonitorStreamAnalyzer::writeTga(const tqUint32* pixels, tqOstream& stream, tqInt32 width,
                                           tqInt32 height)
{
    // A null image is accepted when a side is zero; the output is then just a header.
    if (width < 0 || height < 0 || width > MAX_TGA_SIZE || height > MAX_TGA_SIZE ||
        (pixels == nullptr && width > 0 && height > 0))
    {
        return TQ_FAILURE;
    }
    // Bytes left at zero matter too: the zero descriptor in byte 17 says that rows start at the
    // bottom left, which matches the pixel order.
    char header[18] = {};
    header[2] = 2; // uncompressed true colour
    header[12] = char(width & 0xFF);
    header[13] = char(width >> 8);
    header[14] = char(height & 0xFF);
    header[15] = char(height >> 8);
    header[16] = 32;
    bool ok = stream.write(header, 18) == 18;

    // Each ARGB word little-endian: blue, green, red, alpha. On a little-endian host that is how the
    // words lie in memory, so they go out as they are, in pieces that an int can count.
    const tqInt64 count = tqInt64(width) * height;
    if constexpr (std::endian::native == std::endian::little)
    {
        const char* bytes = reinterpret_cast<const char*>(pixels);
        const tqInt64 total = count * 4;
        for (tqInt64 done = 0; done < total;)
        {
            const tqInt32 piece = tqInt32(total - done < (1 << 20) ? total - done : (1 << 20));
            // The write stands before ok in the condition, so later pieces are still attempted
            // after a failure, which ok remembers.
            ok = stream.write(bytes + done, piece) == piece && ok;
            done += piece;
        }
        return ok ? TQ_SUCCESS : TQ_FAILURE;
    }
    // Reached only on hosts that are not little-endian. The buffer size is a multiple of 4, so n
    // meets it exactly after a whole pixel.
    char buffer[4096];
    tqInt32 n = 0;
    for (tqInt64 i = 0; i < count; i++)
    {
        const tqUint32 argb = pixels[i];
        buffer[n++] = char(argb & 0xFF);
        buffer[n++] = char((argb >> 8) & 0xFF);
        buffer[n++] = char((argb >> 16) & 0xFF);
        buffer[n++] = char(argb >> 24);
        if (n == tqInt32(sizeof(buffer)))
        {
            ok = stream.write(buffer, n) == n && ok;
            n = 0;
        }
    }
    if (n > 0)
    {
        ok = stream.write(buffer, n) == n && ok;
    }
    return ok ? TQ_SUCCESS : TQ_FAILURE;
}

tqResult tqMonitorStreamAnalyzer::writeThreadsToTga(const tqArray<Node*>& roots,
                                                    const DrawThreadsOptions& options,
                                                    const tqArray<FrameInfos>& frameInfos, tqOstream& stream,
                                                    tqReal* spanOut)
{
    tqUint32* pixels = nullptr;
    tqInt32 height = 0;
    drawThreadsToImage(roots, options, frameInfos, &pixels, &height, spanOut);
    // With nothing drawn, including when memory ran out, width and height are 0 and a header alone
    // is written.
    const tqResult result = writeTga(pixels, stream, pixels != nullptr ? options.m_width : 0, height);
    // Freed whether or not the write succeeded; writeTga refuses an image of more than 65535 rows,
    // for example.
    if (pixels != nullptr)
    {
        tqThreadMemory::getInstance().deallocate(pixels);
    }
    return result;
}
