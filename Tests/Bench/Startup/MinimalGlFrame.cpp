// The anchor of the start-up figure: the least a toolkit program with a 3-D view does before its first
// drawn frame. It starts the toolkit, opens one frame of the viewer's size holding one OpenGL canvas,
// clears the canvas and presents it on the first paint, and ends. With --stay it stays open, at rest,
// until it is stopped: the anchor of the figures of a program that has nothing to do.

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>

#include <GL/gl.h>

// Outside an unnamed namespace: the toolkit's start-up macro defines a function that names it.
class MinimalGlFrameApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "frame", wxDefaultPosition, wxSize(1024, 768));
        wxGLAttributes attributes;
        attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
        wxGLCanvas* canvas = new wxGLCanvas(frame, attributes);
        wxGLContext* context = new wxGLContext(canvas);
        canvas->Bind(wxEVT_PAINT,
                     [this, frame, canvas, context](wxPaintEvent&)
                     {
                         wxPaintDC dc(canvas);
                         canvas->SetCurrent(*context);
                         glClearColor(0.2f, 0.2f, 0.3f, 1.0f);
                         glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                         canvas->SwapBuffers();
                         if (!m_painted && !stays())
                         {
                             m_painted = true;
                             frame->CallAfter(
                                 [frame, context]
                                 {
                                     delete context;
                                     frame->Close();
                                 });
                         }
                     });
        frame->Show(true);
        SetTopWindow(frame);
        return true;
    }

private:
    bool stays() const { return argc > 1 && wxString(argv[1]) == "--stay"; }

    bool m_painted = false;
};

wxIMPLEMENT_APP(MinimalGlFrameApp);
