// The statistics bars against the test debug server with its timers: "Perf Channel 0" plots the
// client's default group with the bars' settings, and the picture shows the scrolling lines.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiIds.h"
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

// The statbar line of a bar.
tqDumpStatBar statBar(const tqGuiDump& dump, int id)
{
    return tqDumpStatBar::find(dump, id);
}
// Dumps until "Perf Channel 0" plots its three timers; the last dump.
tqGuiDump waitForTimers(tqGuiSession& session)
{
    return session.waitDump(
        [](const tqGuiDump& d)
        {
            const tqDumpStatBar perf = statBar(d, ID_VIEW_PERF_CHANNEL_0);
            return perf.complete() && perf.channels() == "3" && std::stod(perf.newestSample()) > 0.0;
        });
}

// Whether the bar's pane is shown with the bar's graph laid out inside it.
bool barShown(const tqGuiDump& dump, int id)
{
    const tqDumpPane pane = tqDumpPane::find(dump, id);
    const tqDumpStatBar bar = statBar(dump, id);
    if (!pane.complete() || pane.shown() != "shown" || !bar.complete())
    {
        return false;
    }
    // The graph's corner within the pane (a hidden bar's graph keeps a place of its own).
    const tqScreenRect place = pane.rect();
    const tqScreenRect graph = bar.graph();
    return place.width > 0 && graph.width > 0 && graph.x >= place.x && graph.y >= place.y &&
           graph.x < place.x + place.width && graph.y < place.y + place.height;
}

// The columns a bar's graph has plotted; -1 without its line.
int plottedColumns(const tqGuiDump& dump, int id)
{
    const tqDumpStatPlot line = tqDumpStatPlot::find(dump, id);
    return line.complete() ? std::stoi(line.columns()) : -1;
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
void graphPopupKeys(tqGuiSession& session, const tqDumpStatBar& bar, const std::vector<std::string>& keys)
{
    ASSERT_TRUE(bar.complete());
    const tqScreenRect graph = bar.graph();
    popupKeys(session, graph.x + graph.width / 2, graph.y + graph.height / 2, keys);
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
    const tqDumpStatBar mem = statBar(dump, ID_VIEW_MEM_USED);
    ASSERT_TRUE(mem.found());
    ASSERT_TRUE(mem.complete());
    EXPECT_EQ(mem.lower(), "0");
    EXPECT_EQ(mem.upper(), "33");
    EXPECT_EQ(mem.decimals(), "0");
    EXPECT_EQ(mem.xUnits(), "Frames");
    EXPECT_EQ(mem.yUnits(), "x1/1024.0");
    tqDumpStatBar perf = statBar(dump, ID_VIEW_PERF_CHANNEL_0);
    ASSERT_TRUE(perf.found());
    EXPECT_EQ(perf.yUnits(), "x1.0");

    // The client's default group for channel 0 has three timers; they arrive frame by frame.
    dump = waitForTimers(session);
    perf = statBar(dump, ID_VIEW_PERF_CHANNEL_0);
    ASSERT_TRUE(perf.found());
    EXPECT_EQ(perf.channels(), "3");
    EXPECT_GT(std::stod(perf.newestSample()), 0.0);
    // A picture of lines that have scrolled a while: two seconds of frames.
    session.waitDump([](const tqGuiDump& d) { return plottedColumns(d, ID_VIEW_PERF_CHANNEL_0) >= 100; });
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
    session.send(tqGuiCommand(ID_VIEW_MEM_USED)); // shows "Mem Used"
    tqGuiDump dump = session.waitDump([](const tqGuiDump& d) { return barShown(d, ID_VIEW_MEM_USED); });
    ASSERT_TRUE(barShown(dump, ID_VIEW_MEM_USED));
    tqDumpStatBar mem = statBar(dump, ID_VIEW_MEM_USED);
    ASSERT_TRUE(mem.found());
    ASSERT_TRUE(mem.complete());
    EXPECT_EQ(mem.paused(), "0");
    const tqScreenRect graph = mem.graph();
    const int x = graph.x + graph.width / 2;
    const int y = graph.y + graph.height / 2;
    ASSERT_GT(graph.width, 0);
    EXPECT_TRUE(session.input({"mousemove", std::to_string(x), std::to_string(y), "click", "3"}));
    EXPECT_TRUE(session.waitDump([](const tqGuiDump& d) { return d.menuOpen(); }).menuOpen());
    EXPECT_TRUE(session.screenshot(m_folder + "/menu.png"));
    // "S&ave" is the first item, "&Pause" the second.
    EXPECT_TRUE(session.input({"key", "Down", "Down", "Return"}));
    dump = session.waitDump(
        [](const tqGuiDump& d)
        {
            const tqDumpStatBar paused = statBar(d, ID_VIEW_MEM_USED);
            return paused.complete() && paused.paused() == "1";
        });
    mem = statBar(dump, ID_VIEW_MEM_USED);
    ASSERT_TRUE(mem.found());
    EXPECT_EQ(mem.paused(), "1");
    EXPECT_EQ(session.quit(), 0);
}

// Picks the item at that place (1 = "S&ave") from the graph menu of bar id, with the pointer and the
// keys.
static void pickGraphMenu(tqGuiSession& session, int id, int place)
{
    const tqDumpStatBar bar = statBar(session.dump(), id);
    ASSERT_TRUE(bar.found());
    std::vector<std::string> keys(size_t(place), "Down");
    keys.push_back("Return");
    graphPopupKeys(session, bar, keys);
}

// Opens "S&ave" from the graph of bar id with the pointer and the keys.
void openSave(tqGuiSession& session, int id)
{
    pickGraphMenu(session, id, 1);
}

// Dumps until a dialog titled title is open; its dialog line, not found when none came.
tqDumpDialog waitForDialog(tqGuiSession& session, const std::string& title)
{
    return tqDumpDialog::find(
        session.waitDump([&](const tqGuiDump& d) { return tqDumpDialog::find(d, title).found(); }), title);
}

TEST_F(StatBar, SavingTheCurrentFrameWritesTheFileAtOnce)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session,
                  "[Software\\Tarqo\\TarqoLumoscope\\SaveStatsOptions]\n\"UseRange\"=dword:00000000\n");
    ASSERT_TRUE(session.start({}));
    waitForTimers(session);
    openSave(session, ID_VIEW_PERF_CHANNEL_0);
    ASSERT_TRUE(waitForDialog(session, "Save Stats to File").found());
    EXPECT_TRUE(session.screenshot(m_folder + "/save.png"));
    const std::string path = m_folder + "/current.txt";
    session.send(tqGuiAnswer(tqWxIdOk, {{IDC_STAT_SAVE_FILENAME, path}}));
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
    openSave(session, ID_VIEW_PERF_CHANNEL_0);
    ASSERT_TRUE(waitForDialog(session, "Save Stats to File").found());
    const std::string path = m_folder + "/no-such-folder/next.txt";
    session.send(tqGuiAnswer(tqWxIdOk, {{IDC_STAT_SAVE_FILENAME, path}})); // "Next :" 5 frames, the defaults
    const tqDumpDialog box = waitForDialog(session, "Tarqo Stat Error");
    ASSERT_TRUE(box.hasMessage());
    EXPECT_EQ(box.message(), "Error writing to file [" + path + "]. Stats not saved or saved incorrectly.");
    EXPECT_TRUE(session.screenshot(m_folder + "/error.png"));
    session.send(tqGuiAnswer(tqWxIdOk));
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(StatBar, TheSelectionDialogTicksTheEnabledGroupAndOkKeepsIt)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session);
    ASSERT_TRUE(session.start({}));
    waitForTimers(session);
    pickGraphMenu(session, ID_VIEW_PERF_CHANNEL_0, 4); // "&Select"
    ASSERT_TRUE(waitForDialog(session, "Statistics").found());
    EXPECT_TRUE(session.screenshot(m_folder + "/select.png"));
    session.send(tqGuiAnswer(tqWxIdOk));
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
        ASSERT_TRUE(menus.RightClickStatBar(ID_VIEW_PERF_CHANNEL_0));
        ASSERT_TRUE(menus.ChoosePopup(ID_STATS_SELECT)); // "&Select"
        ASSERT_TRUE(waitForDialog(session, "Statistics").found());
    };
    // Where the dialog stands: x, y, width, height.
    const auto place = [](const tqGuiDump& dump)
    {
        const tqDumpDialogRect line = tqDumpDialogRect::find(dump, "Statistics");
        const tqScreenRect rect = line.rect();
        return line.complete() ? std::to_string(rect.x) + " " + std::to_string(rect.y) + " " +
                                     std::to_string(rect.width) + " " + std::to_string(rect.height)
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
    session.send(tqGuiAnswer(tqWxIdCancel));
    dump = session.waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    ASSERT_EQ(dump.find("dialog"), nullptr);

    // Opened again where it was closed.
    openSelection();
    EXPECT_EQ(place(session.dump()), "140 120 520 460");
    session.send(tqGuiAnswer(tqWxIdCancel));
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
    pickGraphMenu(session, ID_VIEW_PERF_CHANNEL_0, 5); // "&Options"
    ASSERT_TRUE(waitForDialog(session, "Stat View Options").found());
    EXPECT_TRUE(session.screenshot(m_folder + "/options.png"));
    session.send(
        tqGuiAnswer(tqWxIdOk, {{IDC_STAT_OPTIONS_UPPER, "1.5"}, {IDC_STAT_OPTIONS_MULTIPLIER, "1000"}}));
    const tqGuiDump dump = session.waitDump(
        [](const tqGuiDump& d)
        {
            const tqDumpStatBar set = statBar(d, ID_VIEW_PERF_CHANNEL_0);
            return d.find("dialog") == nullptr && set.upper() == "1.5";
        });
    const tqDumpStatBar bar = statBar(dump, ID_VIEW_PERF_CHANNEL_0);
    ASSERT_TRUE(bar.found());
    EXPECT_EQ(bar.upper(), "1.5");
    EXPECT_EQ(bar.decimals(), "2");
    EXPECT_EQ(bar.yUnits(), "x1000.0");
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
    pickGraphMenu(session, ID_VIEW_PERF_CHANNEL_0, 3); // "&Legend"
    ASSERT_TRUE(waitForDialog(session, "Statistics Legend").found());
    EXPECT_TRUE(session.screenshot(m_folder + "/legend.png"));
    const tqGuiDump legend = session.dump();
    const char* const names[] = {"/Simulate", "/Simulate/NarrowPhase", "/Simulate/Integrate"};
    for (int row = 0; row < 16; ++row)
    {
        const tqDumpField field = tqDumpField::find(legend, IDC_STAT_LEGEND_FIRST_ROW + row);
        ASSERT_TRUE(field.found()) << row;
        ASSERT_TRUE(field.complete()) << row;
        EXPECT_EQ(field.value(), row < 3 ? names[row] : "Unassigned") << row;
    }
    session.send(tqGuiAnswer(tqWxIdOk));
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
            const tqDumpStatBar plotted = statBar(d, ID_VIEW_PERF_CHANNEL_0);
            return plotted.complete() && std::stod(plotted.newestSample()) > 0.0;
        });
    const tqDumpStatBar bar = statBar(dump, ID_VIEW_PERF_CHANNEL_0);
    ASSERT_TRUE(bar.found());
    EXPECT_GT(std::stod(bar.newestSample()), 0.0);
    EXPECT_EQ(bar.channels(), "1"); // one channel: the stored "/Simulate" alone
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
        const tqDumpStatBar graph = statBar(d, ID_VIEW_PERF_CHANNEL_0);
        return graph.complete() ? graph.graph().width : 0;
    };
    const tqGuiDump before = session.waitDump(
        [&](const tqGuiDump& d)
        { return widthOf(d) > 0 && plottedColumns(d, ID_VIEW_PERF_CHANNEL_0) > widthOf(d) / 2; });
    const int full = plottedColumns(before, ID_VIEW_PERF_CHANNEL_0);
    ASSERT_TRUE(statBar(before, ID_VIEW_PERF_CHANNEL_0).found());
    const int width = widthOf(before);
    EXPECT_GT(full, width / 2);
    EXPECT_TRUE(session.screenshot(m_folder + "/before.png"));
    pickGraphMenu(session, ID_VIEW_PERF_CHANNEL_0, 6); // "&Clear"
    session.send("wait-idle");
    const tqGuiDump after = session.dump();
    // Only what came since: a few frames at one step each.
    EXPECT_LT(plottedColumns(after, ID_VIEW_PERF_CHANNEL_0), full / 2);
    EXPECT_GE(plottedColumns(after, ID_VIEW_PERF_CHANNEL_0), 0);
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
    ASSERT_TRUE(waitForDialog(session, "Statistics View Help").found());
    EXPECT_TRUE(session.screenshot(m_folder + "/help.png"));
    const tqGuiDump dump = session.dump();
    const tqDumpField text = tqDumpField::find(dump, IDC_STAT_TREE_HELP_TEXT);
    ASSERT_TRUE(text.found());
    ASSERT_TRUE(text.complete());
    EXPECT_EQ(text.value().substr(0, 70),
              "The Statistics window contains a tree view displaying all the stat tra");
    session.send(tqGuiAnswer(tqWxIdOk));
    EXPECT_EQ(session.quit(), 0);
}

// The text bar's dump line, once ok holds for it; the last one seen otherwise.
static tqDumpStatText waitForStatText(tqGuiSession& session,
                                      const std::function<bool(const tqDumpStatText&)>& ok)
{
    tqDumpStatText line;
    session.waitDump(
        [&](const tqGuiDump& d)
        {
            const tqDumpStatText found = tqDumpStatText::find(d);
            line = found.found() ? found : line;
            return found.found() && line.complete() && ok(line);
        });
    return line;
}

// The report's line that holds the cursor: the one starting with '>'.
static std::string cursorLine(const tqDumpStatText& text)
{
    const std::string report = text.report();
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
    const tqDumpPane pane = tqDumpPane::find(dump, ID_VIEW_STAT_TEXT_BAR);
    if (!pane.complete())
    {
        ADD_FAILURE() << "no Perf Stats Summary";
        return {0, 0};
    }
    const tqScreenRect place = pane.rect();
    return {place.x + place.width / 2, place.y + place.height / 2};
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
    ASSERT_TRUE(waitForDialog(session, "Save Stats to File").found());
}

TEST_F(StatBar, TheTextBarShowsTheTimersWithACursorThatTheKeysMove)
{
    startServer();
    tqGuiSession session(m_folder + "/run");
    writeSettings(session);
    ASSERT_TRUE(session.start({}));
    tqDumpStatText text = waitForStatText(session, [](const tqDumpStatText& l)
                                          { return l.report().find("Simulate") != std::string::npos; });
    ASSERT_TRUE(text.complete());
    EXPECT_EQ(text.background(), "0xFAFAFA");
    EXPECT_EQ(text.font(), "DejaVu Sans Mono");
    EXPECT_NE(text.report().find("\\r\\n"), std::string::npos);
    const std::string first = text.cursor();
    EXPECT_FALSE(first.empty());
    EXPECT_NE(cursorLine(text).find(first), std::string::npos);
    EXPECT_TRUE(session.screenshot(m_folder + "/text.png"));

    focusStatText(session);
    EXPECT_EQ(session.xdotool({"key", "Right"}), 0);
    text = waitForStatText(session, [](const tqDumpStatText& l)
                           { return cursorLine(l).find("\xA6") != std::string::npos; });
    ASSERT_TRUE(text.complete());
    // The open mark, in the control as U+00A6.
    EXPECT_EQ(cursorLine(text).substr(0, 2), ">\xA6") << text.report();
    EXPECT_NE(text.shown().find(">\xC2\xA6" + first), std::string::npos);
    EXPECT_EQ(session.xdotool({"key", "Down"}), 0);
    text = waitForStatText(session, [&](const tqDumpStatText& l) { return l.cursor() != first; });
    EXPECT_NE(text.cursor(), first);
    EXPECT_NE(cursorLine(text).find(text.cursor()), std::string::npos);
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
    tqDumpStatText text = waitForStatText(session, [](const tqDumpStatText& l)
                                          { return l.report().find("Simulate") != std::string::npos; });
    ASSERT_TRUE(text.complete());

    // "&Pause" from the text's own menu: light blue, and every bar sees the pause.
    focusStatText(session);
    const std::vector<int> at = statTextMiddle(session);
    EXPECT_TRUE(session.input({"mousemove", std::to_string(at[0]), std::to_string(at[1]), "click", "3"}));
    EXPECT_TRUE(session.waitDump([](const tqGuiDump& d) { return d.menuOpen(); }).menuOpen());
    EXPECT_TRUE(session.screenshot(m_folder + "/textmenu.png"));
    EXPECT_TRUE(session.input({"key", "Down", "Down", "Return"}));
    text = waitForStatText(session, [](const tqDumpStatText& l) { return l.background() == "0xFAC8C8"; });
    EXPECT_EQ(text.background(), "0xFAC8C8");
    EXPECT_EQ(text.paused(), "1");
    EXPECT_EQ(statBar(session.dump(), ID_VIEW_PERF_CHANNEL_0).paused(), "1");
    EXPECT_TRUE(session.screenshot(m_folder + "/paused.png"));

    // Control+A selects the whole text, Control+C puts it on the clipboard.
    focusStatText(session);
    EXPECT_EQ(session.xdotool({"key", "ctrl+a"}), 0);
    text = waitForStatText(session, [](const tqDumpStatText& l) { return l.selectionTo() != "0"; });
    EXPECT_EQ(text.selectionFrom(), "0");
    EXPECT_GT(std::stoi(text.selectionTo()), 100);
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
    ASSERT_TRUE(waitForStatText(session, [](const tqDumpStatText& l)
                                { return l.report().find("Simulate") != std::string::npos; })
                    .complete());
    openStatTextSave(session);
    if (HasFatalFailure())
    {
        return;
    }
    // "Next :" 150 frames: three seconds of the server's frames.
    const std::string path = m_folder + "/next.txt";
    session.send(tqGuiAnswer(tqWxIdOk, {{IDC_STAT_SAVE_FILENAME, path}, {IDC_STAT_SAVE_FRAMES, "150"}}));
    tqDumpStatText text =
        waitForStatText(session, [](const tqDumpStatText& l) { return l.background() == "0xC8C8FA"; });
    EXPECT_EQ(text.background(), "0xC8C8FA");
    EXPECT_TRUE(session.screenshot(m_folder + "/recording.png"));
    text = waitForStatText(session, [](const tqDumpStatText& l) { return l.background() == "0xFAFAFA"; });
    EXPECT_EQ(text.background(), "0xFAFAFA");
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
    session.send(tqGuiCommand(ID_VIEW_MEM_USED)); // shows "Mem Used"
    ASSERT_TRUE(barShown(session.waitDump([](const tqGuiDump& d) { return barShown(d, ID_VIEW_MEM_USED); }),
                         ID_VIEW_MEM_USED));
    pickGraphMenu(session, ID_VIEW_MEM_USED, 4); // "&Select"
    ASSERT_TRUE(waitForDialog(session, "Statistics").found());
    // The records' tree under its root, ticked by the client's default group for the channel: "World"
    // and the three records below it.
    EXPECT_TRUE(session.screenshot(m_folder + "/memselect.png"));
    session.send(tqGuiAnswer(tqWxIdOk));
    const tqGuiDump dump = session.waitDump(
        [](const tqGuiDump& d)
        {
            const tqDumpStatBar plotted = statBar(d, ID_VIEW_MEM_USED);
            return d.find("dialog") == nullptr && plotted.complete() && plotted.channels() == "4" &&
                   std::stod(plotted.newestSample()) > 0.0;
        });
    const tqDumpStatBar mem = statBar(dump, ID_VIEW_MEM_USED);
    ASSERT_TRUE(mem.found());
    ASSERT_TRUE(mem.complete());
    EXPECT_EQ(mem.channels(), "4");
    EXPECT_EQ(dump.find("dialog"), nullptr);
    // Channel 0 is "World": the bytes used of its records (100 + 40 + 300 + 20 + 64 + 10), in kilobytes.
    EXPECT_NEAR(std::stod(mem.newestSample()), 534.0 / 1024.0, 1e-4);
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
    ASSERT_TRUE(waitForStatText(session, [](const tqDumpStatText& l)
                                { return l.report().find("Simulate") != std::string::npos; })
                    .complete());
    openStatTextSave(session);
    if (HasFatalFailure())
    {
        return;
    }
    const std::string path = m_folder + "/no-such-folder/text.txt";
    session.send(tqGuiAnswer(tqWxIdOk, {{IDC_STAT_SAVE_FILENAME, path}}));
    const tqDumpDialog box = waitForDialog(session, "Tarqo Stat Error");
    ASSERT_TRUE(box.hasMessage());
    EXPECT_EQ(box.message(), "Error writing to file [" + path + "]. Stats not saved or saved incorrectly.");
    session.send(tqGuiAnswer(tqWxIdOk));
    const tqDumpStatText text =
        waitForStatText(session, [](const tqDumpStatText& l) { return l.background() == "0xFAFAFA"; });
    EXPECT_EQ(text.background(), "0xFAFAFA");
    EXPECT_EQ(session.quit(), 0);
}

// The selection dialog's row whose text starts with name; not found when there is none.
static tqDumpTreeItem statRow(const tqGuiDump& dump, const std::string& name)
{
    for (const tqDumpTreeItem& row : tqDumpTreeItem::all(dump))
    {
        if (row.complete() && row.text().rfind(name, 0) == 0)
        {
            return row;
        }
    }
    return tqDumpTreeItem();
}

// The names of the selected rows and of the caret's, "Simulate NarrowPhase > NarrowPhase".
static std::string statSelection(const tqGuiDump& dump)
{
    std::string selected, caret;
    for (const tqDumpTreeItem& row : tqDumpTreeItem::all(dump))
    {
        const std::string name = row.complete() ? row.text().substr(0, row.text().find(' ')) : std::string();
        selected += row.complete() && row.selected() == "1" ? (selected.empty() ? "" : " ") + name : "";
        caret = row.complete() && row.caret() == "1" ? name : caret;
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
    pickGraphMenu(session, ID_VIEW_PERF_CHANNEL_0, 4); // "&Select"
    ASSERT_TRUE(waitForDialog(session, "Statistics").found());
    // The dialog takes the keyboard, as a window manager gives it to a dialog that opens.
    ASSERT_EQ(session.xdotool({"search", "--sync", "--name", "^Statistics$", "windowfocus", "--sync"}), 0);
    const auto click = [&](const std::string& name, const std::vector<std::string>& modifiers)
    {
        // Shown once its parent is open.
        const auto shown = [&](const tqGuiDump& d)
        {
            const tqDumpTreeItem row = statRow(d, name);
            return row.found() && row.rect().width > 0;
        };
        const tqDumpTreeItem row = statRow(session.waitDump(shown), name);
        ASSERT_TRUE(row.found()) << name;
        const tqScreenRect place = row.rect();
        ASSERT_GT(place.width, 0) << name << " is not shown";
        std::vector<std::string> words = {"mousemove", std::to_string(place.x + place.width / 2),
                                          std::to_string(place.y + place.height / 2)};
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
    ASSERT_TRUE(tqDumpField::find(dump, IDC_STAT_TREE_COLOUR).found());
    EXPECT_EQ(tqDumpField::find(dump, IDC_STAT_TREE_COLOUR).value(),
              "#28FF28"); // the picker: the timer's colour in the graph
    EXPECT_TRUE(session.input({"key", "KP_Add"}));
    // A Control-click adds "Integrate": two rows selected, the caret and the picker on the second.
    click("Integrate", {"ctrl"});
    dump = waitForSelection("Simulate Integrate > Integrate");
    ASSERT_EQ(statSelection(dump), "Simulate Integrate > Integrate");
    EXPECT_EQ(tqDumpField::find(dump, IDC_STAT_TREE_COLOUR).value(), "#2828FF");
    EXPECT_TRUE(session.screenshot(m_folder + "/two-selected.png"));
    // Shift with the up arrow selects from "Integrate" up to "NarrowPhase", the caret's new row.
    EXPECT_TRUE(session.input({"key", "shift+Up"}));
    dump = waitForSelection("NarrowPhase Integrate > NarrowPhase");
    ASSERT_EQ(statSelection(dump), "NarrowPhase Integrate > NarrowPhase");
    EXPECT_EQ(tqDumpField::find(dump, IDC_STAT_TREE_COLOUR).value(), "#FF2828");
    EXPECT_EQ(statRow(dump, "NarrowPhase").checked(), "1"); // selecting ticks nothing
    EXPECT_EQ(statRow(dump, "Solve").checked(), "0");
    EXPECT_TRUE(session.screenshot(m_folder + "/range-selected.png"));

    // A picked colour is the caret's timer's alone; OK keeps the three ticked timers.
    session.send(tqGuiFill({{IDC_STAT_TREE_COLOUR, "#102030"}}));
    session.send(tqGuiAnswer(tqWxIdOk));
    session.waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; });
    EXPECT_EQ(session.quit(), 0);
    const std::string hive = tqReadFile(session.hivePath());
    EXPECT_NE(hive.find("\"EnabledStats\"=\"/Simulate;/Simulate/NarrowPhase;/Simulate/Integrate;\""),
              std::string::npos)
        << hive;
    EXPECT_NE(hive.find("\"EnabledStatColors\"=hex:28,ff,28,00,10,20,30,00,28,28,ff,00"), std::string::npos)
        << hive;
}
