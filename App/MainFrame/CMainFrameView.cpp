// The main frame's View and Edit menus: the view's commands go to the active 3-D view, the viewers
// menu's items to the active document, and the Edit menu opens the user-keys and movement dialogs.
// The two dynamic popups are wxMenus behind the documents' tqMenuSurface.

#include <map>

#include <wx/menu.h>

#include "App/Dialogs/CViewDialogs.h"
#include "App/Display/tqGraphicsViewScene.h"
#include "App/Document/CConnectionDoc.h"
#include "App/Framework/tqMenuLabel.h"
#include "App/Ids/Resource.h"
#include "App/MainFrame/CChildFrame.h"
#include "App/MainFrame/CMainFrame.h"
#include "App/Settings/tqAppProfile.h"
#include "App/View/CTQGraphicsView.h"
#include "Graphics/Common/Window/tqgWindow.h"

namespace
{
// The View menu's commands, outside the user-cameras range. Other menus' commands lie between them.
const int VIEW_COMMANDS[] = {
    ID_VIEW_GRID_REFERENCE,
    ID_VIEW_POINT_OF_INTEREST,
    ID_VIEW_UNIT_AXIS,
    ID_VIEW_X_UP,
    ID_VIEW_CAMERA_SETTINGS,
    ID_VIEW_RESET_CAMERA,
    ID_VIEW_WIREFRAME,
    ID_VIEW_BACKGROUND_COLOR,
    ID_VIEW_FLY_MODE,
    ID_VIEW_TRACKBALL_MODE,
    ID_VIEW_LEFT_HANDED,
    ID_VIEW_BACKFACE_CULLING,
    ID_VIEW_MAXIMIZE,
    ID_VIEW_SPLIT,
    ID_VIEW_QUAD,
    ID_VIEW_STORE_CAMERA,
    ID_VIEW_FIT_WORLD,
    ID_VIEW_Y_UP,
    ID_VIEW_Z_UP,
    ID_VIEW_ADDITIVE_BLENDING,
    ID_VIEW_TEXTURE,
    ID_VIEW_NEGATE_UP,
    ID_VIEW_TRACK_CENTRE,
    ID_VIEW_TRACK_POI,
    ID_VIEW_FIT_SELECTION,
    ID_VIEW_USE_SELECTED_POI,
    ID_VIEW_DEFAULT_CAMERA,
    ID_VIEW_SHOW_CAMERA_INFO,
    ID_VIEW_SHOW_FRAME_INFO,
    ID_VIEW_KEEP_RELATIVE,
    ID_VIEW_SHOW_LIGHTS,
    ID_VIEW_OUTLINED_FACES,
    ID_VIEW_TWO_SIDED_LIGHTING,
    ID_VIEW_FLASHLIGHT,
    ID_VIEW_FLY_INVERTED,
    ID_VIEW_STAT_GRAPH,
};

// Lets a document fill and change a wxMenu through the tqMenuSurface interface. The original item
// texts are kept beside the menu, because the labels shown have been through tqMenuLabel and need
// not read back the same.
class tqWxMenuSurface : public tqMenuSurface
{
public:
    explicit tqWxMenuSurface(wxMenu* menu) : m_menu(menu) {}
    tqInt32 GetItemCount() const override { return tqInt32(m_menu->GetMenuItemCount()); }
    // Each item is made checkable, whether or not it is ever checked, so that CheckItem works on
    // it later. The text is stored by command id, so two items with the same id would share one
    // entry.
    void AppendItem(tqUint32 commandId, const std::string& text) override
    {
        m_menu->AppendCheckItem(int(commandId), tqMenuLabel(text));
        m_texts[commandId] = text;
    }
    void RemoveItemAt(tqInt32 position) override
    {
        wxMenuItem* item = m_menu->FindItemByPosition(size_t(position));
        if (item != nullptr)
        {
            // The id is read from the item, so the stored text has to go before Destroy deletes
            // the item.
            m_texts.erase(tqUint32(item->GetId()));
            m_menu->Destroy(item);
        }
    }
    // Gives the text as it was passed to AppendItem, not the label shown. The result is empty
    // unless both the stored text and the menu item exist.
    std::string GetItemText(tqUint32 commandId) const override
    {
        const auto found = m_texts.find(commandId);
        return found != m_texts.end() && m_menu->FindItem(int(commandId)) != nullptr ? found->second
                                                                                     : std::string();
    }
    void CheckItem(tqUint32 commandId, tqBool checked) override
    {
        wxMenuItem* item = m_menu->FindItem(int(commandId));
        // Unknown ids are ignored, and so are items without a check mark, on which wxWidgets does
        // not allow Check.
        if (item != nullptr && item->IsCheckable())
        {
            item->Check(checked);
        }
    }
    // Nothing is needed here, as a wxMenu shows its own changes.
    void RefreshMenuBar() override {}

private:
    // The surface must not be used once the menu bar, and this menu with it, has been destroyed.
    wxMenu* m_menu; // the menu bar owns it
    std::map<tqUint32, std::string> m_texts;
};
} // namespace

// The caller takes over the menu, usually by appending it to a menu bar, which then owns it.
// BindView connects both commands.
wxMenu* CMainFrame::CreateEditMenu()
{
    wxMenu* edit = new wxMenu;
    edit->Append(ID_EDIT_USER_KEYS, "&User Keys...");
    edit->Append(ID_EDIT_MOVEMENT_SPEEDS, "&Movement Speeds...");
    return edit;
}

// Builds four submenus and returns the menu that owns them. An item added here also needs its id
// in VIEW_COMMANDS, or BindView connects no handler to it. In the labels, "&" marks the mnemonic
// and the text after a tab is the keyboard shortcut.
wxMenu* CMainFrame::CreateViewMenu()
{
    wxMenu* axis = new wxMenu;
    axis->AppendCheckItem(ID_VIEW_POINT_OF_INTEREST, "Point of &Interest\tCtrl+Alt+A");
    axis->AppendCheckItem(ID_VIEW_UNIT_AXIS, "Unit &Axis");
    axis->AppendCheckItem(ID_VIEW_GRID_REFERENCE, "&Grid Reference\tCtrl+Alt+G");
    axis->AppendSeparator();
    axis->AppendCheckItem(ID_VIEW_X_UP, "&X Up\tCtrl+Alt+X");
    axis->AppendCheckItem(ID_VIEW_Y_UP, "&Y Up\tCtrl+Alt+Y");
    axis->AppendCheckItem(ID_VIEW_Z_UP, "&Z Up\tCtrl+Alt+Z");
    axis->AppendCheckItem(ID_VIEW_NEGATE_UP, "&Negate Up (-Y up etc.)");
    axis->AppendSeparator();
    axis->AppendCheckItem(ID_VIEW_LEFT_HANDED, "Use &Left Handed System");

    // Modes and displays that stay on are check items, whose marks OnUpdateViewCommand lets the
    // view set; one-time actions are plain items.
    wxMenu* camera = new wxMenu;
    camera->AppendCheckItem(ID_VIEW_FLY_MODE, "&Fly Mode\tCtrl+Alt+F");
    camera->AppendCheckItem(ID_VIEW_FLY_INVERTED, "Fly Mode In&verted Y");
    camera->AppendCheckItem(ID_VIEW_TRACKBALL_MODE, "Track&ball Mode\tCtrl+Alt+T");
    camera->AppendSeparator();
    camera->AppendCheckItem(ID_VIEW_TRACK_CENTRE, "Track Selection Ce&ntre");
    camera->AppendCheckItem(ID_VIEW_TRACK_POI, "Track Selection &POI");
    camera->AppendCheckItem(ID_VIEW_KEEP_RELATIVE, "Keep Relative Pos");
    camera->AppendSeparator();
    camera->Append(ID_VIEW_DEFAULT_CAMERA, "&Default Camera");
    camera->Append(ID_VIEW_STORE_CAMERA, "&Store Current Camera");
    camera->Append(ID_VIEW_RESET_CAMERA, "&Reset Camera to Stored");
    camera->Append(ID_VIEW_FIT_WORLD, "Fi&t Camera to World\tCtrl+Alt+E");
    camera->Append(ID_VIEW_FIT_SELECTION, "F&it Camera to Selection");
    camera->Append(ID_VIEW_USE_SELECTED_POI, "&Use Selected POI");
    camera->AppendSeparator();
    camera->AppendCheckItem(ID_VIEW_SHOW_CAMERA_INFO, "S&how Camera Info");
    camera->AppendCheckItem(ID_VIEW_SHOW_FRAME_INFO, "Sh&ow Frame Info");
    camera->AppendSeparator();
    camera->Append(ID_VIEW_CAMERA_SETTINGS, "&Camera Settings...\tCtrl+Alt+C");

    wxMenu* viewports = new wxMenu;
    viewports->AppendCheckItem(ID_VIEW_MAXIMIZE, "1: &Maximize Current\tCtrl+Alt+1");
    viewports->AppendCheckItem(ID_VIEW_SPLIT, "2: &Split View\tCtrl+Alt+2");
    viewports->AppendCheckItem(ID_VIEW_QUAD, "4: &Quad View\tCtrl+Alt+4");

    wxMenu* render = new wxMenu;
    render->AppendCheckItem(ID_VIEW_BACKFACE_CULLING, "Backface C&ulling ");
    render->AppendCheckItem(ID_VIEW_WIREFRAME, "&Wireframe\tCtrl+Alt+W");
    render->AppendCheckItem(ID_VIEW_ADDITIVE_BLENDING, "&Additive Blending");
    render->AppendCheckItem(ID_VIEW_TEXTURE, "&Texture");
    render->Append(ID_VIEW_BACKGROUND_COLOR, "&Background Color");
    render->AppendCheckItem(ID_VIEW_OUTLINED_FACES, "&Outlined Faces");
    render->AppendCheckItem(ID_VIEW_SHOW_LIGHTS, "Show &Lights");
    render->AppendCheckItem(ID_VIEW_TWO_SIDED_LIGHTING, "T&wo Sided Lighting (OGL only)");
    render->AppendCheckItem(ID_VIEW_FLASHLIGHT, "&Flashlight");
    render->AppendCheckItem(ID_VIEW_STAT_GRAPH, "&Stat Graph Overlay\tCtrl+Alt+B");

    // The order matters: CreateDynamicMenu inserts the user cameras at position 2, which is
    // between Camera (1) and Viewports (2) as built here.
    wxMenu* view = new wxMenu;
    view->AppendSubMenu(axis, "Axis");
    view->AppendSubMenu(camera, "Camera");
    view->AppendSubMenu(viewports, "Viewports");
    view->AppendSubMenu(render, "Render State");
    return view;
}

void CMainFrame::BindView()
{
    // Each command gets a pair of handlers, one to carry it out and one to refresh its item's
    // state, both passing it to the active view.
    for (int id : VIEW_COMMANDS)
    {
        Bind(wxEVT_MENU, &CMainFrame::OnViewCommand, this, id);
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateViewCommand, this, id);
    }
    // User cameras come and go at run time, so the whole id range is bound once and new items need
    // no binding of their own.
    Bind(wxEVT_MENU, &CMainFrame::OnViewCommand, this, ID_USER_CAMERA_FIRST, ID_USER_CAMERA_LAST);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateViewCommand, this, ID_USER_CAMERA_FIRST, ID_USER_CAMERA_LAST);
    // Viewer items get no update handler here; their check marks can be set through the menu
    // surface's CheckItem.
    Bind(wxEVT_MENU, &CMainFrame::OnViewerMenu, this, ID_VIEWER_FIRST, ID_VIEWER_LAST);
    Bind(wxEVT_MENU, &CMainFrame::OnEditUserKeys, this, ID_EDIT_USER_KEYS);
    Bind(wxEVT_MENU, &CMainFrame::OnEditMovementSpeeds, this, ID_EDIT_MOVEMENT_SPEEDS);
}

void CMainFrame::OnViewCommand(wxCommandEvent& event)
{
    if (CTQGraphicsView* view = GetActiveGraphicsView())
    {
        view->OnViewCommand(event.GetId());
    }
}

// Without an active graphics view the event is left unanswered, so this handler changes neither
// the check mark nor the enabled state.
void CMainFrame::OnUpdateViewCommand(wxUpdateUIEvent& event)
{
    if (CTQGraphicsView* view = GetActiveGraphicsView())
    {
        view->OnUpdateViewCommand(event);
    }
}

void CMainFrame::OnViewerMenu(wxCommandEvent& event)
{
    if (CConnectionDoc* document = GetActiveConnectionDoc())
    {
        // The document counts its items from zero: ID_VIEWER_FIRST + 3 arrives as 3.
        document->OnViewerMenu(tqUint32(event.GetId() - ID_VIEWER_FIRST));
    }
}

void CMainFrame::OnEditUserKeys(wxCommandEvent&)
{
    CUserKeysDisplay dialog(this);
    // The dialog works on the frame's own key settings through this pointer, not on a copy; they
    // are written to the profile only after OK.
    dialog.m_userKeys = &m_userKeys;
    if (dialog.ShowModal() == wxID_OK)
    {
        m_userKeys.Save(m_profile);
    }
}

void CMainFrame::OnEditMovementSpeeds(wxCommandEvent&)
{
    CMovementDialog dialog(this);
    dialog.m_userKeys = &m_userKeys;
    if (dialog.ShowModal() == wxID_OK)
    {
        m_userKeys.Save(m_profile);
        // Saving alone would leave open views at their old speeds, so the new ones are handed on
        // at once.
        ApplyNavigationSpeeds();
    }
}

// The trackball speeds of the user keys become every view's, for the viewports it has and those a
// later layout makes. The zoom step is the stored zoom speed itself: a window's viewports start with
// a step of 10, and the stored default of 10 must keep it (a tenth of it made the wheel crawl after
// an unchanged Movement Speeds dialog).
void CMainFrame::ApplyNavigationSpeeds()
{
    tqGraphicsViewModel::NavigationSpeeds speeds;
    speeds.pan = m_userKeys.m_speedTrackPan;
    speeds.zoomStep = m_userKeys.m_speedTrackZoom;
    speeds.zoom = m_userKeys.m_speedTrackZoom;
    speeds.absolute = m_userKeys.m_speedIsAbsolute != 0;
    for (size_t page = 0; page < m_childNotebook->GetPageCount(); ++page)
    {
        CChildFrame* frame = dynamic_cast<CChildFrame*>(m_childNotebook->GetPage(page));
        CTQGraphicsView* view = frame != nullptr ? frame->GetGraphicsView() : nullptr;
        if (view == nullptr)
        {
            continue;
        }
        tqGraphicsViewModel& model = view->GetScene()->GetModel();
        // Stored in the model even when the view has no window yet, so that the speeds are there
        // for viewports made later. An existing window is updated directly below.
        model.m_navigationSpeeds = speeds;
        if (tqgWindow* window = view->GetScene()->GetWindow())
        {
            model.ApplyNavigationSpeeds(window);
        }
    }
}

// Adds an empty popup to the document menu bar and returns a surface for filling it. The caller
// owns the surface, while the popup belongs to the menus. The result is null when there is no bar
// or, for the user cameras, no View menu.
std::unique_ptr<tqMenuSurface> CMainFrame::CreateDynamicMenu(DynamicMenu which)
{
    wxMenuBar* bar = m_documentMenu;
    if (bar == nullptr)
    {
        return nullptr;
    }
    wxMenu* popup = new wxMenu;
    if (which == MENU_VIEWERS)
    {
        // Before the last two menus of the bar (Window and Help).
        const size_t count = bar->GetMenuCount();
        // With six menus the new one goes in at index 4, ahead of the last two. A bar with fewer
        // than two menus gets it at the end, since count - 2 would wrap around in an unsigned
        // type.
        bar->Insert(count >= 2 ? count - 2 : count, popup, "Viewe&rs");
        return std::make_unique<tqWxMenuSurface>(popup);
    }
    // Found by title, so renaming the View menu in the bar would make this fail. FindMenu ignores
    // the "&" when it compares.
    const int viewIndex = bar->FindMenu("&View");
    if (viewIndex == wxNOT_FOUND)
    {
        // No menu owns the popup yet on this path, so it has to be deleted here.
        delete popup;
        return nullptr;
    }
    wxMenu* view = bar->GetMenu(size_t(viewIndex));
    // Position 2 relies on the submenu order of CreateViewMenu.
    view->Insert(2, wxID_ANY, "&User Cameras", popup);
    return std::make_unique<tqWxMenuSurface>(popup);
}
