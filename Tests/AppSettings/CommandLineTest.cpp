// The command line as one table: every switch in both cases and both switch characters, absolute
// paths, the "device" forms and the rule that a recognised last switch keeps the shell command New.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Settings/LUMOCCommandLineInfo.h"

namespace
{
struct Case
{
    std::vector<std::string> arguments;
    const char* fileName;
    LUMOCCommandLineInfo::ShellCommand shell;
    tqInt32 monitor;
    tqInt32 openGL;
    tqInt32 direct3D9;
};

const LUMOCCommandLineInfo::ShellCommand New = LUMOCCommandLineInfo::FileNew;
const LUMOCCommandLineInfo::ShellCommand Open = LUMOCCommandLineInfo::FileOpen;

const Case s_cases[] = {
    {{}, "", New, -1, 0, 1},
    {{"-ogl"}, "", New, -1, 1, 0},
    {{"/OGL"}, "", New, -1, 1, 0},
    {{"-OpenGL"}, "", New, -1, 1, 0},
    {{"/opengl"}, "", New, -1, 1, 0},
    {{"-d3d9"}, "", New, -1, 0, 1},
    {{"/D3D9"}, "", New, -1, 0, 1},
    {{"-Direct3D9"}, "", New, -1, 0, 1},
    {{"-d3d"}, "", New, -1, 0, 0},
    {{"-direct3d8"}, "", New, -1, 0, 0},
    {{"-d3d99"}, "", New, -1, 0, 0},
    {{"-ogl", "-d3d9"}, "", New, -1, 0, 1},
    {{"-d3d9", "-ogl"}, "", New, -1, 1, 0},
    {{"-tweak"}, "", New, -1, 0, 1},
    {{"/INSPECT"}, "", New, -1, 0, 1},
    {{"-device1"}, "", New, 1, 0, 1},
    {{"/DEVICE2"}, "", New, 2, 0, 1},
    {{"-device"}, "", New, 0, 0, 1},
    {{"-device 3"}, "", New, 3, 0, 1},
    {{"-device+4"}, "", New, 4, 0, 1},
    {{"-device-1"}, "", New, -1, 0, 1},
    {{"-device7x"}, "", New, 7, 0, 1},
    {{"-devicex"}, "", New, 0, 0, 1},
    {{"-device99999999999"}, "", New, 2147483647, 0, 1},
    // Files, and which last argument makes the shell command Open.
    {{"run.tqm"}, "run.tqm", Open, -1, 0, 1},
    {{"/home/me/run.tqm"}, "/home/me/run.tqm", Open, -1, 0, 1},
    {{"/ogl/run.tqm"}, "/ogl/run.tqm", Open, -1, 0, 1},
    {{"/device1/run.tqm"}, "/device1/run.tqm", Open, -1, 0, 1},
    {{"/tmp"}, "/tmp", Open, -1, 0, 1},
    {{"run.tqm", "-ogl"}, "run.tqm", New, -1, 1, 0},
    {{"run.tqm", "/device1"}, "run.tqm", New, 1, 0, 1},
    {{"-ogl", "run.tqm"}, "run.tqm", Open, -1, 1, 0},
    {{"run.tqm", "-unknown"}, "run.tqm", Open, -1, 0, 1},
    {{"a.tqm", "b.tqm"}, "a.tqm", Open, -1, 0, 1},
    {{"-unknown"}, "", New, -1, 0, 1},
};
} // namespace

TEST(CommandLine, EachArgumentListGivesItsFields)
{
    for (const Case& row : s_cases)
    {
        LUMOCCommandLineInfo info;
        info.ParseCommandLine(row.arguments);
        std::string line;
        for (const std::string& argument : row.arguments)
        {
            line += "[" + argument + "]";
        }
        EXPECT_EQ(info.m_strFileName, row.fileName) << line;
        EXPECT_EQ(info.m_nShellCommand, row.shell) << line;
        EXPECT_EQ(info.m_nMonitor, row.monitor) << line;
        EXPECT_EQ(info.m_nOpenGL, row.openGL) << line;
        EXPECT_EQ(info.m_nDirect3D9, row.direct3D9) << line;
        EXPECT_EQ(info.m_nInspect, 1) << line;
    }
}

TEST(CommandLine, TheArgumentsAreTheSystemsBytesLessWhatTheToolkitTookAsItsOwn)
{
    // "m\xFF.tqm" is no text in the locale, so the toolkit dropped it; "--display" and ":9" it took as
    // its own options; "caf\xC3\xA9.tqm" it kept as text.
    const std::vector<tqRawArgument> raw = {
        {"--display", true, "--display"}, {":9", true, ":9"},
        {"-ogl", true, "-ogl"},           {"m\xFF.tqm", false, ""},
        {"-ogl", true, "-ogl"},           {"caf\xC3\xA9.tqm", true, "caf\xC3\xA9.tqm"},
    };
    const std::vector<std::string> kept = {"-ogl", "-ogl", "caf\xC3\xA9.tqm"};
    EXPECT_EQ(tqArgumentBytes(raw, kept),
              (std::vector<std::string>{"-ogl", "m\xFF.tqm", "-ogl", "caf\xC3\xA9.tqm"}));
    EXPECT_EQ(tqArgumentBytes(raw, {}), (std::vector<std::string>{"m\xFF.tqm"}));
    EXPECT_TRUE(tqArgumentBytes({}, {}).empty());
}
