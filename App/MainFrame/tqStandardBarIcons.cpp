/*
 * Paints the picture for a command id and returns it as a bitmap. Picture makes a fully
 * transparent image, opens a graphics context on it and passes the context and the id to draw,
 * which picks one drawing routine. The routines work through the context alone: its pen and brush
 * stay set until the next stroke, fill or noFill, so each routine sets them before its shapes, and
 * later shapes cover earlier ones. Coordinates are pixels, chosen for a side of 22, and do not
 * scale with SIZE.
 */
#include "App/MainFrame/tqStandardBarIcons.h"

#include <initializer_list>
#include <memory>

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include "App/Ids/Resource.h"

namespace
{
typedef std::unique_ptr<wxGraphicsContext> Context;

// Each of these colours serves more than one picture, so a change here shows in all that name it.
const wxColour s_outline(45, 45, 50);
const wxColour s_blue(52, 101, 164);
const wxColour s_lightBlue(170, 200, 235);
const wxColour s_green(78, 154, 6);
const wxColour s_red(204, 0, 0);
const wxColour s_paper(250, 250, 245);

void stroke(wxGraphicsContext& gc, const wxColour& colour, double width = 1.0)
{
    // A pen one pixel wide centred on 2.5 covers the pixel from 2 to 3 in full, which is why level
    // and upright edges mostly lie on halves: on a whole number, anti-aliasing would spread them
    // over two pixels.
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour, width).Cap(wxCAP_ROUND).Join(wxJOIN_ROUND)));
}

void fill(wxGraphicsContext& gc, const wxColour& colour)
{
    gc.SetBrush(gc.CreateBrush(wxBrush(colour)));
}

void noFill(wxGraphicsContext& gc)
{
    // With a transparent brush the shape calls draw their outline only, leaving what lies beneath
    // in sight.
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
}

void line(wxGraphicsContext& gc, double x0, double y0, double x1, double y1)
{
    gc.StrokeLine(x0, y0, x1, y1);
}

// A closed outline through the points, filled and stroked.
void polygon(wxGraphicsContext& gc, std::initializer_list<wxPoint2DDouble> points)
{
    wxGraphicsPath path = gc.CreatePath();
    bool first = true;
    for (const wxPoint2DDouble& point : points)
    {
        // Lines are added from the path's current point, so the first point has to set it.
        if (first)
        {
            path.MoveToPoint(point);
        }
        else
        {
            path.AddLineToPoint(point);
        }
        first = false;
    }
    // Callers do not repeat the first point at the end; this adds the last side and gives that
    // corner a proper join.
    path.CloseSubpath();
    gc.DrawPath(path);
}

// A folder with a play mark: a recorded movie to open.
void drawOpen(wxGraphicsContext& gc)
{
    stroke(gc, wxColour(143, 89, 2));
    fill(gc, wxColour(233, 185, 110));
    polygon(gc, {{2.5, 18.5}, {2.5, 4.5}, {8.5, 4.5}, {10.5, 6.5}, {19.5, 6.5}, {19.5, 18.5}});
    fill(gc, wxColour(252, 214, 140));
    // The front flap comes after the back of the folder and hides its lower part.
    polygon(gc, {{2.5, 18.5}, {4.5, 9.5}, {21.0, 9.5}, {19.5, 18.5}});
    stroke(gc, s_blue);
    fill(gc, s_blue);
    polygon(gc, {{10.0, 11.5}, {15.0, 14.0}, {10.0, 16.5}});
}

void drawRecord(wxGraphicsContext& gc)
{
    stroke(gc, wxColour(164, 0, 0));
    fill(gc, s_red);
    gc.DrawEllipse(4.5, 4.5, 13.0, 13.0);
    stroke(gc, wxColour(255, 150, 150), 1.5);
    gc.StrokeLine(8.0, 8.5, 9.5, 7.5);
}

void drawStop(wxGraphicsContext& gc)
{
    stroke(gc, s_outline);
    fill(gc, wxColour(85, 87, 83));
    gc.DrawRoundedRectangle(5.5, 5.5, 11.0, 11.0, 1.5);
}

// Two plug halves; joined by a green link when connecting, apart with a red cross when not.
void drawPlugs(wxGraphicsContext& gc, bool joined)
{
    stroke(gc, s_outline);
    fill(gc, wxColour(186, 189, 182));
    // The gap is taken half from each plug while the outer edges stay put. With 3.0 the left half
    // spans 2.5 to 7.0 and the right one 15.0 to 19.5; with 0.0 they end at 8.5 and start at 13.5,
    // just where the green links begin and end.
    const double gap = joined ? 0.0 : 3.0;
    gc.DrawRoundedRectangle(2.5, 7.5, 6.0 - gap / 2.0, 7.0, 1.0);
    gc.DrawRoundedRectangle(13.5 + gap / 2.0, 7.5, 6.0 - gap / 2.0, 7.0, 1.0);
    line(gc, 0.5, 11.0, 2.5, 11.0);
    line(gc, 19.5, 11.0, 21.5, 11.0);
    if (joined)
    {
        stroke(gc, s_green, 2.0);
        line(gc, 8.5, 9.5, 13.5, 9.5);
        line(gc, 8.5, 12.5, 13.5, 12.5);
        return;
    }
    stroke(gc, s_outline);
    line(gc, 7.0, 9.5, 9.0, 9.5);
    line(gc, 7.0, 12.5, 9.0, 12.5);
    stroke(gc, s_red, 2.0);
    line(gc, 9.5, 4.5, 12.5, 7.5);
    line(gc, 12.5, 4.5, 9.5, 7.5);
}

// A terminal window with a prompt.
void drawConsole(wxGraphicsContext& gc)
{
    stroke(gc, s_outline);
    fill(gc, wxColour(46, 52, 54));
    gc.DrawRoundedRectangle(1.5, 3.5, 19.0, 15.0, 2.0);
    stroke(gc, wxColour(138, 226, 52), 1.5);
    line(gc, 5.0, 8.0, 8.0, 10.5);
    line(gc, 8.0, 10.5, 5.0, 13.0);
    line(gc, 10.0, 14.0, 15.0, 14.0);
}

// A root with two children.
void drawTree(wxGraphicsContext& gc)
{
    stroke(gc, s_outline);
    line(gc, 5.5, 7.5, 5.5, 16.5);
    line(gc, 5.5, 11.5, 11.5, 11.5);
    line(gc, 5.5, 16.5, 11.5, 16.5);
    fill(gc, s_blue);
    gc.DrawRectangle(2.5, 2.5, 6.0, 5.0);
    fill(gc, s_lightBlue);
    gc.DrawRectangle(11.5, 9.5, 8.0, 4.0);
    gc.DrawRectangle(11.5, 14.5, 8.0, 4.0);
}

// Rows of names and values.
void drawData(wxGraphicsContext& gc)
{
    stroke(gc, s_outline);
    fill(gc, s_paper);
    gc.DrawRectangle(2.5, 3.5, 17.0, 15.0);
    fill(gc, s_lightBlue);
    gc.DrawRectangle(2.5, 3.5, 17.0, 3.0);
    // Gives lines at 10.5 and 14.5; 18.5 fails the test, as the frame's lower edge is already
    // there. With the header ending at 6.5 this makes three rows, each 4 high.
    for (double y = 10.5; y < 18.0; y += 4.0)
    {
        line(gc, 2.5, y, 19.5, y);
    }
    line(gc, 9.5, 6.5, 9.5, 18.5);
}

// A memory chip; used memory fills it, allocated memory is its outline filled in part.
void drawMemory(wxGraphicsContext& gc, bool used)
{
    stroke(gc, s_outline);
    // Four pins on each side, at 6.5, 9.5, 12.5 and 15.5.
    for (double x = 6.5; x < 17.0; x += 3.0)
    {
        line(gc, x, 2.5, x, 5.5);
        line(gc, x, 16.5, x, 19.5);
    }
    fill(gc, wxColour(85, 87, 83));
    gc.DrawRectangle(3.5, 5.5, 15.0, 11.0);
    stroke(gc, used ? s_green : wxColour(245, 121, 0));
    fill(gc, used ? s_green : wxColour(245, 121, 0));
    // Both bars stand on the same base at 14.5: 9.5 + 5.0 when used, 12.5 + 2.0 when not.
    gc.DrawRectangle(5.5, used ? 9.5 : 12.5, 11.0, used ? 5.0 : 2.0);
    if (!used)
    {
        // The brush still holds the bar's colour; without this the outline would be filled whole
        // and hide how low the bar is.
        noFill(gc);
        gc.DrawRectangle(5.5, 7.5, 11.0, 7.0);
    }
}

// A page of text lines with a folded corner.
void drawSummary(wxGraphicsContext& gc)
{
    stroke(gc, s_outline);
    fill(gc, s_paper);
    polygon(gc, {{4.5, 1.5}, {13.5, 1.5}, {17.5, 5.5}, {17.5, 20.5}, {4.5, 20.5}});
    line(gc, 13.5, 1.5, 13.5, 5.5);
    line(gc, 13.5, 5.5, 17.5, 5.5);
    stroke(gc, s_blue);
    for (double y = 8.5; y < 19.0; y += 3.0)
    {
        // The lines lie at 8.5, 11.5, 14.5 and 17.5; only the last is past 17.0 and stops short,
        // like the end of a paragraph.
        line(gc, 7.0, y, y < 17.0 ? 15.0 : 12.0, y);
    }
}

// Axes with a timer trace, and the channel's number.
void drawChannel(wxGraphicsContext& gc, int channel)
{
    stroke(gc, s_outline);
    line(gc, 2.5, 2.5, 2.5, 19.5);
    line(gc, 2.5, 19.5, 19.5, 19.5);
    stroke(gc, wxColour(117, 80, 123), 1.5);
    wxGraphicsPath trace = gc.CreatePath();
    trace.MoveToPoint(3.5, 16.0);
    trace.AddLineToPoint(6.5, 12.0);
    trace.AddLineToPoint(9.0, 14.0);
    trace.AddLineToPoint(12.0, 7.0);
    trace.AddLineToPoint(14.0, 9.5);
    gc.StrokePath(trace);
    stroke(gc, s_outline);
    fill(gc, s_blue);
    // Drawn after the axes and the trace so that the badge covers the right end of the lower axis
    // and the number stays readable.
    gc.DrawRoundedRectangle(12.5, 10.5, 9.0, 10.0, 2.0);
    gc.SetFont(wxFont(wxFontInfo(7).Family(wxFONTFAMILY_SWISS).Bold()), *wxWHITE);
    const wxString number = wxString::Format("%d", channel);
    double width = 0;
    double height = 0;
    gc.GetTextExtent(number, &width, &height);
    // DrawText takes the top left corner, so half the measured size is taken from the badge's
    // centre, 12.5 + 9.0 / 2 = 17.0 across and 10.5 + 10.0 / 2 = 15.5 down.
    gc.DrawText(number, 17.0 - width / 2.0, 15.5 - height / 2.0);
}

// False for a command without a picture.
bool draw(wxGraphicsContext& gc, int commandId)
{
    switch (commandId)
    {
    case ID_MOVIE_OPEN:
        drawOpen(gc);
        return true;
    case ID_MOVIE_RECORD:
        drawRecord(gc);
        return true;
    case ID_MOVIE_STOP:
        drawStop(gc);
        return true;
    case ID_NETWORK_CONNECT:
        drawPlugs(gc, true);
        return true;
    case ID_NETWORK_DISCONNECT:
        drawPlugs(gc, false);
        return true;
    case ID_VIEW_CONSOLE:
        drawConsole(gc);
        return true;
    case ID_VIEW_OBJECT_TREE:
        drawTree(gc);
        return true;
    case ID_VIEW_OBJECT_DATA:
        drawData(gc);
        return true;
    case ID_VIEW_MEM_USED:
        drawMemory(gc, true);
        return true;
    case ID_VIEW_MEM_ALLOCATED:
        drawMemory(gc, false);
        return true;
    case ID_VIEW_STAT_TEXT_BAR:
        drawSummary(gc);
        return true;
    default:
        // The channel ids are consecutive, so the distance from the first one is the number shown:
        // 59602 gives 0 and 59609 gives 7.
        if (commandId >= ID_VIEW_PERF_CHANNEL_0 && commandId <= ID_VIEW_STAT_BAR_LAST)
        {
            drawChannel(gc, commandId - ID_VIEW_PERF_CHANNEL_0);
            return true;
        }
        return false;
    }
}
} // namespace

wxBitmap tqStandardBarIcons::Picture(int commandId)
{
    wxImage image(SIZE, SIZE);
    // InitAlpha leaves an image without a mask fully opaque, so every pixel is then cleared by
    // hand; otherwise the picture would sit on a black square.
    image.InitAlpha();
    for (int y = 0; y < SIZE; ++y)
    {
        for (int x = 0; x < SIZE; ++x)
        {
            image.SetAlpha(x, y, 0);
        }
    }
    bool drawn = false;
    {
        // The inner block ends the context's life before the image is read: the drawing is sure to
        // be in the image only once the context is flushed or destroyed.
        Context gc(wxGraphicsContext::Create(image));
        if (gc)
        {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            drawn = draw(*gc, commandId);
        }
    }
    // Without a context, or for an id that draw does not know, the caller gets an invalid bitmap
    // rather than a blank one.
    return drawn ? wxBitmap(image) : wxBitmap();
}
