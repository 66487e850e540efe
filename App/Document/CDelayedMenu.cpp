/*
 * Fills the viewer and camera menus from client callbacks and keeps their check marks. Callbacks
 * go through AppendItem, which queues while a menu is open; FlushPendingOperations later replays
 * the queue in order. Checked ids are stored apart from the popup, so they outlast its items and
 * can precede them. Build must run before items can show, and the destructors unhook the callbacks
 * it registered.
 */
#include "App/Document/CDelayedMenu.h"

#include <memory>

#include <algorithm>

#include "App/Document/CConnectionDocHost.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Lumo/Client/tqLumoClient.h"

namespace
{
// Both ends are inclusive: relative id 100 gives viewer command 500 and is accepted, 101 is
// refused. The camera range holds 32 items.
const tqUint32 VIEWERS_FIRST_ID = 400;
const tqUint32 VIEWERS_LAST_ID = 500;
const tqUint32 CAMERAS_FIRST_ID = 33800;
const tqUint32 CAMERAS_LAST_ID = 33831;
} // namespace

std::unique_ptr<tqMenuSurface> CConnectionDocHost::CreateDynamicMenu(DynamicMenu)
{
    // A host without menus returns null; appends are then dropped, while checks are still
    // recorded.
    return nullptr;
}

void CDelayedMenu::Attach(CConnectionDocHost& frame, std::unique_ptr<tqMenuSurface> popup)
{
    m_frame = &frame;
    m_popup = std::move(popup);
    // Set even for a null popup, because Build registers the callbacks either way and the
    // destructor relies on this flag to clear them.
    m_built = true;
    if (m_popup != nullptr)
    {
        m_popup->RefreshMenuBar();
    }
}

tqBool CDelayedMenu::InMenuLoop() const
{
    return m_frame != nullptr && m_frame->IsInMenuLoop();
}

void CDelayedMenu::AppendItem(const std::string& text, tqInt32 relativeId)
{
    if (InMenuLoop())
    {
        // A negative id is queued unresolved, so its position is worked out from the item count at
        // replay.
        m_pendingOperations.push_back({PENDING_APPEND, relativeId, text});
        return;
    }
    AppendNow(text, relativeId);
}

void CDelayedMenu::AppendNow(const std::string& text, tqInt32 relativeId)
{
    if (m_popup == nullptr)
    {
        return;
    }
    // With 3 items present, -1 becomes 3, which is command 33803 in the camera menu. A 33rd camera
    // would get 32, out of range, and is dropped.
    const tqInt32 id = relativeId < 0 ? m_popup->GetItemCount() : relativeId;
    if (!IsInRange(id))
    {
        return;
    }
    m_popup->AppendItem(m_firstId + tqUint32(id), text);
    // A check made while the item was still queued shows once the item exists.
    if (FindCheckedId(0, tqUint32(id)) >= 0)
    {
        m_popup->CheckItem(m_firstId + tqUint32(id), true);
    }
    m_popup->RefreshMenuBar();
}

void CDelayedMenu::SetItemCheck(tqInt32 relativeId, tqBool checked)
{
    if (!IsInRange(relativeId))
    {
        return;
    }
    const tqUint32 commandId = m_firstId + tqUint32(relativeId);
    // An item with '*' in its text is kept unchecked, and the call leaves m_checkedIds as it was.
    if (m_popup != nullptr && m_popup->GetItemText(commandId).find('*') != std::string::npos)
    {
        m_popup->CheckItem(commandId, false);
        return;
    }
    if (m_popup != nullptr)
    {
        m_popup->CheckItem(commandId, checked);
    }
    const tqInt32 index = FindCheckedId(0, tqUint32(relativeId));
    // Already in the wanted state: stopping here keeps ids unique in the list and the change
    // callback silent.
    if (checked == (index >= 0))
    {
        return;
    }
    if (checked)
    {
        m_checkedIds.push_back(tqUint32(relativeId));
    }
    else
    {
        // The last id fills the gap, so order is not kept: removing 2 from {2, 5, 9} leaves {9,
        // 5}.
        m_checkedIds[size_t(index)] = m_checkedIds.back();
        m_checkedIds.pop_back();
    }
    if (m_onChecksChanged)
    {
        m_onChecksChanged();
    }
}

tqInt32 CDelayedMenu::FindCheckedId(tqInt32 start, tqUint32 relativeId) const
{
    for (size_t i = size_t(std::max(start, 0)); i < m_checkedIds.size(); i++)
    {
        if (m_checkedIds[i] == relativeId)
        {
            return tqInt32(i);
        }
    }
    return -1;
}

// m_checkedIds is left alone, so a viewer registered again under the same id comes back checked.
void CDelayedMenu::RemoveAllItems()
{
    if (!m_built || m_popup == nullptr)
    {
        return;
    }
    if (InMenuLoop())
    {
        m_pendingOperations.push_back({PENDING_REMOVE_ALL, 0, std::string()});
        return;
    }
    while (m_popup->GetItemCount() > 0)
    {
        m_popup->RemoveItemAt(0);
    }
    m_popup->RefreshMenuBar();
}

void CDelayedMenu::DestroyPopup()
{
    if (InMenuLoop())
    {
        m_pendingOperations.push_back({PENDING_DESTROY_POPUP, 0, std::string()});
        return;
    }
    // m_built stays true, since the client callbacks still point at this object; later appends
    // find no popup and return.
    m_popup.reset();
}

void CDelayedMenu::FlushPendingOperations()
{
    if (InMenuLoop())
    {
        return;
    }
    std::vector<PendingMenuOperation> operations;
    // Replaying from a local list lets the calls below queue again without changing the vector
    // being iterated.
    operations.swap(m_pendingOperations);
    for (const PendingMenuOperation& operation : operations)
    {
        switch (operation.kind)
        {
        case PENDING_REMOVE_ALL:
            RemoveAllItems();
            break;
        case PENDING_DESTROY_POPUP:
            DestroyPopup();
            break;
        case PENDING_APPEND:
            AppendNow(operation.text, operation.argument);
            break;
        case PENDING_CHECK:
            SetItemCheck(operation.argument, true);
            break;
        case PENDING_UNCHECK:
            SetItemCheck(operation.argument, false);
            break;
        default:
            break;
        }
    }
}

CPluginMenu::CPluginMenu() : CDelayedMenu(VIEWERS_FIRST_ID, VIEWERS_LAST_ID) {}

// The callbacks carry this pointer, so they must be cleared before the object goes away.
CPluginMenu::~CPluginMenu()
{
    if (IsBuilt())
    {
        tqLumoSetViewerRegisteredCallback(nullptr, nullptr);
        tqLumoSetViewerActiveCallback(nullptr, nullptr);
    }
}

void CPluginMenu::Build(CConnectionDocHost& frame)
{
    Attach(frame, frame.CreateDynamicMenu(CConnectionDocHost::MENU_VIEWERS));
    tqLumoSetViewerRegisteredCallback(&CPluginMenu::OnViewerRegisteredCallback, this);
    tqLumoSetViewerActiveCallback(&CPluginMenu::OnViewerActiveCallback, this);
}

void CPluginMenu::SelectViewer(tqUint32 position)
{
    // Checked before the client call too, so an id outside the menu's range never becomes a viewer
    // request.
    if (!IsInRange(position))
    {
        return;
    }
    SetItemCheck(tqInt32(position), true);
    tqLumoNetworkCreateViewer(position);
}

void CPluginMenu::DeselectViewer(tqUint32 position)
{
    if (!IsInRange(position))
    {
        return;
    }
    SetItemCheck(tqInt32(position), false);
    tqLumoNetworkDeleteViewer(position);
}

// Ownership is taken before any check, so the early return frees the name as well; it must have
// been allocated with new[].
void CPluginMenu::OnViewerRegisteredCallback(char* name, tqUint32 id, void* user)
{
    // The client hands over its copy of the name.
    const std::unique_ptr<char[]> owned(name);
    CPluginMenu* menu = static_cast<CPluginMenu*>(user);
    if (menu == nullptr || name == nullptr || !menu->IsInRange(id))
    {
        return;
    }
    if (tqCharString::strCasecmp(name, "Shapes") == 0)
    {
        menu->m_shapesViewerId = id;
    }
    const std::string text(name);
    menu->AppendItem(text, tqInt32(id));
    // The id was checked before this registration, for example before the items were removed, so
    // the viewer is requested again. Names with '*' are not restarted.
    if (menu->FindCheckedId(0, id) >= 0 && text.find('*') == std::string::npos)
    {
        menu->SetItemCheck(tqInt32(id), true);
        tqLumoNetworkCreateViewer(id);
    }
}

void CPluginMenu::OnViewerActiveCallback(tqUint32 id, void* user)
{
    CPluginMenu* menu = static_cast<CPluginMenu*>(user);
    if (menu != nullptr && menu->IsInRange(id))
    {
        // Only the mark changes; the client reports the viewer as active, so no create request is
        // sent.
        menu->SetItemCheck(tqInt32(id), true);
    }
}

CCameraMenu::CCameraMenu() : CDelayedMenu(CAMERAS_FIRST_ID, CAMERAS_LAST_ID) {}

CCameraMenu::~CCameraMenu()
{
    if (IsBuilt())
    {
        tqLumoSetCameraAddedCallback(nullptr, nullptr);
        tqLumoSetCameraUpdatedCallback(nullptr, nullptr);
    }
}

void CCameraMenu::Build(CConnectionDocHost& frame)
{
    Attach(frame, frame.CreateDynamicMenu(CConnectionDocHost::MENU_USER_CAMERAS));
    tqLumoSetCameraAddedCallback(&CCameraMenu::OnCameraAddedCallback, this);
    tqLumoSetCameraUpdatedCallback(nullptr, nullptr); // an updated record needs no menu change
}

void CCameraMenu::OnCameraAddedCallback(const char* name, void* user)
{
    CCameraMenu* menu = static_cast<CCameraMenu*>(user);
    if (menu != nullptr && name != nullptr)
    {
        // Cameras carry no id of their own, so -1 places each one at the end.
        menu->AppendItem(name, -1);
    }
}
