#pragma once
// The two popup menus that the server fills at run time: the viewers menu ("Viewe&rs") and the user
// cameras menu ("&User Cameras" in the View menu). The client reports viewers and cameras from the
// idle step's packet processing, which can run while a menu is open; a menu is not changed during its
// own menu loop, so changes made then are queued and replayed by the next flush outside it.
//
// A wxMenu stands behind tqMenuSurface, which the main frame provides (and the tests fake).

#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "Common/Base/tqBaseTypes.h"

class CConnectionDocHost;

// One popup wxMenu, addressed by command id (or position where the name says so).
class tqMenuSurface
{
public:
    virtual ~tqMenuSurface() = default;
    virtual tqInt32 GetItemCount() const = 0;
    virtual void AppendItem(tqUint32 commandId, const std::string& text) = 0;
    virtual void RemoveItemAt(tqInt32 position) = 0;
    // The item's text, "" when there is no item of that id.
    virtual std::string GetItemText(tqUint32 commandId) const = 0;
    virtual void CheckItem(tqUint32 commandId, tqBool checked) = 0;
    // The menu bar shows the changes.
    virtual void RefreshMenuBar() = 0;
};

class CDelayedMenu
{
public:
    enum PendingKind
    {
        PENDING_REMOVE_ALL = 1,
        PENDING_DESTROY_POPUP = 2,
        PENDING_APPEND = 3,
        PENDING_CHECK = 4,
        PENDING_UNCHECK = 5
    };
    struct PendingMenuOperation
    {
        tqUint32 kind;
        tqInt32 argument; // relative id or item index
        std::string text;
    };

    CDelayedMenu(tqUint32 firstId, tqUint32 lastId) : m_firstId(firstId), m_lastId(lastId) {}
    virtual ~CDelayedMenu() = default;

    // Makes the popup in the host's menu bar and registers the client callbacks.
    virtual void Build(CConnectionDocHost& frame) = 0;
    tqBool IsBuilt() const { return m_built; }

    // relativeId < 0 appends at the end (relative id = the item count).
    void AppendItem(const std::string& text, tqInt32 relativeId);
    void SetItemCheck(tqInt32 relativeId, tqBool checked);
    tqInt32 FindCheckedId(tqInt32 start, tqUint32 relativeId) const;
    void RemoveAllItems();
    void DestroyPopup();
    void FlushPendingOperations();

    // Whether a relative id gives a command id of this menu's range.
    tqBool IsInRange(tqInt64 relativeId) const
    {
        return relativeId >= 0 && m_firstId + relativeId <= m_lastId;
    }
    tqUint32 GetFirstId() const { return m_firstId; }
    tqInt32 GetItemCount() const { return m_popup != nullptr ? m_popup->GetItemCount() : 0; }

    std::vector<tqUint32> m_checkedIds;
    std::vector<PendingMenuOperation> m_pendingOperations;
    // Called whenever an item joins or leaves m_checkedIds through SetItemCheck.
    std::function<void()> m_onChecksChanged;

protected:
    // Takes the popup the frame made and shows it in the menu bar.
    void Attach(CConnectionDocHost& frame, std::unique_ptr<tqMenuSurface> popup);
    tqBool InMenuLoop() const;
    void AppendNow(const std::string& text, tqInt32 relativeId);

    CConnectionDocHost* m_frame = nullptr;
    std::unique_ptr<tqMenuSurface> m_popup;
    tqUint32 m_firstId;
    tqUint32 m_lastId;
    tqBool m_built = false; // the client's callbacks point here
};

// "Viewe&rs": one item per viewer the server registers, command 400 + the viewer's id, checked while
// the viewer runs. Only ids whose command lies in 400 to 500 are shown: another id from a server
// would reach other commands.
class CPluginMenu : public CDelayedMenu
{
public:
    CPluginMenu();
    ~CPluginMenu() override;
    void Build(CConnectionDocHost& frame) override;

    void SelectViewer(tqUint32 position);
    void DeselectViewer(tqUint32 position);
    tqBool IsChecked(tqUint32 position) const { return FindCheckedId(0, position) >= 0; }

    static void OnViewerRegisteredCallback(char* name, tqUint32 id, void* user);
    static void OnViewerActiveCallback(tqUint32 id, void* user);

    tqUint32 m_shapesViewerId = 0xFFFFFFFFu;
};

// "&User Cameras": one item per named camera the server sends, command 33800 + its list position.
class CCameraMenu : public CDelayedMenu
{
public:
    CCameraMenu();
    ~CCameraMenu() override;
    void Build(CConnectionDocHost& frame) override;

    static void OnCameraAddedCallback(const char* name, void* user);
};
