#pragma once
// The scrolling graph's model and drawing, without the toolkit: up to SCOPE_CHANNELS channels of
// SCOPE_SAMPLES-sample rings, drawn as a strip chart that scrolls left by shiftPixels per sample.
// The chart lives in two layers, a grid layer (frame, dotted lines, labels) and a plot layer (the
// scrolling segments on black); a paint combines them by OR, which is why the plot layer's
// background must stay black for the grid to show through. COScopeCtrl shows the result and draws
// only the label texts, through tqScopeLabelPainter.
//
// Values come from a server: NaN, infinities and values far outside the range are drawn on the
// plot's bottom or top row like any other out-of-range value, never converted unchecked to pixels.

#include <string>
#include <vector>

#include "App/StatisticsModel/tqScopeLayer.h"

enum
{
    SCOPE_CHANNELS = 64,
    SCOPE_SAMPLES = 256,
};

struct tqScopeLabel
{
    enum Anchor
    {
        TOP_RIGHT,         // the text's top right corner at (x, y)
        BASELINE_RIGHT,    // right-aligned on the baseline y
        TOP_LEFT,          // the text's top left corner at (x, y)
        TOP_CENTRE,        // centred on x, top at y
        BASELINE_CENTRE_90 // turned 90 degrees, centred on (x, y) along its baseline
    };
    std::string text;
    int x = 0;
    int y = 0;
    Anchor anchor = TOP_LEFT;
};

// Draws the label texts into the grid layer in the grid colour on the background colour.
class tqScopeLabelPainter
{
public:
    virtual ~tqScopeLabelPainter() = default;
    virtual void DrawLabels(tqScopeLayer& grid, const std::vector<tqScopeLabel>& labels, tqColorRef text,
                            tqColorRef background) = 0;
};

struct tqScopeRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class tqScopeGraph
{
public:
    tqScopeGraph();

    void SetRange(double lower, double upper, int decimalPlaces, bool redraw);
    void SetGridVertInterval(int samples, bool redraw);
    void SetXUnits(const std::string& text, bool redraw);
    void SetYUnits(const std::string& text, bool redraw);
    void SetGridColor(tqColorRef colour, bool redraw);
    void SetGridVertColor(tqColorRef colour, bool redraw);
    // A channel outside 0..SCOPE_CHANNELS-1 is ignored.
    void SetPlotColor(int channel, tqColorRef colour, bool redraw);
    void SetBackgroundColor(tqColorRef colour, bool redraw);

    // The number of channels drawn, 0..SCOPE_CHANNELS.
    void SetChannelCount(int count);

    // Writes value into the slot after the newest of channel, without advancing; returns the
    // channel's newest value before the append. A channel outside the rings is ignored (returns 0).
    float AppendPoint(int channel, float value, bool redraw);
    // count zero steps, then one more whose exposed strip is filled with the marker colour.
    void AppendZeroSamples(tqColorRef marker, int count);
    // Advances one slot and draws that step.
    void DrawPoints();
    // Redraws both layers from scratch; recreate makes them anew at the client size.
    void InvalidateCtrl(bool recreate);
    // The client area's new size: lays the plot out again and replots the whole history.
    void OnSize(int width, int height);
    // Draws the whole ring again at the current layout, keeping the vertical lines' phase.
    void ReplotHistory();
    // grid | plot, the picture the control shows; clears dirty.
    std::vector<tqColorRef> Paint();

    void SetLabelPainter(tqScopeLabelPainter* painter) { m_painter = painter; }

    const tqScopeLayer& GridLayer() const { return m_grid; }
    const tqScopeLayer& PlotLayer() const { return m_plot; }
    const tqScopeRect& PlotRect() const { return m_plotRect; }
    const std::vector<tqScopeLabel>& Labels() const { return m_labels; }
    int ChannelCount() const { return m_channelCount; }
    int CurrentSlot() const { return m_currentSlot; }
    float Sample(int channel, int slot) const;
    bool IsDirty() const { return m_dirty; }
    int PlotWidth() const { return m_plotWidth; }
    int PlotHeight() const { return m_plotHeight; }
    int DecimalPlaces() const { return m_decimalPlaces; }
    double LowerLimit() const { return m_lowerLimit; }
    double UpperLimit() const { return m_upperLimit; }
    const std::string& XUnits() const { return m_xUnits; }
    const std::string& YUnits() const { return m_yUnits; }
    tqColorRef PlotColor(int channel) const;
    tqColorRef BackgroundColor() const { return m_backgroundColour; }

private:
    void UpdateVerticalFactor();
    int LabelMargin() const;
    void DrawGrid();
    void MakeLabels();
    int ValueRow(float value) const;
    void DrawChannel(int channel);

    int m_shiftPixels = 2;
    int m_decimalPlaces = 0;
    std::string m_xUnits = "Samples";
    std::string m_yUnits = "Y units";
    tqColorRef m_backgroundColour = 0x000000;
    tqColorRef m_gridColour = 0xFFFF00;
    tqColorRef m_gridVertColour = 0x141414;
    double m_lowerLimit = 0.0;
    double m_upperLimit = 100.0;
    int m_gridVertInterval = 10;
    int m_gridVertCounter = 0;
    tqColorRef m_plotColours[SCOPE_CHANNELS];
    float m_samples[SCOPE_CHANNELS][SCOPE_SAMPLES] = {};
    int m_channelCount = 0;
    int m_currentSlot = 0;
    bool m_dirty = true;
    int m_newestOffset = 1;
    int m_previousOffset = 3;
    int m_clientHeight = 0;
    int m_clientWidth = 0;
    int m_plotHeight = 0;
    int m_plotWidth = 0;
    double m_range = 100.0;
    double m_verticalFactor = 0.0;
    tqScopeRect m_clientRect;
    tqScopeRect m_plotRect;
    tqColorRef m_brushColour = 0x000000;
    tqScopeLayer m_grid;
    tqScopeLayer m_plot;
    std::vector<tqScopeLabel> m_labels;
    tqScopeLabelPainter* m_painter = nullptr;
};
