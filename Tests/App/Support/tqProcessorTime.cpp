#include "App/Support/tqProcessorTime.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
// utime and stime of a stat file, fields 14 and 15; the name in field 2 may hold spaces, so the
// fields are counted from its closing parenthesis.
double statSeconds(const std::string& path)
{
    std::ifstream stat(path);
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 > text.size())
    {
        return 0.0;
    }
    std::istringstream fields(text.substr(nameEnd + 2));
    std::string field;
    long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
    {
        ticks += i >= 14 ? std::stoll(field) : 0;
    }
    return double(ticks) / double(::sysconf(_SC_CLK_TCK));
}
} // namespace

double tqProcessorSeconds(pid_t pid)
{
    return statSeconds("/proc/" + std::to_string(pid) + "/stat");
}

double tqThreadProcessorSeconds(pid_t pid, pid_t thread)
{
    return statSeconds("/proc/" + std::to_string(pid) + "/task/" + std::to_string(thread) + "/stat");
}
