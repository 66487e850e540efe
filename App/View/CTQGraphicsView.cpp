#include "App/View/CTQGraphicsView.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iomanip>

#include <wx/dcclient.h>
#include <wx/event.h>
#include <wx/menu.h>

#include "App/Dialogs/CViewDialogs.h"
#include "App/Display/CTQGDisplayHandler.h"
#include "App/Display/tqGraphicsViewScene.h"
#include "App/Document/CConnectionDoc.h"
#include "App/Framework/tqProgramFolder.h"
#include "App/Framework/tqX11Screen.h"
#include "App/System/tqProcessorAffinity.h"
#include "App/View/CTQGraphicsViewHost.h"
#include "App/View/CTQGraphicsViewInput.h"
#include "App/View/tqNativeWindow.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"
#include "Graphics/Ogl/DisplayContext/tqgDisplayContextOGL.h"
#include "Lumo/Client/tqLumoClient.h"

namespace
{
constexpr tqUint32 PIXEL_FLAGS = 3; // 16-bit depth buffer, no stencil

// A tab and the value as the stream would write it with its precision and no format flags (printf's
// %g), without the stream's locale machinery, which costs most of a dump of many objects.
char* appendField(char* at, char* end, float value, int precision)
{
    *at++ = '\t';
    return std::to_chars(at, end, double(value), std::chars_format::general, precision).ptr;
}

char* appendField(char* at, char* end, tqUint64 value)
{
    *at++ = '\t';
    return std::to_chars(at, end, value).ptr;
}
} // namespace

CTQGraphicsView::CTQGraphicsView(wxWindow* parent, CConnectionDoc* document, tqAppProfile& profile)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
               wxFULL_REPAINT_ON_RESIZE | wxCLIP_CHILDREN | wxCLIP_SIBLINGS | wxWANTS_CHARS),
      m_document(document), m_profile(profile)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    CreateScene(profile);
    Bind(wxEVT_PAINT, &CTQGraphicsView::OnPaint, this);
    Bind(wxEVT_SIZE, &CTQGraphicsView::OnSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_IDLE, &CTQGraphicsView::OnIdle, this);
    m_exposeWatch = std::make_unique<tqNativeExposeWatch>(
        [this]
        {
            m_windowCleared = true;
            Invalidate();
        });
    CreateInput();
    BindSettingsNotes();
}

void CTQGraphicsView::CreateScene(tqAppProfile& profile)
{
    tqGraphicsViewScene::Host host;
    host.menuLoopOpen = []
    {
        const CTQGraphicsViewHost* frame = CTQGraphicsViewHost::Get();
        return frame != nullptr && frame->IsInMenuLoop();
    };
    host.frameBytes = [this] { return m_document != nullptr ? m_document->m_nFrameBytes : 0; };
    host.wideOptionsIcon = [] { return HasUserCameraMenuItems(); };
    host.selectionChanged = [this](tqUint64 id)
    {
        if (m_document != nullptr)
        {
            m_document->SetSelectedObjectId(id);
        }
    };
    host.geometryAdded = [this]
    {
        if (m_document != nullptr)
        {
            m_document->NoteGeometryAdded();
        }
    };
    host.shapesFiltered = [this]
    {
        return m_document != nullptr &&
               tqLumoMovieViewerIsFiltered(m_document->GetPluginMenu().m_shapesViewerId);
    };
    host.setTwoSidedLighting = [this](tqBool on) { ApplyTwoSidedLighting(on); };
    m_scene = std::make_unique<tqGraphicsViewScene>(profile, host);
}

void CTQGraphicsView::CreateInput()
{
    m_input = std::make_unique<CTQGraphicsViewInput>(*this, *m_scene);
    // A double-click on a light bulb edits that light; one on a shape has selected it, and its dialog
    // runs once the click is handled.
    CTQGraphicsViewInput::Dialogs dialogs;
    dialogs.light = [this](tqInt32 light) { return EditLight(light); };
    dialogs.displayObject = [this](tqgDisplayObject*) { CallAfter([this] { ShowDisplayObjectDialog(); }); };
    m_input->SetDialogs(std::move(dialogs));
}

bool CTQGraphicsView::EditLight(tqInt32 light)
{
    tqGraphicsViewModel& model = m_scene->GetModel();
    if (light < 0 || light >= tqGraphicsViewModel::NUM_LIGHTS)
    {
        return false;
    }
    CLightDialog dialog(this);
    dialog.m_light = &model.m_lights[light];
    const bool changed = dialog.ShowModal() == wxID_OK;
    if (changed)
    {
        NoteSettingsChanged();
    }
    return changed;
}

// The ends of the actions that move cameras, lights and the split, or zoom the timer graph.
void CTQGraphicsView::BindSettingsNotes()
{
    const auto pointerDone = [this](wxMouseEvent& event)
    {
        NoteSettingsChanged();
        event.Skip();
    };
    Bind(wxEVT_LEFT_UP, pointerDone);
    Bind(wxEVT_MIDDLE_UP, pointerDone);
    Bind(wxEVT_RIGHT_UP, pointerDone);
    Bind(wxEVT_MOUSEWHEEL, pointerDone);
    Bind(wxEVT_KEY_UP,
         [this](wxKeyEvent& event)
         {
             NoteSettingsChanged();
             event.Skip();
         });
}

void CTQGraphicsView::NoteSettingsChanged()
{
    if (m_settingsNoted)
    {
        return;
    }
    m_settingsNoted = true;
    CallAfter(
        [this]
        {
            m_settingsNoted = false;
            m_scene->WriteSettings(m_profile);
        });
}

// Two-sided lighting is a setting of the OpenGL context only; under Direct3D 9, whose window has no
// such context, the flag alone changes.
void CTQGraphicsView::ApplyTwoSidedLighting(tqBool on)
{
    tqgWindow* window = m_scene->GetWindow();
    if (window != nullptr)
    {
        if (auto* context = dynamic_cast<tqgDisplayContextOGL*>(window->m_displayContext))
        {
            context->setTwoSidedLighting(on);
        }
    }
}

CTQGraphicsView::~CTQGraphicsView()
{
    // The graphics window goes before the native window it renders into.
    m_input->GetPicking().ReleaseDisplay();
    m_scene->Destroy();
    m_scene->SaveSettings(m_profile);
}

void CTQGraphicsView::EnsureGraphicsWindow()
{
    if (m_windowMade || !IsShownOnScreen())
    {
        return;
    }
    const wxSize size = GetClientSize();
    const tqUlong native = size.x > 0 && size.y > 0 ? tqNativeWindowId(this) : 0;
    if (native == 0)
    {
        return;
    }
    const tqUint32 monitor = MonitorIndex();
    m_windowFlags = 1 | (4u << monitor);
    const std::vector<pid_t> threadsBefore = tqProcessorAffinity::threadIds();
    tqgWindow* window = tqgWindow::s_create();
    window->initialize(m_windowFlags, PIXEL_FLAGS, tqUint32(size.x), tqUint32(size.y), "Lumoscope", native,
                       0);
    m_scene->Create(window, tqProgramFolder());
    window->removeReference();
    m_windowMade = true;
    m_exposeWatch->WatchChildrenOf(this);
    // The renderer's worker threads, started with the context, may use every processor the program
    // was given; this thread, which draws, stays on its own.
    tqProcessorAffinity::spreadThreadsStartedSince(threadsBefore);
}

const wxMenu* CTQGraphicsView::FindViewMenu()
{
    const CTQGraphicsViewHost* frame = CTQGraphicsViewHost::Get();
    return frame != nullptr ? frame->FindViewMenu() : nullptr;
}

// The View menu holds more than four items and its third is a submenu with at least one item: the
// user-cameras submenu once a remote camera exists.
bool CTQGraphicsView::HasUserCameraMenuItems()
{
    const wxMenu* view = FindViewMenu();
    if (view == nullptr || view->GetMenuItemCount() <= 4)
    {
        return false;
    }
    const wxMenu* third = view->FindItemByPosition(2)->GetSubMenu();
    return third != nullptr && third->GetMenuItemCount() >= 1;
}

// The monitor that shows most of the view; where monitors overlap (heads laid over each other), the
// smallest of them, which the view fills most. Monitors count from 0 in the system's order.
tqUint32 CTQGraphicsView::MonitorIndex() const
{
    const wxRect view = GetScreenRect();
    tqUint32 best = 0;
    double bestArea = -1.0;
    double bestShare = 0.0;
    // The X server's heads, as the monitor placement counts them.
    const std::vector<wxRect> monitors = tqX11Screen::GetMonitorWorkAreas();
    for (tqUint32 i = 0; i < tqUint32(monitors.size()); ++i)
    {
        const wxRect& monitor = monitors[i];
        const wxRect common = monitor.Intersect(view);
        const double area = common.IsEmpty() ? 0.0 : double(common.width) * double(common.height);
        const double share = area / std::max(1.0, double(monitor.width) * double(monitor.height));
        if (area > bestArea || (area == bestArea && share > bestShare))
        {
            best = i;
            bestArea = area;
            bestShare = share;
        }
    }
    return best;
}

CTQGDisplayHandler* CTQGraphicsView::GetDisplayHandler() const
{
    return m_scene->GetDisplayHandler();
}

void CTQGraphicsView::CreateDisplayHandler()
{
    if (!m_scene->GetDisplayHandler())
    {
        m_scene->CreateDisplayHandler();
    }
}

void CTQGraphicsView::ResetDisplay()
{
    m_input->GetPicking().ReleaseDisplay();
    m_scene->ReleaseDisplay();
    m_scene->CreateDisplayHandler();
}

void CTQGraphicsView::StepView()
{
    m_scene->StepView();
    m_input->OnFrameStep();
}

void CTQGraphicsView::Invalidate()
{
    m_invalid = true;
    Refresh(false);
}

void CTQGraphicsView::DrawNow()
{
    EnsureGraphicsWindow();
    m_invalid = !m_scene->OnDraw(m_windowCleared);
    m_windowCleared = m_windowCleared && m_invalid;
}

void CTQGraphicsView::GrabFrame(const std::string& path)
{
    m_scene->GrabNextFrame(path);
    DrawNow();
    // The shapes of that frame beside it, written aside and renamed.
    const std::string objects = path + ".objects";
    {
        std::ofstream out(objects + ".part");
        if (m_scene->GetWindow() != nullptr && m_scene->GetDisplayHandler() != nullptr &&
            m_scene->GetDisplayWorld() != nullptr)
        {
            DumpObjects(out);
        }
    }
    std::rename((objects + ".part").c_str(), objects.c_str());
}

void CTQGraphicsView::SelectDisplayId(tqUint64 id)
{
    if (CTQGDisplayHandler* bridge = m_scene->GetDisplayHandler())
    {
        CTQGDisplayHandler::Entry* entry = id != 0 ? bridge->FindEntry(id) : nullptr;
        bridge->SetSelectedObject(entry != nullptr ? entry->m_object : nullptr);
    }
}

void CTQGraphicsView::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // The back end's child window covers this one, so wxWidgets' own painting of it never shows: an
    // expose draws only what an invalidation still owes, and a frame already drawn at once by the
    // idle step is not drawn twice.
    if (m_invalid || !m_windowMade)
    {
        DrawNow();
    }
}

void CTQGraphicsView::OnIdle(wxIdleEvent& event)
{
    // A frame owed since a menu or the indexing held the drawing back; painting it needs no
    // message from the window system, which may have sent its last one while the menu was open.
    if (m_invalid && m_windowMade)
    {
        DrawNow();
    }
    event.Skip();
}

void CTQGraphicsView::OnSize(wxSizeEvent& event)
{
    event.Skip();
    const wxSize size = GetClientSize();
    EnsureGraphicsWindow();
    m_scene->Resize(size.x, size.y);
    m_invalid = true;
}

// Each shown object with the window pixel its box centre projects to in viewport 0 and its diffuse
// colour: "object <id> <x> <y> <depth> <r> <g> <b> <a>".
void CTQGraphicsView::DumpObjects(std::ostream& out) const
{
    tqgWindow* window = m_scene->GetWindow();
    tqgViewport* viewport = window->getViewport(0);
    if (viewport == nullptr)
    {
        return;
    }
    // The bridge's own note of what is shown: asking the world for each object would make the dump
    // quadratic in the objects.
    // At most nine digits keep every number within 16 characters.
    const int precision = std::clamp(int(out.precision()), 0, 9);
    for (const CTQGDisplayHandler::Entry& entry : m_scene->GetDisplayHandler()->GetEntries())
    {
        tqgDisplayObject* object = entry.m_object;
        if (!entry.m_shown)
        {
            continue;
        }
        if (!(object->m_boundingRadius > 0.0f))
        {
            object->computeAABB();
        }
        float centre[3];
        tqgVec3TransformProjective(centre, object->m_boxCentre, object->m_transform);
        float pixel[3];
        viewport->m_camera->project(centre, viewport->m_x1 - viewport->m_x0, viewport->m_y1 - viewport->m_y0,
                                    pixel);
        const tqgGeometry* geometry = object->getGeometry(0);
        const tqgMaterialFaceSet* faces =
            geometry == nullptr                       ? nullptr
            : !geometry->m_matSolidFaceSets.isEmpty() ? geometry->m_matSolidFaceSets[0]
            : !geometry->m_matAlphaFaceSets.isEmpty() ? geometry->m_matAlphaFaceSets[0]
                                                      : nullptr;
        const float* diffuse =
            faces != nullptr && faces->m_material != nullptr ? faces->m_material->m_diffuse : nullptr;
        // "object", the id (20 digits at most) and seven numbers, each after a tab, and the end of line.
        char line[6 + 21 + 7 * 17 + 1];
        char* const end = line + sizeof(line);
        char* at = std::copy_n("object", 6, line);
        at = appendField(at, end, entry.m_id);
        at = appendField(at, end, pixel[0] + float(viewport->m_x0), precision);
        at = appendField(at, end, pixel[1] + float(viewport->m_y0), precision);
        at = appendField(at, end, pixel[2], precision);
        for (int k = 0; k < 4; ++k)
        {
            at = appendField(at, end, diffuse != nullptr ? diffuse[k] : -1.0f, precision);
        }
        *at++ = '\n';
        out.write(line, at - line);
    }
}

void CTQGraphicsView::DumpState(std::ostream& out) const
{
    out << "view\t" << (m_windowMade ? 1 : 0) << '\t' << m_windowFlags << '\t' << m_scene->GetFramesDrawn()
        << '\n';
    const tqgDisplayWorld* world = m_scene->GetDisplayWorld();
    const CTQGDisplayHandler* bridge = m_scene->GetDisplayHandler();
    out << "hover\t" << m_scene->GetHoverText() << '\n';
    const wxRect screen = GetScreenRect();
    out << "viewrect\t" << screen.x << '\t' << screen.y << '\t' << screen.width << '\t' << screen.height
        << '\n';
    out << "viewworld\t" << (world != nullptr ? world->getNumDisplayObjects() : -1) << '\t'
        << (bridge != nullptr ? tqInt32(bridge->GetEntries().size()) : -1) << '\n';
    const tqgWindow* window = m_scene->GetWindow();
    if (window != nullptr)
    {
        out << "viewports\t" << window->m_viewports.getSize() << '\t'
            << (window->m_showViewportBorders ? 1 : 0) << '\n';
        for (tqInt32 i = 0; i < window->m_viewports.getSize(); ++i)
        {
            const tqgViewport* viewport = window->getViewport(i);
            const float* eye = viewport->m_camera->m_from;
            // ... then its pan, zoom step and zoom speeds, and the camera's target.
            const float* target = viewport->m_camera->m_to;
            out << "viewport\t" << i << '\t' << viewport->m_x0 << '\t' << viewport->m_y0 << '\t'
                << viewport->m_x1 << '\t' << viewport->m_y1 << '\t' << eye[0] << '\t' << eye[1] << '\t'
                << eye[2] << '\t' << viewport->m_panSpeed << '\t' << viewport->m_dollySpeed << '\t'
                << viewport->m_trackballDollySpeed << '\t' << target[0] << '\t' << target[1] << '\t'
                << target[2] << '\n';
            // The matrices the view draws with, for a program outside to draw the same picture.
            const tqgCamera* camera = viewport->m_camera;
            out << "viewcamera\t" << i << std::setprecision(9);
            for (const float* matrix : {camera->m_view, camera->m_projection})
            {
                for (int k = 0; k < 16; ++k)
                {
                    out << '\t' << matrix[k];
                }
            }
            out << std::setprecision(6) << '\n';
        }
    }
    for (const ViewportState& state : m_scene->GetModel().m_states)
    {
        out << "viewstate\t" << state.visibleIndex << '\t' << state.userCameraIndex << '\n';
    }
    DumpInput(out);
    DumpViewCommandState(out);
    if (window != nullptr && bridge != nullptr && world != nullptr)
    {
        DumpObjects(out);
    }
}
