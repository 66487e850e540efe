// The gui harness itself: a program that printed a warning or a critical of the toolkit is found in
// its log, so that the test that ran it fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"

namespace
{
namespace fs = std::filesystem;
class Harness : public tqGuiTestFolder
{
};
} // namespace

TEST_F(Harness, AToolkitWarningOrCriticalInAProgramsLogIsFound)
{
    // A stand-in program printing what GLib's logging prints, and lines that are no such report.
    const std::vector<std::string> reports = {
        "(Lumoscope:12): Gtk-WARNING **: 02:00:06.468: Negative content height -1",
        "(Lumoscope:12): GLib-GObject-CRITICAL **: 02:00:06.500: g_object_unref: assertion failed",
        "(Lumoscope:12): Gdk-WARNING **: 02:00:07.000: the window went away",
        "** (Lumoscope:12): WARNING **: 02:00:08.000: a warning of no domain",
        "04:17:47: Warning: Command line argument 1 cannot be converted and will be ignored.",
        "04:17:48: Error: the file was not found"};
    const std::vector<std::string> others = {"(Lumoscope:12): Gtk-Message: 02:00:06.468: a message",
                                             "Settings: \"Display\\ViewportCentX\" holds the number 7",
                                             "WARNING: the console says so"};
    std::string script = "#!/bin/sh\n";
    for (const std::string& line : reports)
    {
        script += "echo '" + line + "' >&2\n";
    }
    for (const std::string& line : others)
    {
        script += "echo '" + line + "'\n";
    }
    const std::string program = m_folder + "/warns";
    tqWriteFile(program, script);
    fs::permissions(program, fs::perms::owner_all);
    {
        tqGuiSession session(m_folder + "/run");
        tqGuiSession::Options options;
        options.program = program;
        ASSERT_TRUE(session.start(options));
        ASSERT_TRUE(tqWaitUntil([&] { return !session.running(); }));
    }
    EXPECT_EQ(tqToolkitWarnings(m_folder), reports);
    // This test's own program may leave no report behind.
    fs::remove(m_folder + "/run/program.log");
    EXPECT_TRUE(tqToolkitWarnings(m_folder).empty());
}
