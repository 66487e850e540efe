/*
 * Turns a window placement into five numbers separated by spaces and back, refusing text that is
 * incomplete or out of range.
 */
#include "App/Core/tqWindowPlacement.h"

#include <sstream>

std::string tqWindowPlacement::ToString() const
{
    std::ostringstream out;
    out << m_left << ' ' << m_top << ' ' << m_width << ' ' << m_height << ' ' << m_show;
    return out.str();
}

tqBool tqWindowPlacement::FromString(const std::string& text)
{
    std::istringstream in(text);
    // Read into a separate object, so refused text leaves this one unchanged.
    tqWindowPlacement read;
    in >> read.m_left >> read.m_top >> read.m_width >> read.m_height >> read.m_show;
    if (in.fail() || !(in >> std::ws).eof() || read.m_width <= 0 || read.m_height <= 0 ||
        (read.m_show != SHOW_NORMAL && read.m_show != SHOW_MAXIMIZED))
    {
        return false;
    }
    *this = read;
    return true;
}
