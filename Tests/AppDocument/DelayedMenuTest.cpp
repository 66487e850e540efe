// The viewers and user-cameras menus on a fake toolkit menu: ids from the server's viewer ids and the
// camera order, changes queued while a menu loop runs and replayed by the flush, check marks and the
// "*" rule, restored selections, and ids outside the menu's command range.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "App/Document/CConnectionDocHost.h"
#include "App/Document/CDelayedMenu.h"

namespace
{
// One row of the fake menu. Tests read the mark straight from checked, which only CheckItem
// changes after the row is appended.
struct FakeItem
{
    tqUint32 id;
    std::string text;
    bool checked;
};

// Holds a reference to a vector owned by MenuHost, so tests can inspect the rows while the menu
// under test owns the surface. The vector must outlive the surface, which is why each test
// declares the host before the menu.
class FakeMenu : public tqMenuSurface
{
public:
    explicit FakeMenu(std::vector<FakeItem>& items) : m_items(items) {}
    tqInt32 GetItemCount() const override { return tqInt32(m_items.size()); }
    void AppendItem(tqUint32 commandId, const std::string& text) override
    {
        // A new row starts unmarked, so a true mark seen later must come from a separate CheckItem
        // call made after the append.
        m_items.push_back({commandId, text, false});
    }
    void RemoveItemAt(tqInt32 position) override { m_items.erase(m_items.begin() + position); }
    std::string GetItemText(tqUint32 commandId) const override
    {
        for (const FakeItem& item : m_items)
        {
            if (item.id == commandId)
            {
                return item.text;
            }
        }
        // An unknown id gives the same result as a row with empty text.
        return "";
    }
    void CheckItem(tqUint32 commandId, tqBool checked) override
    {
        // An id with no row is ignored without any error, so a mark set before its row exists is
        // lost.
        for (FakeItem& item : m_items)
        {
            if (item.id == commandId)
            {
                item.checked = checked;
            }
        }
    }
    void RefreshMenuBar() override {}

    std::vector<FakeItem>& m_items;
};

class MenuHost : public CConnectionDocHost
{
public:
    void AppendConsole(int, const std::string&) override {}
    void SetStatusIdle() override {}
    void SetStatusConnecting(const char*, int) override {}
    void SetStatusConnected(const char*, int) override {}
    tqBool IsBarVisible(int) const override { return true; }
    tqBool IsFrameVisible() const override { return true; }
    tqBool IsInMenuLoop() const override { return m_inMenuLoop; }
    void RefreshStatBars() override {}
    void ResetStatBars() override {}
    void InvalidateViews() override {}
    void UpdateViews() override {}
    tqSocketMessageSink* GetSocketSink() override { return nullptr; }
    void MessageBox(const std::string&, const std::string&, MessageIcon) override {}
    void WakeIdleAfter(double) override {}
    // Each call wraps the same host vector in a new surface without clearing it. Anything other
    // than MENU_VIEWERS gets the cameras list.
    std::unique_ptr<tqMenuSurface> CreateDynamicMenu(DynamicMenu which) override
    {
        return std::make_unique<FakeMenu>(which == MENU_VIEWERS ? m_viewers : m_cameras);
    }

    // Tests flip this by hand. Clearing it replays nothing by itself; FlushPendingOperations must
    // still be called.
    bool m_inMenuLoop = false;
    std::vector<FakeItem> m_viewers;
    std::vector<FakeItem> m_cameras;
};

std::vector<tqUint32> ids(const std::vector<FakeItem>& items)
{
    std::vector<tqUint32> out;
    for (const FakeItem& item : items)
    {
        out.push_back(item.id);
    }
    return out;
}

// The client hands the callback a copy of the name that the callback owns.
void registerViewer(CPluginMenu& menu, const char* name, tqUint32 id)
{
    // The copy includes the terminator: "Shapes" has length 6, so 7 bytes are allocated and
    // copied.
    const size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    CPluginMenu::OnViewerRegisteredCallback(copy, id, &menu);
}
} // namespace

TEST(DelayedMenu, ViewersTakeTheirIdsAndWaitForTheMenuLoopToEnd)
{
    MenuHost host;
    CPluginMenu menu;
    menu.Build(host);
    registerViewer(menu, "Shapes", 0);
    registerViewer(menu, "Immediate", 1);
    host.m_inMenuLoop = true;
    registerViewer(menu, "Cameras", 2);
    EXPECT_EQ(ids(host.m_viewers), (std::vector<tqUint32>{400, 401}));
    menu.FlushPendingOperations(); // still inside the loop: nothing
    EXPECT_EQ(host.m_viewers.size(), 2u);
    host.m_inMenuLoop = false;
    menu.FlushPendingOperations();
    EXPECT_EQ(ids(host.m_viewers), (std::vector<tqUint32>{400, 401, 402}));
    EXPECT_EQ(host.m_viewers[2].text, "Cameras");
    // The replay must also empty the queue, or a later flush could append "Cameras" a second time.
    EXPECT_TRUE(menu.m_pendingOperations.empty());
    // This is the raw viewer id, not command id 400. Zero is a valid id here, so it cannot stand
    // for "none found".
    EXPECT_EQ(menu.m_shapesViewerId, 0u);
}

TEST(DelayedMenu, ViewerIdsOutsideTheCommandRangeAreNotShown)
{
    MenuHost host;
    CPluginMenu menu;
    menu.Build(host);
    // 400 + 33400 would be the first user-camera command, 400 + 101 is past the viewers' range.
    const tqUint32 outside[] = {101, 33400, 0xFFFFFFFFu, 0x80000000u};
    // The last two ids catch arithmetic mistakes: 400 + 0xFFFFFFFF wraps to 399 in 32 bits, and
    // 0x80000000 is negative when read as signed. Checking only the upper bound of the sum would
    // let 399 through.
    for (tqUint32 id : outside)
    {
        registerViewer(menu, "Far", id);
        CPluginMenu::OnViewerActiveCallback(id, &menu);
    }
    // 100 is the highest id that fits, giving command 400 + 100 = 500.
    registerViewer(menu, "Last", 100);
    EXPECT_EQ(ids(host.m_viewers), (std::vector<tqUint32>{500}));
    EXPECT_TRUE(menu.m_checkedIds.empty());
}

TEST(DelayedMenu, AStarredViewerIsNeverCheckedAndAStoredOneIsSelectedAgain)
{
    MenuHost host;
    CPluginMenu menu;
    menu.m_checkedIds = {3, 4}; // from the profile
    menu.Build(host);
    // Rows follow registration order, not id order, so viewer 4 is row 0 and viewer 3 is row 1.
    registerViewer(menu, "Debug*", 4);
    registerViewer(menu, "Contacts", 3);
    // Viewer 4 is both stored and explicitly activated, yet the star in its name must win over
    // both.
    CPluginMenu::OnViewerActiveCallback(4, &menu);
    ASSERT_EQ(host.m_viewers.size(), 2u);
    EXPECT_FALSE(host.m_viewers[0].checked); // "Debug*"
    EXPECT_TRUE(host.m_viewers[1].checked);  // selected again on registration
    EXPECT_GE(menu.FindCheckedId(0, 3), 0);
    // Deselecting has to clear the visible mark and the stored id together; FindCheckedId reports
    // a missing id as -1.
    menu.DeselectViewer(3);
    EXPECT_FALSE(host.m_viewers[1].checked);
    EXPECT_EQ(menu.FindCheckedId(0, 3), -1);
}

TEST(DelayedMenu, AStoredViewerRegisteredInAMenuLoopShowsItsMarkAfterTheFlush)
{
    MenuHost host;
    CPluginMenu menu;
    menu.m_checkedIds = {2};
    menu.Build(host);
    host.m_inMenuLoop = true;
    // The row does not exist until the flush, so the stored mark has to be applied after the
    // queued append.
    registerViewer(menu, "Cameras", 2);
    host.m_inMenuLoop = false;
    menu.FlushPendingOperations();
    ASSERT_EQ(host.m_viewers.size(), 1u);
    EXPECT_TRUE(host.m_viewers[0].checked);
}

TEST(DelayedMenu, CamerasAppendInOrderAndAreKeptThroughAMenuLoop)
{
    MenuHost host;
    CCameraMenu menu;
    menu.Build(host);
    // The name is a string literal, so this callback must not free it, unlike the viewer callback,
    // which owns its copy.
    CCameraMenu::OnCameraAddedCallback("one", &menu);
    CCameraMenu::OnCameraAddedCallback("two", &menu);
    host.m_inMenuLoop = true;
    CCameraMenu::OnCameraAddedCallback("three", &menu);
    host.m_inMenuLoop = false;
    menu.FlushPendingOperations();
    // Ids are 33800 plus the position, so the queued "three" continues at 33802.
    EXPECT_EQ(ids(host.m_cameras), (std::vector<tqUint32>{33800, 33801, 33802}));
    EXPECT_EQ(host.m_cameras[2].text, "three");
}

TEST(DelayedMenu, RemoveAllEmptiesTheMenuAndWaitsForAnOpenLoop)
{
    MenuHost host;
    CCameraMenu menu;
    menu.RemoveAllItems(); // not built: nothing
    menu.Build(host);
    // Only 32 of the 40 additions fit; the other 8 must be dropped instead of taking ids past the
    // range.
    for (int i = 0; i < 40; i++)
    {
        CCameraMenu::OnCameraAddedCallback("c", &menu);
    }
    EXPECT_EQ(host.m_cameras.size(), 32u); // 33800 to 33831
    host.m_inMenuLoop = true;
    menu.RemoveAllItems();
    EXPECT_EQ(host.m_cameras.size(), 32u);
    host.m_inMenuLoop = false;
    menu.FlushPendingOperations();
    EXPECT_TRUE(host.m_cameras.empty());
    // After the removal, numbering starts again at the first id and the formerly full menu accepts
    // items.
    CCameraMenu::OnCameraAddedCallback("again", &menu);
    EXPECT_EQ(ids(host.m_cameras), std::vector<tqUint32>{33800});
}

TEST(DelayedMenu, TheShapesViewerIsKnownWhateverTheCaseOfItsName)
{
    // The whole name must match: "Shape" and "Shapes2" rule out a prefix comparison in either
    // direction. Without a match the id stays 0xFFFFFFFF.
    const struct
    {
        const char* name;
        tqUint32 shapesId;
    } cases[] = {{"Shapes", 7},    {"shapes", 7},          {"SHAPES", 7},
                 {"sHaPeS", 7},    {"Shape", 0xFFFFFFFFu}, {"Shapes2", 0xFFFFFFFFu},
                 {"", 0xFFFFFFFFu}};
    for (const auto& row : cases)
    {
        // A fresh menu per row keeps an earlier match from carrying over. It is never built, so
        // the name must be recognised without a menu surface.
        CPluginMenu menu;
        registerViewer(menu, row.name, 7);
        EXPECT_EQ(menu.m_shapesViewerId, row.shapesId) << '"' << row.name << '"';
    }
}
