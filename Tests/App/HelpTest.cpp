// The Help command: without a manual a message box that holds the frame loop until it is answered;
// with one, the desktop's viewer started with the manual's path as one argument.

#include <gtest/gtest.h>

#include <filesystem>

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
};
} // namespace

TEST_F(Help, WithoutAManualAMessageBoxHoldsTheFrameLoopUntilAnswered)
{
    tqGuiSession session(m_folder + "/run");
    ASSERT_TRUE(session.start({}));
    session.send("wait-idle");
    session.send("command\t255");
    const tqGuiDump first = session.waitDump([](const tqGuiDump& d) { return d.find("dialog") != nullptr; });
    const tqDumpLine* box = first.find("dialog");
    ASSERT_NE(box, nullptr) << tqReadFile(session.folder() + "/program.log");
    ASSERT_EQ(box->size(), 3u);
    EXPECT_EQ((*box)[1], "Error");
    EXPECT_EQ((*box)[2], "Help file could not be found.");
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
    tqWriteFile(m_folder + "/bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record +
                                                ".part'\nmv '" + record + ".part' '" + record + "'\n");
    fs::permissions(m_folder + "/bin/xdg-open", fs::perms::owner_all);

    tqGuiSession session(m_folder + "/run");
    tqGuiSession::Options options;
    options.workingFolder = start;
    options.environment = {"PATH=" + m_folder + "/bin:/usr/bin:/bin"};
    ASSERT_TRUE(session.start(options));
    session.send("wait-idle");
    session.send("command\t255");
    EXPECT_TRUE(tqWaitUntil([&] { return fs::exists(record); }));
    EXPECT_EQ(tqReadFile(record), "1\n" + start + "/../../Docs/Tarqo Physics; $(x) PhysicsManual.chm\n");
    EXPECT_EQ(session.dump().find("dialog"), nullptr);
    EXPECT_EQ(session.quit(), 0);
}
