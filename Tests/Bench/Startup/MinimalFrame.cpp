// The least a toolkit program does to show a window: it starts the toolkit, opens one frame of the
// viewer's size, and ends once that frame has been painted. The start-up benchmark runs it beside the
// viewer, so what the toolkit and the X server cost is told apart from what the viewer adds.

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>

// Outside an unnamed namespace: the toolkit's start-up macro defines a function that names it.
class MinimalFrameApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "frame", wxDefaultPosition, wxSize(1024, 768));
        frame->Bind(wxEVT_PAINT,
                    [this, frame](wxPaintEvent&)
                    {
                        wxPaintDC dc(frame);
                        if (!m_painted)
                        {
                            m_painted = true;
                            frame->CallAfter([frame] { frame->Close(); });
                        }
                    });
        frame->Show(true);
        SetTopWindow(frame);
        return true;
    }

private:
    bool m_painted = false;
};

wxIMPLEMENT_APP(MinimalFrameApp);
