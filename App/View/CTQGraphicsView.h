#pragma once
// The document's 3-D view: a toolkit window whose native X11 window goes to the OpenGL back end's
// window, which renders through a child window of the configuration's own visual inside it (a window's
// visual fixes its configuration, and a wxWindow's GdkVisual rarely has the depth buffer asked for). That
// child selects no input, so pointer and key events still reach this window's handlers. Everything graphic
// lives in the scene; this class makes the graphics window once the native window exists, paints,
// resizes and forwards input.
//
// Painting happens at once when the document's idle step asks (DrawNow, under the context lock), and
// from the last frame's state whenever the window system asks: an expose or size change of the view
// or of the back end's child window. A frame that could not be drawn then (a menu open, a movie being
// indexed) stays owed and is drawn at the next idle time.

#include <memory>
#include <ostream>
#include <string>

#include <wx/window.h>

#include "Common/Base/tqBaseTypes.h"

class CConnectionDoc;
class CTQGraphicsViewInput;
class CTQGDisplayHandler;
class tqAppProfile;
class tqGraphicsViewScene;
class tqNativeExposeWatch;
class wxMenu;
class wxIdleEvent;
class wxMouseEvent;
class wxPaintEvent;
class wxSizeEvent;
class wxUpdateUIEvent;

class CTQGraphicsView : public wxWindow
{
public:
    CTQGraphicsView(wxWindow* parent, CConnectionDoc* document, tqAppProfile& profile);
    // Stores the display, light and viewport settings.
    ~CTQGraphicsView() override;

    // What the document asks of each of its views.
    void CreateDisplayHandler();
    void ResetDisplay();
    void StepView();
    // Paints at the next expose, unless DrawNow comes first.
    void Invalidate();
    void DrawNow();
    // Selects the display object of the id in the bridge (0, or an id without object, clears it).
    void SelectDisplayId(tqUint64 id);

    // "Display Object Properties" for the selected display object, modal; nothing without a selection.
    void ShowDisplayObjectDialog();

    CTQGDisplayHandler* GetDisplayHandler() const;
    CConnectionDoc* GetDocument() const { return m_document; }
    tqGraphicsViewScene* GetScene() const { return m_scene.get(); }
    // Made on the first paint or size event after the native window exists.
    tqBool HasGraphicsWindow() const { return m_windowMade; }
    void DumpState(std::ostream& out) const;
    // The next frame into a BMP file, drawn at once.
    void GrabFrame(const std::string& path);

    // The view's two-sided lighting reaches the OpenGL context, when OpenGL draws.
    void ApplyTwoSidedLighting(tqBool on);

    // The monitor flags the graphics window was initialised with.
    tqUint32 GetWindowFlags() const { return m_windowFlags; }

    // A command, a dialog or the end of a pointer, wheel or key action may have changed the settings:
    // they are written to the profile once the event is handled, so that a crash loses none.
    void NoteSettingsChanged();

    // The View menu (CTQGraphicsViewCommands.cpp): the main frame hands the view's commands and their
    // check marks here. Commands act on the current viewport state, then on the window.
    void OnViewCommand(int id);
    void OnUpdateViewCommand(wxUpdateUIEvent& event);
    // "viewcommands<TAB>two-sided flag<TAB>the OpenGL context's<TAB>current viewport's navigation
    // mode<TAB>followed camera index and active flag of the current state<TAB>the current viewport's
    // pan, dolly and trackball dolly speeds and absolute flag<TAB>background colour 0x00BBGGRR"
    void DumpViewCommandState(std::ostream& out) const;
    // The main frame's View menu, found by its title; null without the frame or its menu bar.
    static const wxMenu* FindViewMenu();

private:
    // The steps of the constructor: the scene with what it asks of the view, its document and the
    // frame; mouse, wheel, keys and focus with the dialogs a double-click opens; and the settings
    // noted at the end of every action that may have changed them.
    void CreateScene(tqAppProfile& profile);
    void CreateInput();
    void BindSettingsNotes();
    // The light dialog for light index; whether it changed the light.
    bool EditLight(tqInt32 light);
    void EnsureGraphicsWindow();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnIdle(wxIdleEvent& event);
    void DumpObjects(std::ostream& out) const;
    tqUint32 MonitorIndex() const;
    static bool HasUserCameraMenuItems();

    CConnectionDoc* m_document;
    tqAppProfile& m_profile;
    std::unique_ptr<tqGraphicsViewScene> m_scene;
    tqBool m_windowMade = false;
    tqBool m_invalid = true;
    // The X server cleared part of the back end's window since the last frame drawn.
    tqBool m_windowCleared = false;
    tqBool m_settingsNoted = false;
    tqUint32 m_windowFlags = 0;
    std::unique_ptr<tqNativeExposeWatch> m_exposeWatch;

    // Input: its handlers, camera motion and picking live in CTQGraphicsViewInput.
public:
    CTQGraphicsViewInput& GetInput() { return *m_input; }

private:
    void DumpInput(std::ostream& out) const;
    std::unique_ptr<CTQGraphicsViewInput> m_input;
};
