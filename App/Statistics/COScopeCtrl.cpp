/*
 * Shows a tqScopeGraph in a window and lends it the toolkit's text drawing. The graph calls back
 * into DrawLabels with its grid layer, which goes through a bitmap and returns with the texts in
 * it. A resize only sets a flag; the next paint or the next use of Graph() lays the graph out
 * before anything reads it. A right click opens a menu whose commands are handled by the parent
 * window.
 */
#include "App/Statistics/COScopeCtrl.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/menu.h>

#include "App/Framework/tqColourConvert.h"
#include "App/Ids/Resource.h"

namespace
{
// The pixels must number exactly width times height: the image is created uncleared, and this loop
// is what fills it.
wxImage imageOf(const std::vector<tqColorRef>& pixels, int width, int height)
{
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        // Red sits in the lowest byte, so 0x0000FF becomes the bytes 255, 0, 0.
        rgb[3 * i] = pixels[i] & 0xFF;
        rgb[3 * i + 1] = (pixels[i] >> 8) & 0xFF;
        rgb[3 * i + 2] = (pixels[i] >> 16) & 0xFF;
    }
    return image;
}
} // namespace

COScopeCtrl::COScopeCtrl(wxWindow* parent, int id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Set before the graph is first invalidated below, so the painter is in place for any grid
    // drawn from then on.
    m_graph.SetLabelPainter(this);
    Bind(wxEVT_PAINT, &COScopeCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, &COScopeCtrl::OnSize, this);
    Bind(wxEVT_RIGHT_DOWN, &COScopeCtrl::OnRButtonDown, this);
    m_graph.InvalidateCtrl(false);
}

void COScopeCtrl::DrawLabels(tqScopeLayer& grid, const std::vector<tqScopeLabel>& labels, tqColorRef text,
                             tqColorRef background)
{
    // No wxDC draws into our raster: the texts go onto a wxBitmap of it through a wxMemoryDC and are
    // read back.
    wxBitmap bitmap(imageOf(grid.pixels(), grid.width(), grid.height()));
    {
        // The inner block ends the DC's life before the bitmap is converted, because a bitmap
        // should not be read while a DC still has it selected.
        wxMemoryDC dc(bitmap);
        dc.SetFont(
            wxFont(wxFontInfo(wxSize(0, 14)).FaceName("DejaVu Sans").Family(wxFONTFAMILY_SWISS).Light()));
        dc.SetTextForeground(tqColourFromColorRef(text));
        dc.SetTextBackground(tqColourFromColorRef(background));
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        for (const tqScopeLabel& label : labels)
        {
            wxCoord w = 0, h = 0, descent = 0;
            dc.GetTextExtent(label.text, &w, &h, &descent);
            // DrawText places the top of the text, so baseline anchors move up by the ascent: a
            // height of 14 with a descent of 3 puts a baseline at y 100 by drawing at y 89.
            const wxCoord ascent = h - descent;
            switch (label.anchor)
            {
            case tqScopeLabel::TOP_RIGHT:
                dc.DrawText(label.text, label.x - w, label.y);
                break;
            case tqScopeLabel::BASELINE_RIGHT:
                dc.DrawText(label.text, label.x - w, label.y - ascent);
                break;
            case tqScopeLabel::TOP_LEFT:
                dc.DrawText(label.text, label.x, label.y);
                break;
            case tqScopeLabel::TOP_CENTRE:
                dc.DrawText(label.text, label.x - w / 2, label.y);
                break;
            case tqScopeLabel::BASELINE_CENTRE_90:
                // Turned counter-clockwise the text runs upward with its top to the left.
                dc.DrawRotatedText(label.text, label.x - ascent, label.y + w / 2, 90.0);
                break;
            }
        }
    }
    // The whole raster is read back, not just the label areas, so the layer must keep its size
    // while the texts are drawn.
    const wxImage image = bitmap.ConvertToImage();
    const unsigned char* rgb = image.GetData();
    std::vector<tqColorRef>& pixels = grid.pixels();
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        pixels[i] =
            tqColorRef(rgb[3 * i]) | tqColorRef(rgb[3 * i + 1]) << 8 | tqColorRef(rgb[3 * i + 2]) << 16;
    }
}

void COScopeCtrl::OnPaint(wxPaintEvent&)
{
    // A paint handler must create this DC even when it draws nothing, so it stands before the
    // early return.
    wxPaintDC dc(this);
    // Must run before the layer's size is read, or the picture would be built with the old
    // dimensions.
    ApplyPendingSize();
    const tqScopeLayer& grid = m_graph.GridLayer();
    if (!grid.exists())
    {
        return;
    }
    const int width = grid.width();
    const int height = grid.height();
    dc.DrawBitmap(wxBitmap(imageOf(m_graph.Paint(), width, height)), 0, 0);
}

void COScopeCtrl::OnSize(wxSizeEvent& event)
{
    m_sizePending = true;
    Refresh(false);
    event.Skip();
}

void COScopeCtrl::ApplyPendingSize()
{
    if (!m_sizePending)
    {
        return;
    }
    m_sizePending = false;
    // Asking for the size here rather than keeping the event's means that several resizes in a row
    // cost one layout, at the last size.
    const wxSize size = GetClientSize();
    m_graph.OnSize(size.x, size.y);
}

void COScopeCtrl::OnRButtonDown(wxMouseEvent& event)
{
    wxMenu menu;
    menu.Append(ID_STATS_SAVE, "S&ave");
    menu.AppendCheckItem(ID_STATS_PAUSE, "&Pause");
    menu.Append(ID_STATS_LEGEND, "&Legend");
    menu.Append(ID_STATS_SELECT, "&Select");
    menu.Append(ID_STATS_OPTIONS, "&Options");
    menu.Append(ID_STATS_CLEAR, "&Clear");
    // The commands go to the bar that holds the graph.
    wxWindow* parent = GetParent();
    // The click is relative to this control while the menu opens on the parent, so the point goes
    // through screen coordinates.
    const wxPoint at = parent->ScreenToClient(ClientToScreen(event.GetPosition()));
    parent->PopupMenu(&menu, at);
    event.Skip();
}
