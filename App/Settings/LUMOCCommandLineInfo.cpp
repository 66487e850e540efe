/*
 * Turns the argument list into settings for file, renderer, inspection and monitor.
 * ParseCommandLine decides for each argument whether it is a switch, strips the switch character
 * and calls ParseParam, which tries the program's own switches first and leaves the rest to
 * ParseStandardParam. Results gather in the members, so order matters: a later renderer or monitor
 * switch replaces an earlier one, while the first file name stays. tqArgumentBytes stands apart
 * and prepares the list.
 */
#include "App/Settings/LUMOCCommandLineInfo.h"

#include <climits>
#include <strings.h>

namespace
{
tqBool startsWith(const char* text, const char* prefix)
{
    return ::strncasecmp(text, prefix, std::char_traits<char>::length(prefix)) == 0;
}

tqBool equals(const char* text, const char* word)
{
    return ::strcasecmp(text, word) == 0;
}

// Blanks, an optional sign, decimal digits, as atoi reads them; values past 32 bits saturate so that
// a huge index names no monitor instead of wrapping round to one.
tqInt32 readMonitorIndex(const char* text)
{
    while (*text == ' ' || *text == '\t')
    {
        ++text;
    }
    tqBool negative = false;
    if (*text == '+' || *text == '-')
    {
        negative = *text == '-';
        ++text;
    }
    tqInt64 value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        value = value * 10 + (*text - '0');
        // Clamping after every digit keeps value small enough that the next multiplication by ten
        // cannot overflow 64 bits.
        if (value > INT_MAX)
        {
            value = INT_MAX;
        }
    }
    return tqInt32(negative ? -value : value);
}
} // namespace

tqBool LUMOCCommandLineInfo::IsOwnSwitch(const char* word)
{
    for (const char* c = word; *c != '\0'; ++c)
    {
        // A second slash means a path: "/device/run.tqm" would otherwise pass as a "device"
        // switch.
        if (*c == '/')
        {
            return false;
        }
    }
    // Keep these names in step with ParseOwnSwitch: a word accepted only here would lose its "/"
    // and then be handled as an unknown switch.
    return startsWith(word, "direct3d") || startsWith(word, "d3d") || equals(word, "opengl") ||
           equals(word, "ogl") || equals(word, "tweak") || equals(word, "inspect") ||
           startsWith(word, "device");
}

tqBool LUMOCCommandLineInfo::ParseOwnSwitch(const char* param)
{
    if (startsWith(param, "direct3d") || startsWith(param, "d3d"))
    {
        // Both renderer fields are set together, so nothing is left of an earlier switch: "-ogl
        // -d3d9" ends with 0 and 1.
        m_nOpenGL = 0;
        m_nDirect3D9 = (equals(param, "direct3d9") || equals(param, "d3d9")) ? 1 : 0;
        return true;
    }
    if (equals(param, "opengl") || equals(param, "ogl"))
    {
        m_nOpenGL = 1;
        m_nDirect3D9 = 0;
        return true;
    }
    if (equals(param, "tweak") || equals(param, "inspect"))
    {
        m_nInspect = 1;
        return true;
    }
    if (startsWith(param, "device"))
    {
        // The number starts after the six letters of "device": "device2" gives 2, "device" gives
        // 0, and "device-3" gives -3, which becomes -1 below.
        m_nMonitor = readMonitorIndex(param + 6);
        if (m_nMonitor < 0)
        {
            m_nMonitor = -1;
        }
        return true;
    }
    return false;
}

void LUMOCCommandLineInfo::ParseStandardParam(const char* param, tqBool isFlag, tqBool isLast)
{
    if (!isFlag && m_strFileName.empty())
    {
        m_strFileName = param;
    }
    // Comes after the name is stored, so a lone "run.tqm" is both kept and opened by one call.
    // With "run.tqm -ogl" the last argument never gets here and the command stays FileNew.
    if (isLast && m_nShellCommand == FileNew && !m_strFileName.empty())
    {
        m_nShellCommand = FileOpen;
    }
}

void LUMOCCommandLineInfo::ParseParam(const char* param, tqBool isFlag, tqBool isLast)
{
    if (isFlag && ParseOwnSwitch(param))
    {
        return;
    }
    ParseStandardParam(param, isFlag, isLast);
}

void LUMOCCommandLineInfo::ParseCommandLine(const std::vector<std::string>& arguments)
{
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const char* argument = arguments[i].c_str();
        const tqBool isLast = i + 1 == arguments.size();
        // An empty argument is no switch, and as a file name it leaves m_strFileName empty for the
        // next plain one.
        const tqBool isFlag = argument[0] == '-' || (argument[0] == '/' && IsOwnSwitch(argument + 1));
        ParseParam(isFlag ? argument + 1 : argument, isFlag, isLast);
    }
}

std::vector<std::string> tqArgumentBytes(const std::vector<tqRawArgument>& raw,
                                         const std::vector<std::string>& kept)
{
    std::vector<std::string> arguments;
    size_t next = 0;
    for (const tqRawArgument& argument : raw)
    {
        if (!argument.converted)
        {
            arguments.push_back(argument.bytes);
        }
        else if (next < kept.size() && kept[next] == argument.text)
        {
            arguments.push_back(argument.bytes);
            ++next;
        }
    }
    return arguments;
}
