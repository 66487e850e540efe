// The Help command: without a manual a message box that holds the frame loop until it is answered;
// with an SDK's manual, the desktop's viewer started with the manual's path as one argument; and
// otherwise the manual the build puts beside the program, opened from the Help menu.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"

namespace
{
namespace fs = std::filesystem;

std::string idleSteps(const tqGuiDump& dump)
{
    const tqDumpLine* line = dump.find("idlesteps");
    return line != nullptr && line->size() > 1 ? (*line)[1] : std::string("?");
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

    static bool waitForFile(const std::string& path)
    {
        for (int i = 0; i < 500 && !fs::exists(path); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return fs::exists(path);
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
    session.send("command\t255");
    session.send("sleep\t300");
    const tqGuiDump first = session.dump();
    const tqDumpLine* box = first.find("dialog");
    ASSERT_NE(box, nullptr) << tqReadFile(session.folder() + "/program.log");
    ASSERT_EQ(box->size(), 3u);
    EXPECT_EQ((*box)[1], "Error");
    EXPECT_EQ((*box)[2], "Help file could not be found.");
    EXPECT_TRUE(session.screenshot(m_folder + "/help-missing.png"));
    session.send("sleep\t500");
    EXPECT_EQ(idleSteps(session.dump()), idleSteps(first));

    // Pressing Return answers the box as a person would.
    EXPECT_EQ(session.xdotool({"key", "Return"}), 0);
    session.send("sleep\t300");
    const tqGuiDump after = session.dump();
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
    session.send("command\t255");
    waitForFile(record);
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
    // Help > Help... by the menu's keys.
    EXPECT_EQ(session.xdotool({"key", "alt+h"}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(session.xdotool({"key", "h"}), 0);
    ASSERT_TRUE(waitForFile(record)) << tqReadFile(session.folder() + "/program.log");
    const std::string manual = fs::path(LUMO_APP).parent_path().string() + "/Docs/LumoscopeManual.html";
    EXPECT_EQ(tqReadFile(record), "1\n" + manual + "\n");
    EXPECT_EQ(session.dump().find("dialog"), nullptr);
    // The page says how to do what the program is for, with the keys.
    const std::string page = tqReadFile(manual);
    for (const char* part : {"id=\"connect\"", "id=\"fly\"", "id=\"pick\"", "id=\"record\"", "id=\"inspect\"",
                             "<kbd>W</kbd>", "<kbd>Space</kbd>", "<kbd>Ctrl</kbd>+<kbd>O</kbd>"})
    {
        EXPECT_NE(page.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(session.quit(), 0);
}
