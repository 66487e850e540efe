#pragma once
// The scrolling graph as a window: tqScopeGraph draws both layers, this control draws the label
// texts into the grid layer and shows the layers' OR. The background is never erased; a paint is
// one copy of the combined picture. A new size is laid out when the graph is next painted or used:
// the frame's start-up sizes every bar several times, most of them hidden, and each layout draws the
// label texts through a wxMemoryDC.

#include <wx/window.h>

#include "App/StatisticsModel/tqScopeGraph.h"

class COScopeCtrl : public wxWindow, private tqScopeLabelPainter
{
public:
    COScopeCtrl(wxWindow* parent, int id);

    tqScopeGraph& Graph()
    {
        ApplyPendingSize();
        return m_graph;
    }
    const tqScopeGraph& Graph() const
    {
        // The deferred layout changes what the graph shows, not what the control is.
        const_cast<COScopeCtrl*>(this)->ApplyPendingSize();
        return m_graph;
    }

    // Shows what the layers hold now.
    void Show() { Refresh(false); }

private:
    void DrawLabels(tqScopeLayer& grid, const std::vector<tqScopeLabel>& labels, tqColorRef text,
                    tqColorRef background) override;
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void ApplyPendingSize();
    void OnRButtonDown(wxMouseEvent& event);

    tqScopeGraph m_graph;
    bool m_sizePending = false;
};
