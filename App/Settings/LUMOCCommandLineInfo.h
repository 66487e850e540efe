#pragma once
// The program's command line. Switches begin with "-", or with "/" when the word after it is one of
// the program's own switch names: an absolute path such as "/home/me/run.tqm" stays a file name.
// Recognised switches (without regard to case):
//   direct3d..., d3d...   Direct3D 9 only for exactly "direct3d9" or "d3d9", otherwise OpenGL
//   opengl, ogl           OpenGL
//   tweak, inspect        inspection on (already the default)
//   device<n>             the frame goes to monitor n (atoi-like; no digits 0; negative none)
// Every other argument takes the standard way: the first plain argument is the file name, and when
// the last argument is not a recognised switch a file name turns the shell command New into Open.

#include <string>
#include <vector>

#include "Common/Base/tqBaseTypes.h"

// One argument as the system passed it, and the text wxEntry made of it with wxConvLocal (none when
// it could not, in which case wxApp::argv lacks the argument).
struct tqRawArgument
{
    std::string bytes;
    tqBool converted = false;
    std::string text;
};

// The arguments to parse, as the system's bytes (a file name is bytes, whatever the locale makes of
// it): raw are argv[1] onwards, kept wxApp::argv after gtk_init_check took the options that are GTK's
// own (--display, say). Raw arguments that wxEntry dropped stay; those GTK took go.
std::vector<std::string> tqArgumentBytes(const std::vector<tqRawArgument>& raw,
                                         const std::vector<std::string>& kept);

class LUMOCCommandLineInfo
{
public:
    enum ShellCommand
    {
        FileNew,
        FileOpen
    };

    // MFC's CCommandLineInfo::ParseParam, the step for one argument: param has its switch character already
    // removed.
    void ParseParam(const char* param, tqBool isFlag, tqBool isLast);

    // Hands each argument (argv[1] onwards) to ParseParam.
    void ParseCommandLine(const std::vector<std::string>& arguments);

    // True when word (after "/") is one of the switch names above, so that "/" marks a switch.
    static tqBool IsOwnSwitch(const char* word);

    std::string m_strFileName;
    ShellCommand m_nShellCommand = FileNew;
    tqInt32 m_nMonitor = -1;
    tqInt32 m_nOpenGL = 0;
    tqInt32 m_nDirect3D9 = 1;
    tqInt32 m_nInspect = 1;

private:
    // Recognised switches return true and take no standard handling.
    tqBool ParseOwnSwitch(const char* param);
    void ParseStandardParam(const char* param, tqBool isFlag, tqBool isLast);
};
