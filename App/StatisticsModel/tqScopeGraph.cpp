/*
 * Keeps a ring of samples per channel and draws them as a scrolling graph into two bitmaps, one
 * for frame and labels, one for the curves. AppendPoint stores a value in the slot after the
 * current one; DrawPoints moves on to that slot, shifts the curves left and draws the newest piece
 * at the right edge. Setters and OnSize go through InvalidateCtrl, which redraws the grid and
 * wipes the curves, and OnSize alone replays the ring afterwards. Paint merges both bitmaps into
 * one picture.
 */
#include "App/StatisticsModel/tqScopeGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
std::string formatFixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.*lf", decimals, value);
    return text;
}

// |trunc(log10 |limit|)|, or -1 for a limit that has no logarithm (0) or none worth a label width.
int digitsBeyondOne(double limit)
{
    const double magnitude = std::fabs(limit);
    // Written as a negated comparison so that a NaN is caught as well as 0.
    if (!(magnitude > 0.0) || !std::isfinite(magnitude))
    {
        return -1;
    }
    // 5000 gives 3, 50 gives 1, 0.002 gives 2 and 0.5 gives 0.
    return int(std::fabs(std::trunc(std::log10(magnitude))));
}
} // namespace

tqScopeGraph::tqScopeGraph()
{
    std::fill(std::begin(m_plotColours), std::end(m_plotColours), tqColorRef(0xFFFFFF));
    m_brushColour = m_backgroundColour;
    UpdateVerticalFactor();
}

// The factor is in pixel rows per unit: limits 0 and 100 on a plot 200 rows high give 2. It has to
// be recomputed whenever a limit or the plot height changes.
void tqScopeGraph::UpdateVerticalFactor()
{
    m_range = m_upperLimit - m_lowerLimit;
    // Two equal limits give no scale: every value then lies on the bottom row.
    m_verticalFactor = (m_range != 0.0 && std::isfinite(m_range)) ? m_plotHeight / m_range : 0.0;
}

// With redraw the curves are wiped, as they were drawn to the old scale; the samples stay in the
// ring, and new points continue from the right edge.
void tqScopeGraph::SetRange(double lower, double upper, int decimalPlaces, bool redraw)
{
    m_lowerLimit = lower;
    m_upperLimit = upper;
    // More digits than a double holds could not be shown in a label margin anyway.
    m_decimalPlaces = std::clamp(decimalPlaces, 0, 17);
    UpdateVerticalFactor();
    if (redraw)
    {
        InvalidateCtrl(false);
    }
}

void tqScopeGraph::SetGridVertInterval(int samples, bool redraw)
{
    m_gridVertInterval = samples;
    if (redraw)
    {
        InvalidateCtrl(false);
    }
}

void tqScopeGraph::SetXUnits(const std::string& text, bool redraw)
{
    m_xUnits = text;
    if (redraw)
    {
        InvalidateCtrl(false);
    }
}

void tqScopeGraph::SetYUnits(const std::string& text, bool redraw)
{
    m_yUnits = text;
    if (redraw)
    {
        InvalidateCtrl(false);
    }
}

void tqScopeGraph::SetGridColor(tqColorRef colour, bool redraw)
{
    m_gridColour = colour;
    if (redraw)
    {
        InvalidateCtrl(false);
    }
}

void tqScopeGraph::SetGridVertColor(tqColorRef colour, bool redraw)
{
    m_gridVertColour = colour;
    if (redraw)
    {
        InvalidateCtrl(false);
    }
}

void tqScopeGraph::SetPlotColor(int channel, tqColorRef colour, bool redraw)
{
    if (channel < 0 || channel >= SCOPE_CHANNELS)
    {
        return;
    }
    m_plotColours[channel] = colour;
    if (redraw)
    {
        InvalidateCtrl(false);
    }
}

void tqScopeGraph::SetBackgroundColor(tqColorRef colour, bool redraw)
{
    m_backgroundColour = colour;
    // The brush fills the newly freed columns and differs from the background only while
    // AppendZeroSamples draws its marker.
    m_brushColour = colour;
    if (redraw)
    {
        InvalidateCtrl(false);
    }
}

tqColorRef tqScopeGraph::PlotColor(int channel) const
{
    return channel >= 0 && channel < SCOPE_CHANNELS ? m_plotColours[channel] : 0;
}

float tqScopeGraph::Sample(int channel, int slot) const
{
    if (channel < 0 || channel >= SCOPE_CHANNELS || slot < 0 || slot >= SCOPE_SAMPLES)
    {
        return 0.0f;
    }
    return m_samples[channel][slot];
}

void tqScopeGraph::SetChannelCount(int count)
{
    // Lowering the count only stops drawing the higher channels; their samples are kept, and
    // AppendPoint on such a channel raises the count again.
    m_channelCount = std::clamp(count, 0, int(SCOPE_CHANNELS));
}

// Returns the channel's sample of the step before. For several channels, append all with redraw
// off except the last, since each redraw advances the shared slot. A channel left out of a step is
// drawn with what its slot held one full ring earlier.
float tqScopeGraph::AppendPoint(int channel, float value, bool redraw)
{
    if (channel < 0 || channel >= SCOPE_CHANNELS)
    {
        return 0.0f;
    }
    m_channelCount = std::max(m_channelCount, channel + 1);
    m_samples[channel][(m_currentSlot + 1) % SCOPE_SAMPLES] = value;
    const float previous = m_samples[channel][m_currentSlot];
    if (redraw)
    {
        DrawPoints();
        m_dirty = true;
    }
    return previous;
}

// Adds count zero steps in the background colour and one more in the marker colour, so a count of
// 3 makes four steps and a count of 0 just the marker.
void tqScopeGraph::AppendZeroSamples(tqColorRef marker, int count)
{
    auto zeroStep = [this]
    {
        const int slot = (m_currentSlot + 1) % SCOPE_SAMPLES;
        for (int channel = 0; channel < m_channelCount; ++channel)
        {
            m_samples[channel][slot] = 0.0f;
        }
        DrawPoints();
    };
    for (int i = 0; i < count; ++i)
    {
        zeroStep();
    }
    m_brushColour = marker;
    zeroStep();
    m_brushColour = m_backgroundColour;
    m_dirty = true;
}

void tqScopeGraph::OnSize(int width, int height)
{
    if (width < 1 || height < 1)
    {
        return;
    }
    m_clientRect = {0, 0, width, height};
    m_clientHeight = height;
    m_clientWidth = width;
    // The left edge of 20 is provisional: DrawGrid, reached through InvalidateCtrl, replaces it
    // and the plot width by values based on the label margin. ReplotHistory must therefore come
    // last.
    m_plotRect = {20, 10, width - 10, height - 25};
    m_plotHeight = m_plotRect.bottom - m_plotRect.top;
    m_plotWidth = m_plotRect.right - 20;
    UpdateVerticalFactor();
    InvalidateCtrl(true);
    ReplotHistory();
}

void tqScopeGraph::ReplotHistory()
{
    // The lower bound of 1 avoids a division by zero. The second modulo brings a negative
    // remainder into range: with interval 10, a difference of -3 becomes 7.
    const int interval = std::max(m_gridVertInterval, 1);
    m_gridVertCounter = ((SCOPE_SAMPLES - m_gridVertCounter) % interval + interval) % interval;
    // Exactly one turn of the ring, so the current slot ends where it started and no sample
    // changes.
    for (int i = 0; i < SCOPE_SAMPLES; ++i)
    {
        DrawPoints();
    }
}

int tqScopeGraph::LabelMargin() const
{
    // The 0 in the list replaces the -1 of limits without a digit count. Limits 5000 and 0 with 2
    // decimals give 6 * (2 + 3 + 4) = 54 pixels.
    const int n = std::max({digitsBeyondOne(m_upperLimit), digitsBeyondOne(m_lowerLimit), 0});
    return 6 * (m_decimalPlaces + n + 4);
}

void tqScopeGraph::InvalidateCtrl(bool recreate)
{
    if (recreate || !m_grid.exists())
    {
        m_grid.resize(m_clientWidth, m_clientHeight);
    }
    if (m_grid.exists())
    {
        // Before the plot is cleared and used, since this call fixes the plot's left edge and
        // width.
        DrawGrid();
    }
    if (recreate || !m_plot.exists())
    {
        m_plot.resize(m_clientWidth, m_clientHeight);
    }
    m_plot.fillRect(m_clientRect.left, m_clientRect.top, m_clientRect.right, m_clientRect.bottom,
                    m_backgroundColour);
    m_dirty = true;
}

void tqScopeGraph::DrawGrid()
{
    m_grid.fillRect(m_clientRect.left, m_clientRect.top, m_clientRect.right, m_clientRect.bottom,
                    m_backgroundColour);
    tqScopeRect& plot = m_plotRect;
    plot.left = m_clientRect.left + LabelMargin();
    m_plotWidth = plot.right - plot.left;

    m_grid.line(plot.left, plot.top, plot.right + 1, plot.top, m_gridColour);
    m_grid.line(plot.right + 1, plot.top, plot.right + 1, plot.bottom + 1, m_gridColour);
    m_grid.line(plot.right + 1, plot.bottom + 1, plot.left, plot.bottom + 1, m_gridColour);
    m_grid.line(plot.left, plot.bottom + 1, plot.left, plot.top, m_gridColour);

    // Dotted lines at the quarters of the height: top 10 and bottom 275 put them on rows 76, 142
    // and 208.
    const int mid = (plot.top + plot.bottom) / 2;
    const int quarter = m_plotHeight / 4;
    for (int x = plot.left; x < plot.right; x += 4)
    {
        m_grid.setPixel(x, mid - quarter, m_gridColour);
        m_grid.setPixel(x, mid, m_gridColour);
        m_grid.setPixel(x, mid + quarter, m_gridColour);
    }

    MakeLabels();
    if (m_painter != nullptr)
    {
        m_painter->DrawLabels(m_grid, m_labels, m_gridColour, m_backgroundColour);
    }
}

void tqScopeGraph::MakeLabels()
{
    const tqScopeRect& plot = m_plotRect;
    m_labels.clear();
    m_labels.push_back(
        {formatFixed(m_upperLimit, m_decimalPlaces), plot.left - 4, plot.top, tqScopeLabel::TOP_RIGHT});
    m_labels.push_back({formatFixed(m_lowerLimit, m_decimalPlaces), plot.left - 4, plot.bottom,
                        tqScopeLabel::BASELINE_RIGHT});
    m_labels.push_back({"0", plot.left, plot.bottom + 4, tqScopeLabel::TOP_LEFT});
    // The number of steps that fit across the plot: 330 pixels at 2 per step give 165. The shift
    // must not be 0.
    m_labels.push_back(
        {std::to_string(m_plotWidth / m_shiftPixels), plot.right, plot.bottom + 4, tqScopeLabel::TOP_RIGHT});
    m_labels.push_back({m_xUnits, (plot.left + plot.right) / 2, plot.bottom + 4, tqScopeLabel::TOP_CENTRE});
    m_labels.push_back({m_yUnits, (m_clientRect.left + plot.left) / 2, (plot.top + plot.bottom) / 2,
                        tqScopeLabel::BASELINE_CENTRE_90});
}

// Turns a value into a pixel row, counting up from the bottom edge: with lower limit 0, factor 2
// and bottom 210, the value 25 lands on row 160. NaN lands on the bottom row.
int tqScopeGraph::ValueRow(float value) const
{
    // Worked out in double and bounded before the conversion to int, so that no value, however far
    // out or not a number, turns into an undefined conversion. Unclamped rows beyond the bounds are
    // only compared with the plot's edges.
    double offset = (double(value) - m_lowerLimit) * m_verticalFactor;
    if (std::isnan(offset))
    {
        offset = 0.0;
    }
    offset = std::clamp(offset, -1.0e6, 1.0e6);
    return m_plotRect.bottom - int(std::trunc(offset));
}

void tqScopeGraph::DrawPoints()
{
    // The slot and the grid counter advance even without a bitmap, so appended samples still take
    // their places in the ring.
    m_currentSlot = (m_currentSlot + 1) % SCOPE_SAMPLES;
    ++m_gridVertCounter;
    const bool gridLineDue = m_gridVertCounter >= m_gridVertInterval;
    if (!m_plot.exists())
    {
        return;
    }
    const tqScopeRect& plot = m_plotRect;
    m_plot.copyBlock(plot.left + m_shiftPixels, plot.top + 1, m_plotWidth, m_plotHeight, plot.left,
                     plot.top + 1);
    // The order matters: shift, clear the freed columns, grid line, then curves, so that curves
    // lie over the grid line.
    m_plot.fillRect(plot.right - m_shiftPixels, plot.top, plot.right, plot.bottom, m_brushColour);
    if (gridLineDue)
    {
        m_plot.line(plot.right - 1, plot.bottom + 1, plot.right - 1, plot.top - 1, m_gridVertColour);
        m_gridVertCounter = 0;
    }
    for (int channel = 0; channel < m_channelCount; ++channel)
    {
        DrawChannel(channel);
    }
}

void tqScopeGraph::DrawChannel(int channel)
{
    const tqScopeRect& plot = m_plotRect;
    const float* ring = m_samples[channel];
    int x0, y0, x1;
    const int y1 = ValueRow(ring[m_currentSlot]);
    // At one pixel per step there is no room for a slope, so each sample becomes a vertical bar
    // from the bottom edge up to its value.
    if (m_shiftPixels < 2)
    {
        x0 = plot.right - 1;
        y0 = plot.bottom;
        x1 = plot.right - 1;
    }
    else
    {
        x0 = plot.right - m_previousOffset;
        // Adding SCOPE_SAMPLES - 1 steps back by one without going negative: slot 0 leads to the
        // last slot.
        y0 = ValueRow(ring[(m_currentSlot + SCOPE_SAMPLES - 1) % SCOPE_SAMPLES]);
        x1 = plot.right - m_newestOffset;
    }
    // The inner max keeps the upper bound from falling below the lower one on a very low plot,
    // where std::clamp would be undefined.
    auto clampRow = [&plot](int y)
    { return std::clamp(y, plot.top + 1, std::max(plot.top + 1, plot.bottom)); };
    m_plot.line(x0, clampRow(y0), x1, clampRow(y1), m_plotColours[channel]);
    // These tests use the unclamped rows: a value at or beyond an edge also has the strip outside
    // that edge repainted.
    if (y0 <= plot.top || y1 <= plot.top)
    {
        m_plot.fillRect(x0, m_clientRect.top, x1 + 1, plot.top + 1, m_brushColour);
    }
    if (y0 >= plot.bottom || y1 >= plot.bottom)
    {
        m_plot.fillRect(x0, plot.bottom + 1, x1 + 1, m_clientRect.bottom + 1, m_brushColour);
    }
}

std::vector<tqColorRef> tqScopeGraph::Paint()
{
    std::vector<tqColorRef> picture = m_grid.pixels();
    const std::vector<tqColorRef>& plot = m_plot.pixels();
    if (plot.size() == picture.size())
    {
        for (size_t i = 0; i < picture.size(); ++i)
        {
            // Merging by OR leaves equal backgrounds as they are, but over a background other than
            // black a curve takes on its bits: 0x00FF00 on 0x400000 shows as 0x40FF00.
            picture[i] |= plot[i];
        }
    }
    m_dirty = false;
    return picture;
}
