#pragma once
// The main frame's placement as "Settings"/"Window Position" keeps it: the text
// "<left> <top> <width> <height> <show>" with show 1 normal, 3 maximised (the show-command numbers).

#include <string>
#include <vector>

#include "App/Settings/tqScreenArea.h"
#include "Common/Base/tqBaseTypes.h"

struct tqWindowPlacement
{
    enum
    {
        SHOW_NORMAL = 1,
        SHOW_MAXIMIZED = 3
    };

    tqInt32 m_left = 0;
    tqInt32 m_top = 0;
    tqInt32 m_width = 0;
    tqInt32 m_height = 0;
    tqInt32 m_show = SHOW_NORMAL;

    std::string ToString() const;
    // False, leaving the placement alone, for anything but five integers with a positive size and a
    // known show command.
    tqBool FromString(const std::string& text);

    // Why the frame cannot be put there on these monitors, or null: larger than a window can be, or
    // on none of them (a monitor that is gone would keep the frame out of sight).
    const char* Check(const std::vector<tqScreenArea>& screens) const;
    // The rectangle to give the frame: the placement cut to the size of the first monitor it meets
    // (a hand-edited file may hold one larger than its monitor). Only for a placement Check passed.
    tqScreenArea FitTo(const std::vector<tqScreenArea>& screens) const;
};
