// Renderer selection at start-up and the About box that names it: Direct3D 9 is asked first, and
// also when "-d3d9" asks for it, and fails here, so OpenGL runs; with "-ogl" Direct3D 9 is never asked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiIds.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"

namespace
{
std::string renderer(const tqGuiDump& dump)
{
    return tqDumpRenderer::find(dump).name();
}

// Tells a fallback from a direct choice: the renderer's name is "OpenGL" in both tests below, and
// only this value, "1" or "0", differs between them.
std::string direct3D9Asked(const tqGuiDump& dump)
{
    return tqDumpDirect3D9Asked::find(dump).asked();
}

class Renderer : public tqGuiTestFolder
{
};
} // namespace

TEST_F(Renderer, WithoutSwitchesOrAskingForDirect3D9ItFailsAndOpenGLRunsAndTheAboutBoxSaysSo)
{
    // Both rows must end the same way, so the checks in the loop hold no case for either; the name
    // goes into the trace, the run folder and the screenshot.
    const struct
    {
        const char* name;
        std::vector<std::string> arguments;
    } rows[] = {
        {"no-switch", {}},
        {"d3d9", {"-d3d9"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A folder for each row keeps the second run from meeting the files of the first.
        tqGuiSession session(m_folder + "/run-" + row.name);
        tqGuiSession::Options options;
        options.arguments = row.arguments;
        ASSERT_TRUE(session.start(options));
        session.send("wait-idle");
        session.send(tqGuiCommand(ID_APP_ABOUT));
        // Waits for the version field rather than just for a dialog, since the checks below read
        // the box's fields from this one dump.
        const tqGuiDump dump = session.waitDump([](const tqGuiDump& d)
                                                { return tqDumpField::find(d, IDC_ABOUT_VERSION).found(); });
        EXPECT_EQ(renderer(dump), "OpenGL");
        EXPECT_EQ(direct3D9Asked(dump), "1");
        ASSERT_NE(dump.find("dialog"), nullptr) << tqReadFile(session.folder() + "/program.log");
        EXPECT_EQ(tqDumpDialog::find(dump).title(), "About The Lumoscope");
        const tqDumpField rendererText = tqDumpField::find(dump, IDC_ABOUT_RENDERER);
        ASSERT_TRUE(rendererText.found());
        EXPECT_EQ(rendererText.value(), "Renderer: OpenGL 1.2");
        const tqDumpField version = tqDumpField::find(dump, IDC_ABOUT_VERSION);
        ASSERT_TRUE(version.found());
        // The program's build date, then the client's; the dump writes the line break as a blank.
        const std::string text = version.value();
        // rfind with position 0 can match only at the start, so this is a test of the prefix.
        EXPECT_EQ(text.rfind("protocol 4510 (min tot. compatible:2300) Built:", 0), 0u) << text;
        EXPECT_NE(text.find(__DATE__), std::string::npos) << text;
        // 28 is the length of the expected ending, full stop included: 16 characters up to "on "
        // and 12 for the date.
        EXPECT_EQ(text.substr(text.size() - 28), ", client DLL on Feb 16 2009.") << text;
        EXPECT_TRUE(session.screenshot(m_folder + "/about-" + row.name + ".png"));
        // Return closes the box once it has the keyboard.
        EXPECT_EQ(session.xdotool({"search", "--sync", "--onlyvisible", "--name", "^About The Lumoscope$",
                                   "windowfocus", "--sync"}),
                  0);
        EXPECT_TRUE(session.input({"key", "Return"}));
        // The wait hands back its last dump even when the box stays open, so the result is checked
        // again before quitting.
        EXPECT_EQ(
            session.waitDump([](const tqGuiDump& d) { return d.find("dialog") == nullptr; }).find("dialog"),
            nullptr);
        EXPECT_EQ(session.quit(), 0);
    }
}

TEST_F(Renderer, WithTheOpenGLSwitchDirect3D9IsNeverAsked)
{
    tqGuiSession session(m_folder + "/run");
    tqGuiSession::Options options;
    options.arguments = {"-ogl"};
    ASSERT_TRUE(session.start(options));
    session.send("wait-idle");
    // No box is opened here, so one dump after the idle wait is enough.
    const tqGuiDump dump = session.dump();
    EXPECT_EQ(renderer(dump), "OpenGL");
    EXPECT_EQ(direct3D9Asked(dump), "0");
    EXPECT_EQ(session.quit(), 0);
}
