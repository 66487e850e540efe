// The statistics bars against the test debug server with its timers: "Perf Channel 0" plots the
// client's default group with the bars' settings, and the picture shows the scrolling lines.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "App/Support/tqGuiMenus.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoServerProgram.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif

namespace
{
class StatBar : public tqGuiTestFolder
{
protected:
    void startServer()
    {
        m_server = std::make_unique<tqLumoServerProgram>(
            LUMO_TEST_SERVER, std::vector<std::string>{"--port", "0", "--seconds", "170", "--stats",
                                                       "--frames", "100000", "--interval", "20"});
        ASSERT_TRUE(m_server->started());
        m_port = m_server->readPort();
        ASSERT_GT(m_port, 0);
    }

    void writeSettings(tqGuiSession& session, const std::string& more = std::string()) const
    {
        char text[512];
        std::snprintf(text, sizeof(text),
                      "LUMOREGISTRY 1\n[Software\\Tarqo\\TarqoLumoscope\\Connections]\n"
                      "\"LastGoodMachineName0\"=\"127.0.0.1\"\n\"LastGoodMachinePort0\"=dword:%08x\n",
                      m_port);
        tqWriteFile(session.hivePath(), text + more);
    }

    std::unique_ptr<tqLumoServerProgram> m_server;
    int m_port = 0;
};

// The statbar line of a bar: "statbar", id, channels, slot, lower, upper, decimals, captions, newest
// sample, the graph's screen rectangle and the shared pause.
const tqDumpLine* statBar(const tqGuiDump& dump, const char* id)
{
    return dump.find("statbar", id);
}
// Dumps until "Perf Channel 0" plots its three timers; the last dump.
tqGuiDump waitForTimers(tqGuiSession& session)
{
    return session.waitDump(
        [](const tqGuiDump& d)
        {
            const tqDumpLine* perf = statBar(d, "59602");
            return perf != nullptr && perf->size() == 15u && (*perf)[2] == "3" && std::stod((*perf)[9]) > 0.0;
        });
}

// Whether the bar's pane is shown with the bar's graph laid out inside it.
bool barShown(const tqGuiDump& dump, const char* id)
{
    const tqDumpLine* pane = dump.find("pane", id);
    const tqDumpLine* bar = statBar(dump, id);
    if (pane == nullptr || pane->size() < 9u || (*pane)[3] != "shown" || bar == nullptr || bar->size() != 15u)
    {
        return false;
    }
    // The graph's corner within the pane (a hidden bar's graph keeps a place of its own).
    const int px = std::stoi((*pane)[5]), py = std::stoi((*pane)[6]);
    const int gx = std::stoi((*bar)[10]), gy = std::stoi((*bar)[11]);
    return std::stoi((*pane)[7]) > 0 && std::stoi((*bar)[12]) > 0 && gx >= px && gy >= py &&
           gx < px + std::stoi((*pane)[7]) && gy < py + std::stoi((*pane)[8]);
}

// The columns a bar's graph has plotted; -1 without its line.
int plottedColumns(const tqGuiDump& dump, const char* id)
{
    const tqDumpLine* line = dump.find("statplot", id);
    return line != nullptr && line->size() == 3u ? std::stoi((*line)[2]) : -1;
}

// A right click at the middle of a bar's graph (the graph rectangle of its statbar line) or of a
// pane, then the keys once the pop-up menu is open to take them.
void popupKeys(tqGuiSession& session, int x, int y, std::vector<std::string> keys)
{
    EXPECT_TRUE(session.input({"mousemove", std::to_string(x), std::to_string(y), "click", "3"}));
    EXPECT_TRUE(session.waitDump([](const tqGuiDump& d) { return d.menuOpen(); }).menuOpen());
    keys.insert(keys.begin(), "key");
    EXPECT_TRUE(session.input(keys));
}
void graphPopupKeys(tqGuiSession& session, const tqDumpLine& bar, const std::vector<std::string>& keys)
{
    ASSERT_EQ(bar.size(), 15u);
    popupKeys(session, std::stoi(bar[10]) + std::stoi(bar[12]) / 2,
              std::stoi(bar[11]) + std::stoi(bar[13]) / 2, keys);
}
} // namespace

TEST_F(StatBar, PerfChannel0PlotsTheServersTimers)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session);
    ASSERT_TRUE(session.start({}));

    // Without stored settings: 0 to 33, no decimals, the captions of each kind.
    tqGuiDump dump = session.dump();
    const tqDumpLine* mem = statBar(dump, "59600");
    ASSERT_NE(mem, nullptr);
    ASSERT_EQ(mem->size(), 15u);
    EXPECT_EQ((*mem)[4], "0");
    EXPECT_EQ((*mem)[5], "33");
    EXPECT_EQ((*mem)[6], "0");
    EXPECT_EQ((*mem)[7], "Frames");
    EXPECT_EQ((*mem)[8], "x1/1024.0");
    const tqDumpLine* perf = statBar(dump, "59602");
    ASSERT_NE(perf, nullptr);
    EXPECT_EQ((*perf)[8], "x1.0");

    // The client's default group for channel 0 has three timers; they arrive frame by frame.
    dump = waitForTimers(session);
    perf = statBar(dump, "59602");
    ASSERT_NE(perf, nullptr);
    EXPECT_EQ((*perf)[2], "3");
    EXPECT_GT(std::stod((*perf)[9]), 0.0);
    // A picture of lines that have scrolled a while: two seconds of frames.
    session.waitDump([](const tqGuiDump& d) { return plottedColumns(d, "59602") >= 100; });
    EXPECT_TRUE(session.screenshot(m_folder + "/statbar.png"));
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(StatBar, PauseFromAMemoryBarPausesThePerformanceStatistics)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session);
    ASSERT_TRUE(session.start({}));
    waitForTimers(session);
    session.send("command\t59600"); // shows "Mem Used"
    tqGuiDump dump = session.waitDump([](const tqGuiDump& d) { return barShown(d, "59600"); });
    ASSERT_TRUE(barShown(dump, "59600"));
    const tqDumpLine* mem = statBar(dump, "59600");
    ASSERT_NE(mem, nullptr);
    ASSERT_EQ(mem->size(), 15u);
    EXPECT_EQ((*mem)[14], "0");
    const int x = std::stoi((*mem)[10]) + std::stoi((*mem)[12]) / 2;
    const int y = std::stoi((*mem)[11]) + std::stoi((*mem)[13]) / 2;
    ASSERT_GT(std::stoi((*mem)[12]), 0);
    EXPECT_TRUE(session.input({"mousemove", std::to_string(x), std::to_string(y), "click", "3"}));
    EXPECT_TRUE(session.waitDump([](const tqGuiDump& d) { return d.menuOpen(); }).menuOpen());
    EXPECT_TRUE(session.screenshot(m_folder + "/menu.png"));
    // "S&ave" is the first item, "&Pause" the second.
    EXPECT_TRUE(session.input({"key", "Down", "Down", "Return"}));
    dump = session.waitDump(
        [](const tqGuiDump& d)
        {
            const tqDumpLine* paused = statBar(d, "59600");
            return paused != nullptr && paused->size() == 15u && (*paused)[14] == "1";
        });
    mem = statBar(dump, "59600");
    ASSERT_NE(mem, nullptr);
    EXPECT_EQ((*mem)[14], "1");
    EXPECT_EQ(session.quit(), 0);
}

// Picks the item at that place (1 = "S&ave") from the graph menu of bar id, with the pointer and the
// keys.
static void pickGraphMenu(tqGuiSession& session, const char* id, int place)
{
    const tqGuiDump dump = session.dump();
    const tqDumpLine* bar = dump.find("statbar", id);
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> keys(size_t(place), "Down");
    keys.push_back("Return");
    graphPopupKeys(session, *bar, keys);
}

// Opens "S&ave" from the graph of bar id with the pointer and the keys.
void openSave(tqGuiSession& session, const char* id)
{
    pickGraphMenu(session, id, 1);
}

// Dumps until a dialog titled title is open; its dialog line, empty when none came.
tqDumpLine waitForDialog(tqGuiSession& session, const std::string& title)
{
    const tqGuiDump dump =
        session.waitDump([&](const tqGuiDump& d) { return d.find("dialog", title) != nullptr; });
    const tqDumpLine* line = dump.find("dialog", title);
    return line != nullptr ? *line : tqDumpLine();
}

TEST_F(StatBar, SavingTheCurrentFrameWritesTheFileAtOnce)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session,
                  "[Software\\Tarqo\\TarqoLumoscope\\SaveStatsOptions]\n\"UseRange\"=dword:00000000\n");
    ASSERT_TRUE(session.start({}));
    waitForTimers(session);
    openSave(session, "59602");
    ASSERT_FALSE(waitForDialog(session, "Save Stats to File").empty());
    EXPECT_TRUE(session.screenshot(m_folder + "/save.png"));
    const std::string path = m_folder + "/current.txt";
    session.send("answer\t5100\t59580=" + path);
    EXPECT_TRUE(tqWaitUntil([&] { return !tqReadFile(path).empty(); }));
    EXPECT_EQ(session.quit(), 0);
    EXPECT_NE(tqReadFile(session.hivePath()).find("\"UseRange\"=dword:00000000"), std::string::npos);
}

TEST_F(StatBar, ASaveToAnUnwritablePathReportsTheError)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session);
    ASSERT_TRUE(session.start({}));
    waitForTimers(session);
    openSave(session, "59602");
    ASSERT_FALSE(waitForDialog(session, "Save Stats to File").empty());
    const std::string path = m_folder + "/no-such-folder/next.txt";
    session.send("answer\t5100\t59580=" + path); // "Next :" 5 frames, the defaults
    const tqDumpLine box = waitForDialog(session, "Tarqo Stat Error");
    ASSERT_EQ(box.size(), 3u);
    EXPECT_EQ(box[2], "Error writing to file [" + path + "]. Stats not saved or saved incorrectly.");
    EXPECT_TRUE(session.screenshot(m_folder + "/error.png"));
    session.send("answer\t5100");
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(StatBar, TheSelectionDialogTicksTheEnabledGroupAndOkKeepsIt)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session);
    ASSERT_TRUE(session.start({}));
    waitForTimers(session);
    pickGraphMenu(session, "59602", 4); // "&Select"
    ASSERT_FALSE(waitForDialog(session, "Statistics").empty());
    EXPECT_TRUE(session.screenshot(m_folder + "/select.png"));
    session.send("answer\t5100");
    session.send("wait-idle");
    session.dump();
    EXPECT_EQ(session.quit(), 0);
    EXPECT_NE(tqReadFile(session.hivePath()).find("/Simulate;/Simulate/NarrowPhase;/Simulate/Integrate;"),
              std::string::npos);
}

TEST_F(StatBar, TheSelectionDialogIgnoresEnterAndEscapeAndOpensWhereItWasClosed)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session);
    ASSERT_TRUE(session.start({}));
    waitForTimers(session);
    tqGuiMenus menus(session);
    const auto openSelection = [&]
    {
        ASSERT_TRUE(menus.RightClickStatBar(59602));
        ASSERT_TRUE(menus.ChoosePopup(240)); // "&Select"
        ASSERT_FALSE(waitForDialog(session, "Statistics").empty());
    };
    // "dialogrect" of the dialog: x, y, width, height.
    const auto place = [](const tqGuiDump& dump)
    {
        const tqDumpLine* line = dump.find("dialogrect", "Statistics");
        return line != nullptr && line->size() == 6
                   ? (*line)[2] + " " + (*line)[3] + " " + (*line)[4] + " " + (*line)[5]
                   : std::string("none");
    };
    openSelection();
    const std::vector<std::string> dialog = {"search", "--sync", "--name", "^Statistics$"};
    std::vector<std::string> focus = dialog;
    focus.insert(focus.end(), {"windowfocus", "--sync"});
    ASSERT_EQ(session.xdotool(focus), 0);
    EXPECT_EQ(session.xdotool({"key", "Return"}), 0);
    EXPECT_EQ(session.xdotool({"key", "Escape"}), 0);
    EXPECT_EQ(session.xdotool({"key", "KP_Enter"}), 0);
    // Moved and sized after the keys: once the dump shows the new place, the keys were handled, and
    // the dialog is still open.
    std::vector<std::string> move = dialog;
    move.insert(move.end(), {"windowmove", "%1", "140", "120", "windowsize", "%1", "520", "460"});
    EXPECT_EQ(session.xdotool(move), 0);
    tqGuiDump dump = session.waitDump([&](const tqGuiDump& d) { return place(d) == "140 120 520 460"; });
    EXPECT_EQ(place(dump), "140 120 520 460");
    EXPECT_TRUE(session.screenshot(m_folder + "/selection-moved.png"));
    session.send("answer\t5101");
    dump = session.waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    ASSERT_EQ(dump.find("dialog"), nullptr);

    // Opened again where it was closed.
    openSelection();
    EXPECT_EQ(place(session.dump()), "140 120 520 460");
    session.send("answer\t5101");
    session.waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(StatBar, OptionsSetTheRangeWithItsDecimals)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session);
    ASSERT_TRUE(session.start({}));
    waitForTimers(session);
    pickGraphMenu(session, "59602", 5); // "&Options"
    ASSERT_FALSE(waitForDialog(session, "Stat View Options").empty());
    EXPECT_TRUE(session.screenshot(m_folder + "/options.png"));
    session.send("answer\t5100\t59542=1.5\t59544=1000");
    const tqGuiDump dump = session.waitDump(
        [](const tqGuiDump& d)
        {
            const tqDumpLine* set = d.find("statbar", "59602");
            return d.find("dialog") == nullptr && set != nullptr && set->size() > 5 && (*set)[5] == "1.5";
        });
    const tqDumpLine* bar = dump.find("statbar", "59602");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ((*bar)[5], "1.5");
    EXPECT_EQ((*bar)[6], "2");
    EXPECT_EQ((*bar)[8], "x1000.0");
    EXPECT_TRUE(session.screenshot(m_folder + "/after.png"));
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(StatBar, TheLegendShowsTheThreeTimersAndUnassignedRows)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session);
    ASSERT_TRUE(session.start({}));
    waitForTimers(session);
    pickGraphMenu(session, "59602", 3); // "&Legend"
    ASSERT_FALSE(waitForDialog(session, "Statistics Legend").empty());
    EXPECT_TRUE(session.screenshot(m_folder + "/legend.png"));
    const tqGuiDump legend = session.dump();
    const char* const names[] = {"/Simulate", "/Simulate/NarrowPhase", "/Simulate/Integrate"};
    for (int row = 0; row < 16; ++row)
    {
        const tqDumpLine* field = legend.find("field", std::to_string(59549 + row));
        ASSERT_NE(field, nullptr) << row;
        ASSERT_EQ(field->size(), 3u) << row;
        EXPECT_EQ((*field)[2], row < 3 ? names[row] : "Unassigned") << row;
    }
    session.send("answer\t5100");
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(StatBar, AStoredGroupReplacesTheDefaultsOnConnecting)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session,
                  "[Software\\Tarqo\\TarqoLumoscope\\PerfStatBar0]\n\"EnabledStats\"=\";;/Simulate;\"\n"
                  "\"EnabledStatColors\"=hex:ff,ff,ff,00\n");
    ASSERT_TRUE(session.start({}));
    const tqGuiDump dump = session.waitDump(
        [](const tqGuiDump& d)
        {
            const tqDumpLine* plotted = d.find("statbar", "59602");
            return plotted != nullptr && plotted->size() == 15u && std::stod((*plotted)[9]) > 0.0;
        });
    const tqDumpLine* bar = dump.find("statbar", "59602");
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(std::stod((*bar)[9]), 0.0);
    EXPECT_EQ((*bar)[2], "1"); // one channel: the stored "/Simulate" alone
    EXPECT_EQ(session.quit(), 0);
    EXPECT_NE(tqReadFile(session.hivePath()).find("\"EnabledStats\"=\"/Simulate;\""), std::string::npos);
}

TEST_F(StatBar, ClearStartsThePlotAfresh)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session);
    ASSERT_TRUE(session.start({}));
    waitForTimers(session);
    // Until the lines cross most of the graph.
    const auto widthOf = [](const tqGuiDump& d)
    {
        const tqDumpLine* graph = d.find("statbar", "59602");
        return graph != nullptr && graph->size() == 15u ? std::stoi((*graph)[12]) : 0;
    };
    const tqGuiDump before = session.waitDump(
        [&](const tqGuiDump& d) { return widthOf(d) > 0 && plottedColumns(d, "59602") > widthOf(d) / 2; });
    const int full = plottedColumns(before, "59602");
    const tqDumpLine* bar = before.find("statbar", "59602");
    ASSERT_NE(bar, nullptr);
    const int width = widthOf(before);
    EXPECT_GT(full, width / 2);
    EXPECT_TRUE(session.screenshot(m_folder + "/before.png"));
    pickGraphMenu(session, "59602", 6); // "&Clear"
    session.send("wait-idle");
    const tqGuiDump after = session.dump();
    // Only what came since: a few frames at one step each.
    EXPECT_LT(plottedColumns(after, "59602"), full / 2);
    EXPECT_GE(plottedColumns(after, "59602"), 0);
    EXPECT_TRUE(session.screenshot(m_folder + "/cleared.png"));
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(StatBar, TheHelpCommandShowsTheStatisticsHelp)
{
    tqGuiSession session(m_folder + "/run");
    ASSERT_TRUE(session.start({}));
    // From the Help menu, by its keys.
    session.send("wait-idle");
    session.dump();
    EXPECT_TRUE(session.input({"key", "alt+h"}));
    EXPECT_TRUE(session.waitDump([](const tqGuiDump& d) { return d.menuOpen(); }).menuOpen());
    // Two items share the mnemonic: the first press selects "&About The Lumoscope...", the second
    // "&About the Statistics view", and Return chooses it.
    EXPECT_TRUE(session.input({"key", "a"}));
    EXPECT_TRUE(session.input({"key", "a"}));
    EXPECT_TRUE(session.input({"key", "Return"}));
    ASSERT_FALSE(waitForDialog(session, "Statistics View Help").empty());
    EXPECT_TRUE(session.screenshot(m_folder + "/help.png"));
    const tqGuiDump dump = session.dump();
    const tqDumpLine* text = dump.find("field", "59610");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->size(), 3u);
    EXPECT_EQ((*text)[2].substr(0, 70),
              "The Statistics window contains a tree view displaying all the stat tra");
    session.send("answer\t5100");
    EXPECT_EQ(session.quit(), 0);
}

// The text bar's dump line, once ok holds for it; the last one seen otherwise.
static tqDumpLine waitForStatText(tqGuiSession& session, const std::function<bool(const tqDumpLine&)>& ok)
{
    tqDumpLine line;
    session.waitDump(
        [&](const tqGuiDump& d)
        {
            const tqDumpLine* found = d.find("stattext");
            line = found != nullptr ? *found : line;
            return found != nullptr && line.size() == 9u && ok(line);
        });
    return line;
}

// The text bar's fields: background, paused look, cursor node, selection from and to, the report,
// what the control shows, the font.
enum
{
    TEXT_BACKGROUND = 1,
    TEXT_PAUSED = 2,
    TEXT_CURSOR = 3,
    TEXT_FROM = 4,
    TEXT_TO = 5,
    TEXT_REPORT = 6,
    TEXT_VIEW = 7,
    TEXT_FONT = 8
};

// The report's line that holds the cursor: the one starting with '>'.
static std::string cursorLine(const tqDumpLine& text)
{
    const std::string& report = text[TEXT_REPORT];
    for (size_t start = 0; start < report.size();)
    {
        size_t end = report.find("\\r\\n", start);
        end = end == std::string::npos ? report.size() : end;
        if (report[start] == '>')
        {
            return report.substr(start, end - start);
        }
        start = end + 4;
    }
    return std::string();
}

// The middle of the text bar's text.
static std::vector<int> statTextMiddle(tqGuiSession& session)
{
    const tqGuiDump dump = session.dump();
    const tqDumpLine* pane = dump.find("pane", "59617");
    if (pane == nullptr || pane->size() < 9u)
    {
        ADD_FAILURE() << "no Perf Stats Summary";
        return {0, 0};
    }
    return {std::stoi((*pane)[5]) + std::stoi((*pane)[7]) / 2,
            std::stoi((*pane)[6]) + std::stoi((*pane)[8]) / 2};
}

// Clicks into the text bar's text, so that its keys go there.
static void focusStatText(tqGuiSession& session)
{
    const std::vector<int> at = statTextMiddle(session);
    EXPECT_TRUE(session.input({"mousemove", std::to_string(at[0]), std::to_string(at[1]), "click", "1"}));
}

// The text bar's own menu, and the keys once it is open.
static void statTextPopupKeys(tqGuiSession& session, const std::vector<std::string>& keys)
{
    const std::vector<int> at = statTextMiddle(session);
    popupKeys(session, at[0], at[1], keys);
}

// Chooses "&Save" from the text bar's own menu and waits for its file dialog.
static void openStatTextSave(tqGuiSession& session)
{
    focusStatText(session);
    statTextPopupKeys(session, {"Down", "Return"});
    ASSERT_FALSE(waitForDialog(session, "Save Stats to File").empty());
}

TEST_F(StatBar, TheTextBarShowsTheTimersWithACursorThatTheKeysMove)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session);
    ASSERT_TRUE(session.start({}));
    tqDumpLine text = waitForStatText(session, [](const tqDumpLine& l)
                                      { return l[TEXT_REPORT].find("Simulate") != std::string::npos; });
    ASSERT_EQ(text.size(), 9u);
    EXPECT_EQ(text[TEXT_BACKGROUND], "0xFAFAFA");
    EXPECT_EQ(text[TEXT_FONT], "DejaVu Sans Mono");
    EXPECT_NE(text[TEXT_REPORT].find("\\r\\n"), std::string::npos);
    const std::string first = text[TEXT_CURSOR];
    EXPECT_FALSE(first.empty());
    EXPECT_NE(cursorLine(text).find(first), std::string::npos);
    EXPECT_TRUE(session.screenshot(m_folder + "/text.png"));

    focusStatText(session);
    EXPECT_EQ(session.xdotool({"key", "Right"}), 0);
    text = waitForStatText(session, [](const tqDumpLine& l)
                           { return cursorLine(l).find("\xA6") != std::string::npos; });
    ASSERT_EQ(text.size(), 9u);
    // The open mark, in the control as U+00A6.
    EXPECT_EQ(cursorLine(text).substr(0, 2), ">\xA6") << text[TEXT_REPORT];
    EXPECT_NE(text[TEXT_VIEW].find(">\xC2\xA6" + first), std::string::npos);
    EXPECT_EQ(session.xdotool({"key", "Down"}), 0);
    text = waitForStatText(session, [&](const tqDumpLine& l) { return l[TEXT_CURSOR] != first; });
    EXPECT_NE(text[TEXT_CURSOR], first);
    EXPECT_NE(cursorLine(text).find(text[TEXT_CURSOR]), std::string::npos);
    EXPECT_TRUE(session.screenshot(m_folder + "/moved.png"));
    EXPECT_EQ(session.quit(), 0);
}

// What the program's display holds on its clipboard; bounded, as the owner of the selection answers.
static std::string clipboardText(const tqGuiSession& session)
{
    std::string text;
    if (FILE* clip =
            ::popen(("timeout 10 xclip -o -selection clipboard -display " + session.display()).c_str(), "r"))
    {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof(buffer), clip)) > 0)
        {
            text.append(buffer, n);
        }
        ::pclose(clip);
    }
    return text;
}

TEST_F(StatBar, TheTextBarPausesAndCopies)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session);
    ASSERT_TRUE(session.start({}));
    tqDumpLine text = waitForStatText(session, [](const tqDumpLine& l)
                                      { return l[TEXT_REPORT].find("Simulate") != std::string::npos; });
    ASSERT_EQ(text.size(), 9u);

    // "&Pause" from the text's own menu: light blue, and every bar sees the pause.
    focusStatText(session);
    const std::vector<int> at = statTextMiddle(session);
    EXPECT_TRUE(session.input({"mousemove", std::to_string(at[0]), std::to_string(at[1]), "click", "3"}));
    EXPECT_TRUE(session.waitDump([](const tqGuiDump& d) { return d.menuOpen(); }).menuOpen());
    EXPECT_TRUE(session.screenshot(m_folder + "/textmenu.png"));
    EXPECT_TRUE(session.input({"key", "Down", "Down", "Return"}));
    text = waitForStatText(session, [](const tqDumpLine& l) { return l[TEXT_BACKGROUND] == "0xFAC8C8"; });
    EXPECT_EQ(text[TEXT_BACKGROUND], "0xFAC8C8");
    EXPECT_EQ(text[TEXT_PAUSED], "1");
    EXPECT_EQ((*session.dump().find("statbar", "59602"))[14], "1");
    EXPECT_TRUE(session.screenshot(m_folder + "/paused.png"));

    // Control+A selects the whole text, Control+C puts it on the clipboard.
    focusStatText(session);
    EXPECT_EQ(session.xdotool({"key", "ctrl+a"}), 0);
    text = waitForStatText(session, [](const tqDumpLine& l) { return l[TEXT_TO] != "0"; });
    EXPECT_EQ(text[TEXT_FROM], "0");
    EXPECT_GT(std::stoi(text[TEXT_TO]), 100);
    EXPECT_TRUE(session.input({"key", "ctrl+c"}));
    std::string copied;
    tqWaitUntil([&] { return (copied = clipboardText(session)).find("Simulate") != std::string::npos; });
    EXPECT_NE(copied.find("Simulate"), std::string::npos) << copied;

    // "&Copy All" from the menu, after the clipboard was given something else.
    if (FILE* clip = ::popen(("xclip -i -selection clipboard -display " + session.display()).c_str(), "w"))
    {
        std::fputs("other", clip);
        ::pclose(clip);
    }
    ASSERT_EQ(clipboardText(session), "other");
    popupKeys(session, at[0], at[1], {"Down", "Down", "Down", "Return"});
    tqWaitUntil([&] { return (copied = clipboardText(session)).find("Timer Name") != std::string::npos; });
    EXPECT_NE(copied.find("Timer Name"), std::string::npos) << copied;
    EXPECT_NE(copied.find("Simulate"), std::string::npos) << copied;
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(StatBar, TheTextBarRecordsInLightRedAndWritesTheNextFrames)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session);
    ASSERT_TRUE(session.start({}));
    ASSERT_EQ(waitForStatText(session, [](const tqDumpLine& l)
                              { return l[TEXT_REPORT].find("Simulate") != std::string::npos; })
                  .size(),
              9u);
    openStatTextSave(session);
    if (HasFatalFailure())
    {
        return;
    }
    // "Next :" 150 frames: three seconds of the server's frames.
    const std::string path = m_folder + "/next.txt";
    session.send("answer\t5100\t59580=" + path + "\t59616=150");
    tqDumpLine text =
        waitForStatText(session, [](const tqDumpLine& l) { return l[TEXT_BACKGROUND] == "0xC8C8FA"; });
    EXPECT_EQ(text[TEXT_BACKGROUND], "0xC8C8FA");
    EXPECT_TRUE(session.screenshot(m_folder + "/recording.png"));
    text = waitForStatText(session, [](const tqDumpLine& l) { return l[TEXT_BACKGROUND] == "0xFAFAFA"; });
    EXPECT_EQ(text[TEXT_BACKGROUND], "0xFAFAFA");
    EXPECT_FALSE(tqReadFile(path).empty());
    EXPECT_EQ(session.quit(), 0);
    EXPECT_NE(tqReadFile(session.hivePath()).find("\"NumFrames\"=dword:00000096"), std::string::npos);
}

TEST_F(StatBar, MemUsedPlotsTheMemoryRecordsTickedInTheSelectionDialog)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session);
    ASSERT_TRUE(session.start({}));
    waitForTimers(session);
    session.send("command\t59600"); // shows "Mem Used"
    ASSERT_TRUE(barShown(session.waitDump([](const tqGuiDump& d) { return barShown(d, "59600"); }), "59600"));
    pickGraphMenu(session, "59600", 4); // "&Select"
    ASSERT_FALSE(waitForDialog(session, "Statistics").empty());
    // The records' tree under its root, ticked by the client's default group for the channel: "World"
    // and the three records below it.
    EXPECT_TRUE(session.screenshot(m_folder + "/memselect.png"));
    session.send("answer\t5100");
    const tqGuiDump dump = session.waitDump(
        [](const tqGuiDump& d)
        {
            const tqDumpLine* plotted = statBar(d, "59600");
            return d.find("dialog") == nullptr && plotted != nullptr && plotted->size() == 15u &&
                   (*plotted)[2] == "4" && std::stod((*plotted)[9]) > 0.0;
        });
    const tqDumpLine* mem = statBar(dump, "59600");
    ASSERT_NE(mem, nullptr);
    ASSERT_EQ(mem->size(), 15u);
    EXPECT_EQ((*mem)[2], "4");
    EXPECT_EQ(dump.find("dialog"), nullptr);
    // Channel 0 is "World": the bytes used of its records (100 + 40 + 300 + 20 + 64 + 10), in kilobytes.
    EXPECT_NEAR(std::stod((*mem)[9]), 534.0 / 1024.0, 1e-4);
    EXPECT_TRUE(session.screenshot(m_folder + "/memused.png"));
    EXPECT_EQ(session.quit(), 0);
    EXPECT_NE(tqReadFile(session.hivePath())
                  .find("\"EnabledStats\"=\"/World;/World/Active;/World/Inactive;/World/Fixed;\""),
              std::string::npos);
}

TEST_F(StatBar, TheTextBarReportsAFailedSaveOnceTheClientIsDone)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session);
    ASSERT_TRUE(session.start({}));
    ASSERT_EQ(waitForStatText(session, [](const tqDumpLine& l)
                              { return l[TEXT_REPORT].find("Simulate") != std::string::npos; })
                  .size(),
              9u);
    openStatTextSave(session);
    if (HasFatalFailure())
    {
        return;
    }
    const std::string path = m_folder + "/no-such-folder/text.txt";
    session.send("answer\t5100\t59580=" + path);
    const tqDumpLine box = waitForDialog(session, "Tarqo Stat Error");
    ASSERT_EQ(box.size(), 3u);
    EXPECT_EQ(box[2], "Error writing to file [" + path + "]. Stats not saved or saved incorrectly.");
    session.send("answer\t5100");
    const tqDumpLine text =
        waitForStatText(session, [](const tqDumpLine& l) { return l[TEXT_BACKGROUND] == "0xFAFAFA"; });
    EXPECT_EQ(text[TEXT_BACKGROUND], "0xFAFAFA");
    EXPECT_EQ(session.quit(), 0);
}

// The selection dialog's row whose text starts with name: text, check box, selected, caret, screen
// rectangle; empty when there is none.
static tqDumpLine statRow(const tqGuiDump& dump, const std::string& name)
{
    for (const tqDumpLine& row : dump.all("treeitem"))
    {
        if (row.size() == 10u && row[2].rfind(name, 0) == 0)
        {
            return row;
        }
    }
    return tqDumpLine();
}

// The names of the selected rows and of the caret's, "Simulate NarrowPhase > NarrowPhase".
static std::string statSelection(const tqGuiDump& dump)
{
    std::string selected, caret;
    for (const tqDumpLine& row : dump.all("treeitem"))
    {
        const std::string name = row.size() == 10u ? row[2].substr(0, row[2].find(' ')) : std::string();
        selected += row.size() == 10u && row[4] == "1" ? (selected.empty() ? "" : " ") + name : "";
        caret = row.size() == 10u && row[5] == "1" ? name : caret;
    }
    return selected + " > " + caret;
}

TEST_F(StatBar, SeveralTimersAreSelectedWithThePointerAndTheKeysAndAPickedColourGoesToTheCaretsTimer)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session);
    ASSERT_TRUE(session.start({}));
    waitForTimers(session);
    pickGraphMenu(session, "59602", 4); // "&Select"
    ASSERT_FALSE(waitForDialog(session, "Statistics").empty());
    // The dialog takes the keyboard, as a window manager gives it to a dialog that opens.
    ASSERT_EQ(session.xdotool({"search", "--sync", "--name", "^Statistics$", "windowfocus", "--sync"}), 0);
    const auto click = [&](const std::string& name, const std::vector<std::string>& modifiers)
    {
        // Shown once its parent is open.
        const auto shown = [&](const tqGuiDump& d)
        {
            const tqDumpLine row = statRow(d, name);
            return !row.empty() && std::stoi(row[8]) > 0;
        };
        const tqDumpLine row = statRow(session.waitDump(shown), name);
        ASSERT_FALSE(row.empty()) << name;
        ASSERT_GT(std::stoi(row[8]), 0) << name << " is not shown";
        std::vector<std::string> words = {"mousemove",
                                          std::to_string(std::stoi(row[6]) + std::stoi(row[8]) / 2),
                                          std::to_string(std::stoi(row[7]) + std::stoi(row[9]) / 2)};
        for (const std::string& modifier : modifiers)
        {
            words.insert(words.end(), {"keydown", modifier});
        }
        words.insert(words.end(), {"click", "1"});
        for (const std::string& modifier : modifiers)
        {
            words.insert(words.end(), {"keyup", modifier});
        }
        EXPECT_TRUE(session.input(words));
    };
    const auto waitForSelection = [&](const std::string& selection)
    { return session.waitDump([&](const tqGuiDump& d) { return statSelection(d) == selection; }); };

    // A click selects "Simulate"; the keypad's + opens it.
    click("Simulate", {});
    tqGuiDump dump = waitForSelection("Simulate > Simulate");
    EXPECT_EQ(statSelection(dump), "Simulate > Simulate");
    ASSERT_NE(dump.find("field", "59538"), nullptr);
    EXPECT_EQ(dump.find("field", "59538")->at(2), "#28FF28"); // the picker: the timer's colour in the graph
    EXPECT_TRUE(session.input({"key", "KP_Add"}));
    // A Control-click adds "Integrate": two rows selected, the caret and the picker on the second.
    click("Integrate", {"ctrl"});
    dump = waitForSelection("Simulate Integrate > Integrate");
    ASSERT_EQ(statSelection(dump), "Simulate Integrate > Integrate");
    EXPECT_EQ(dump.find("field", "59538")->at(2), "#2828FF");
    EXPECT_TRUE(session.screenshot(m_folder + "/two-selected.png"));
    // Shift with the up arrow selects from "Integrate" up to "NarrowPhase", the caret's new row.
    EXPECT_TRUE(session.input({"key", "shift+Up"}));
    dump = waitForSelection("NarrowPhase Integrate > NarrowPhase");
    ASSERT_EQ(statSelection(dump), "NarrowPhase Integrate > NarrowPhase");
    EXPECT_EQ(dump.find("field", "59538")->at(2), "#FF2828");
    EXPECT_EQ(statRow(dump, "NarrowPhase")[3], "1"); // selecting ticks nothing
    EXPECT_EQ(statRow(dump, "Solve")[3], "0");
    EXPECT_TRUE(session.screenshot(m_folder + "/range-selected.png"));

    // A picked colour is the caret's timer's alone; OK keeps the three ticked timers.
    session.send("fill\t59538=#102030");
    session.send("answer\t5100");
    session.waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    EXPECT_EQ(session.quit(), 0);
    const std::string hive = tqReadFile(session.hivePath());
    EXPECT_NE(hive.find("\"EnabledStats\"=\"/Simulate;/Simulate/NarrowPhase;/Simulate/Integrate;\""),
              std::string::npos)
        << hive;
    EXPECT_NE(hive.find("\"EnabledStatColors\"=hex:28,ff,28,00,10,20,30,00,28,28,ff,00"), std::string::npos)
        << hive;
}
