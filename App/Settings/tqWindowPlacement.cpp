/*
 * Converts the frame's placement to and from its stored text and holds it against the monitors. A
 * caller reads the text, asks Check whether the place is usable, and only then takes the frame's
 * rectangle from FitTo.
 */
#include "App/Settings/tqWindowPlacement.h"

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
    tqWindowPlacement read;
    in >> read.m_left >> read.m_top >> read.m_width >> read.m_height >> read.m_show;
    // The failure test comes first because skipping white space at the end of the stream may
    // itself set the fail bit. A number too large for its field fails too; trailing blanks pass,
    // any other trailing text does not.
    if (in.fail() || !(in >> std::ws).eof() || read.m_width <= 0 || read.m_height <= 0 ||
        (read.m_show != SHOW_NORMAL && read.m_show != SHOW_MAXIMIZED))
    {
        return false;
    }
    *this = read;
    return true;
}

namespace
{
tqScreenArea areaOf(const tqWindowPlacement& placement)
{
    return {placement.m_left, placement.m_top, placement.m_width, placement.m_height};
}
} // namespace

const char* tqWindowPlacement::Check(const std::vector<tqScreenArea>& screens) const
{
    const tqInt32 most = tqScreenArea::MAX_EXTENT;
    if (m_width > most || m_height > most || m_left < -most || m_left > most || m_top < -most || m_top > most)
    {
        return "a window larger or further out than the window system allows";
    }
    for (const tqScreenArea& screen : screens)
    {
        if (screen.Intersects(areaOf(*this)))
        {
            return nullptr;
        }
    }
    return "a place on none of the monitors";
}

tqScreenArea tqWindowPlacement::FitTo(const std::vector<tqScreenArea>& screens) const
{
    tqScreenArea area = areaOf(*this);
    for (const tqScreenArea& screen : screens)
    {
        if (screen.Intersects(area))
        {
            // Only the size is cut, never the position: a width of 3000 on a 1920 wide monitor
            // becomes 1920 from the same left edge.
            area.width = std::min(area.width, screen.width);
            area.height = std::min(area.height, screen.height);
            break;
        }
    }
    return area;
}
