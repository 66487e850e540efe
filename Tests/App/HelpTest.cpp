// The Help command: without a manual a message box that holds the frame loop until it is answered;
// with an SDK's manual, the desktop's viewer started with the manual's path as one argument; and
// otherwise the manual the build puts beside the program, opened from the Help menu.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiIds.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"

namespace
{
namespace fs = std::filesystem;

std::string idleSteps(const tqGuiDump& dump)
{
    const tqDumpIdleSteps line = tqDumpIdleSteps::find(dump);
    return line.complete() ? line.count() : std::string("?");
}

class Help : public tqGuiTestFolder
{
protected:
    // A viewer on the front of PATH that writes its argument count and arguments to record.
    std::vector<std::string> recordingViewer(const std::string& record)
    {
        tqWriteFile(m_folder + "/bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record +
                                                    ".part'\nmv '" + record + ".part' '" + record + "'\n");
        fs::permissions(m_folder + "/bin/xdg-open", fs::perms::owner_all);
        return {"PATH=" + m_folder + "/bin:/usr/bin:/bin"};
    }

    // A viewer on the front of PATH that ends with status at once.
    std::vector<std::string> failingViewer(int status)
    {
        tqWriteFile(m_folder + "/bin/xdg-open", "#!/bin/sh\nexit " + std::to_string(status) + "\n");
        fs::permissions(m_folder + "/bin/xdg-open", fs::perms::owner_all);
        return {"PATH=" + m_folder + "/bin:/usr/bin:/bin"};
    }

    // Help > Help... by the menu's keys, once the menu is open to take them; the message box that
    // follows.
    static tqDumpDialog helpBox(tqGuiSession& session)
    {
        session.send("wait-frame");
        session.send("wait-idle");
        session.dump(); // the frame is shown and takes keys
        EXPECT_TRUE(session.input({"key", "alt+h"}));
        EXPECT_TRUE(session.waitDump([](const tqGuiDump& d) { return d.menuOpen(); }).menuOpen());
        EXPECT_TRUE(session.input({"key", "h"}));
        return tqDumpDialog::find(
            session.waitDump([](const tqGuiDump& d) { return d.find("dialog") != nullptr; }));
    }

    static bool waitForFile(const std::string& path)
    {
        return tqWaitUntil([&] { return fs::exists(path); });
    }
};
} // namespace

TEST_F(Help, WithoutAManualAMessageBoxHoldsTheFrameLoopUntilAnswered)
{
    // A copy of the program without the manual the build puts beside it.
    fs::create_directories(m_folder + "/bare");
    fs::copy_file(LUMO_APP, m_folder + "/bare/Lumoscope");
    tqGuiSession session(m_folder + "/run");
    tqGuiSession::Options options;
    options.program = m_folder + "/bare/Lumoscope";
    ASSERT_TRUE(session.start(options));
    session.send("wait-idle");
    session.send(tqGuiCommand(ID_HELP_MANUAL));
    const tqGuiDump first = session.waitDump([](const tqGuiDump& d) { return d.find("dialog") != nullptr; });
    const tqDumpDialog box = tqDumpDialog::find(first);
    ASSERT_TRUE(box.found()) << tqReadFile(session.folder() + "/program.log");
    ASSERT_TRUE(box.hasMessage());
    EXPECT_EQ(box.title(), "Error");
    EXPECT_EQ(box.message(), "Help file could not be found.");
    EXPECT_TRUE(session.screenshot(m_folder + "/help-missing.png"));
    // Half a second of the program's own loop with the box open: no idle step.
    session.send("sleep\t500");
    EXPECT_EQ(idleSteps(session.dump()), idleSteps(first));

    // Pressing Return answers the box as a person would, once the box has the keyboard.
    EXPECT_EQ(
        session.xdotool({"search", "--sync", "--onlyvisible", "--name", "^Error$", "windowfocus", "--sync"}),
        0);
    EXPECT_TRUE(session.input({"key", "Return"}));
    const tqGuiDump after = session.waitDump(
        [&](const tqGuiDump& d)
        { return d.find("dialog") == nullptr && std::stoull(idleSteps(d)) > std::stoull(idleSteps(first)); });
    EXPECT_EQ(after.find("dialog"), nullptr);
    EXPECT_GT(std::stoull(idleSteps(after)), std::stoull(idleSteps(first)));
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Help, WithAManualTheViewerGetsItsPathAsOneArgument)
{
    const std::string start = m_folder + "/work/a/b";
    fs::create_directories(start);
    const std::string manual = m_folder + "/work/Docs/Tarqo Physics; $(x) PhysicsManual.chm";
    tqWriteFile(manual, "manual");
    const std::string record = m_folder + "/viewer-arguments";
    tqGuiSession session(m_folder + "/run");
    tqGuiSession::Options options;
    options.workingFolder = start;
    options.environment = recordingViewer(record);
    ASSERT_TRUE(session.start(options));
    session.send("wait-idle");
    session.send(tqGuiCommand(ID_HELP_MANUAL));
    EXPECT_TRUE(waitForFile(record));
    EXPECT_EQ(tqReadFile(record), "1\n" + start + "/../../Docs/Tarqo Physics; $(x) PhysicsManual.chm\n");
    EXPECT_EQ(session.dump().find("dialog"), nullptr);
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Help, TheHelpMenuOpensTheManualBesideTheProgram)
{
    const std::string record = m_folder + "/viewer-arguments";
    tqGuiSession session(m_folder + "/run");
    tqGuiSession::Options options;
    options.environment = recordingViewer(record);
    ASSERT_TRUE(session.start(options));
    session.send("wait-frame");
    session.send("wait-idle");
    session.dump();
    // Help > Help... by the menu's keys, once the menu is open to take them.
    EXPECT_TRUE(session.input({"key", "alt+h"}));
    EXPECT_TRUE(session.waitDump([](const tqGuiDump& d) { return d.menuOpen(); }).menuOpen());
    EXPECT_TRUE(session.input({"key", "h"}));
    ASSERT_TRUE(waitForFile(record)) << tqReadFile(session.folder() + "/program.log");
    const std::string manual = fs::path(LUMO_APP).parent_path().string() + "/Docs/LumoscopeManual.html";
    EXPECT_EQ(tqReadFile(record), "1\n" + manual + "\n");
    EXPECT_EQ(session.dump().find("dialog"), nullptr);
    // The page says how to do what the program is for, with the keys.
    const std::string page = tqReadFile(manual);
    for (const char* part : {"id=\"connect\"", "id=\"fly\"", "id=\"pick\"", "id=\"record\"", "id=\"inspect\"",
                             "id=\"quit\"", "<kbd>W</kbd>", "<kbd>Space</kbd>",
                             "<kbd>Ctrl</kbd>+<kbd>O</kbd>", "<kbd>Space</kbd> (the <em>Mouse Pick</em> key",
                             "Close the main window to quit", "asks the simulation for its data, lists the"})
    {
        EXPECT_NE(page.find(part), std::string::npos) << part;
    }
    // The Object Data bar is filled by expanding an object, whose data then comes.
    EXPECT_EQ(page.find("selecting one shows its members"), std::string::npos);
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Help, WithoutTheViewerTheMessageNamesTheCommandAndTheManual)
{
    tqGuiSession session(m_folder + "/run");
    tqGuiSession::Options options;
    options.environment = {"PATH=" + m_folder + "/no-viewer-here"};
    ASSERT_TRUE(session.start(options));
    const tqDumpDialog box = helpBox(session);
    ASSERT_TRUE(box.hasMessage()) << tqReadFile(session.folder() + "/program.log");
    const std::string manual = fs::path(LUMO_APP).parent_path().string() + "/Docs/LumoscopeManual.html";
    EXPECT_EQ(box.title(), "TarqoLumoscope");
    // The dump shows the box's line breaks as blanks.
    EXPECT_EQ(box.message(),
              "The Lumoscope could not open the manual " + manual +
                  "  \"xdg-open\" could not be started (No such file or directory). It comes with the "
                  "package xdg-utils.");
    EXPECT_TRUE(session.screenshot(m_folder + "/no-viewer.png"));
    session.send(tqGuiAnswer(tqWxIdOk));
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Help, AViewerThatCannotShowTheManualIsReportedWithItsCommandAndStatus)
{
    tqGuiSession session(m_folder + "/run");
    tqGuiSession::Options options;
    options.environment = failingViewer(3);
    ASSERT_TRUE(session.start(options));
    const tqDumpDialog box = helpBox(session);
    ASSERT_TRUE(box.hasMessage()) << tqReadFile(session.folder() + "/program.log");
    const std::string manual = fs::path(LUMO_APP).parent_path().string() + "/Docs/LumoscopeManual.html";
    EXPECT_EQ(box.title(), "TarqoLumoscope");
    EXPECT_EQ(box.message(),
              "The Lumoscope could not open the manual " + manual +
                  "  \"xdg-open\" ended with status 3: no program to show the file was found.");
    EXPECT_TRUE(session.screenshot(m_folder + "/viewer-failed.png"));
    session.send(tqGuiAnswer(tqWxIdOk));
    // Told once.
    session.send("sleep\t500");
    EXPECT_EQ(session.dump().find("dialog"), nullptr);
    EXPECT_EQ(session.quit(), 0);
}
