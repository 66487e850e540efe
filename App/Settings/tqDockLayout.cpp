/*
 * Decides whether a saved docking layout can be used, and says why when it cannot. The text is
 * first split at '|' into bars and dock sizes and each bar at ';' into fields, which become
 * numbers and names in a tqDockLayout. The second stage tests those numbers against fixed limits
 * and the present monitors. Both stages stop at the first problem and word it for a report, and
 * nothing here applies the layout. The parser checks form and the checker checks meaning, so a
 * parsed layout still has to go through the checker before use.
 */
#include "App/Settings/tqDockLayout.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace
{
// Splits at every separator that no backslash escapes; the escapes stay in the parts.
std::vector<std::string> splitUnescaped(const std::string& text, char separator)
{
    // Starts with one empty part, so back() is valid and even an empty text gives one part. A
    // separator at the end gives a last empty part: "a|b|" becomes "a", "b" and "".
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A backslash before any other character, or at the very end, is ordinary text. Both
        // escapes are stepped over whichever separator is in use, so the split at '|' leaves "\;"
        // whole for the later split at ';'.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '|' || text[i + 1] == ';'))
        {
            parts.back() += text.substr(i, 2);
            ++i;
        }
        else if (text[i] == separator)
        {
            parts.emplace_back();
        }
        else
        {
            parts.back() += text[i];
        }
    }
    return parts;
}

// Turns "a\;b" into "a;b". Its test for an escape has to stay the same as in splitUnescaped, and
// it may run only after the last split, since the bare separators it leaves would be split on.
std::string unescaped(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '|' || text[i + 1] == ';'))
        {
            ++i;
        }
        out += text[i];
    }
    return out;
}

// A decimal number within [low, high], digits only after an optional minus.
bool readNumber(const std::string& text, long long low, long long high, long long& out)
{
    // The length without a leading minus; an empty text and a lone "-" both come to 0 and are
    // refused.
    const size_t digits = text.size() - (text.empty() || text[0] != '-' ? 0 : 1);
    // Ten digits are enough for any 32-bit number and keep strtoll far from overflow. Leading
    // zeros count as digits, so an eleven-digit "00000000001" is refused. The search starts after
    // the sign, so a second minus, a blank or a plus is refused too.
    if (digits == 0 || digits > 10 ||
        text.find_first_not_of("0123456789", text.size() - digits) != std::string::npos)
    {
        return false;
    }
    // Stored before the range is tested, so out means something to the caller only when the result
    // is true.
    out = std::strtoll(text.c_str(), nullptr, 10);
    return out >= low && out <= high;
}

bool readInt(const std::string& text, tqInt32& out)
{
    long long value;
    // Read in a wider type first, so that 2147483648 is seen as too large instead of wrapping to a
    // negative number.
    if (!readNumber(text, -0x80000000LL, 0x7FFFFFFFLL, value))
    {
        return false;
    }
    out = tqInt32(value);
    return true;
}

// Fields may come in any order. One that is absent keeps the default from tqDockPane, and of a
// repeated one the last counts. An empty field, as a ';' at the end of the bar leaves, is refused
// for having no value.
bool parsePane(const std::string& part, tqDockPane& pane, std::string& reason)
{
    struct Field
    {
        const char* key;
        tqInt32 tqDockPane::*field;
    };
    // Ties each key of the text to its member, so one loop serves all the signed numbers. A new
    // numeric field needs a line here and a bound in checkPane.
    static const Field fields[] = {
        {"dir", &tqDockPane::dir},       {"layer", &tqDockPane::layer},   {"row", &tqDockPane::row},
        {"pos", &tqDockPane::pos},       {"prop", &tqDockPane::prop},     {"bestw", &tqDockPane::bestW},
        {"besth", &tqDockPane::bestH},   {"minw", &tqDockPane::minW},     {"minh", &tqDockPane::minH},
        {"maxw", &tqDockPane::maxW},     {"maxh", &tqDockPane::maxH},     {"floatx", &tqDockPane::floatX},
        {"floaty", &tqDockPane::floatY}, {"floatw", &tqDockPane::floatW}, {"floath", &tqDockPane::floatH}};
    for (const std::string& item : splitUnescaped(part, ';'))
    {
        // Splits at the first '=', so a caption may hold more of them: "caption=a=b" gives "a=b".
        const size_t equals = item.find('=');
        const std::string key = item.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : item.substr(equals + 1);
        if (equals == std::string::npos)
        {
            reason = "a bar's field \"" + key.substr(0, 32) + "\" has no value";
            return false;
        }
        if (key == "name" || key == "caption")
        {
            // Measured with the escapes still in, so an escaped character counts as two bytes.
            if (value.size() > tqDockLayout::MAX_NAME)
            {
                reason =
                    "a bar's " + key + " is longer than " + std::to_string(tqDockLayout::MAX_NAME) + " bytes";
                return false;
            }
            (key == "name" ? pane.name : pane.caption) = unescaped(value);
            continue;
        }
        if (key == "state")
        {
            long long state;
            // Apart from the table because the state is unsigned: its bit 31 is in use, and
            // readInt would refuse such a value.
            if (!readNumber(value, 0, 0xFFFFFFFFLL, state))
            {
                reason = "the state \"" + value.substr(0, 32) + "\" of a bar is not a 32-bit number";
                return false;
            }
            pane.state = tqUint32(state);
            continue;
        }
        const Field* found = nullptr;
        for (const Field& field : fields)
        {
            // The loop runs on after a match and keeps it, which gives the right entry as long as
            // the keys differ.
            found = key == field.key ? &field : found;
        }
        if (found == nullptr)
        {
            reason =
                "a bar has the field \"" + key.substr(0, 32) + "\", which the docking manager does not know";
            return false;
        }
        if (!readInt(value, pane.*found->field))
        {
            reason = "the " + key + " \"" + value.substr(0, 32) + "\" of a bar is not a 32-bit number";
            return false;
        }
    }
    return true;
}

// "dock_size(<dir>,<layer>,<row>)=<size>"
bool parseDockSize(const std::string& part, tqDockSize& size)
{
    const std::string head = "dock_size(";
    // Once the head has matched, this position lies past it, because the head contains no ")="; so
    // the length taken for inside cannot fall below zero.
    const size_t close = part.find(")=");
    if (part.rfind(head, 0) != 0 || close == std::string::npos)
    {
        return false;
    }
    const std::string inside = part.substr(head.size(), close - head.size());
    const size_t first = inside.find(',');
    const size_t second = first == std::string::npos ? first : inside.find(',', first + 1);
    // "dock_size(3,0,0)=169" gives side 3, layer 0, row 0 and size 169. A fourth number in the
    // brackets would leave a comma in the row text, which readInt refuses. A failure can leave
    // size half filled, and the caller then drops it. The ranges are left to checkDockSize.
    return second != std::string::npos && readInt(inside.substr(0, first), size.dir) &&
           readInt(inside.substr(first + 1, second - first - 1), size.layer) &&
           readInt(inside.substr(second + 1), size.row) && readInt(part.substr(close + 2), size.size);
}

// Prefers the caption, which the user sees, and cuts it at 64 bytes to keep the report short.
std::string barName(const tqDockPane& pane)
{
    return "\"" + (pane.caption.empty() ? pane.name : pane.caption).substr(0, 64) + "\"";
}

// "the layer of the bar "Standard" is 2147483647, outside 0 to 1000"
std::string outside(const std::string& what, long long value, long long low, long long high)
{
    return what + " is " + std::to_string(value) + ", outside " + std::to_string(low) + " to " +
           std::to_string(high);
}

// One number to test, with the words that name it in a report. Both limits are allowed values.
struct Bound
{
    std::string what;
    tqInt32 value;
    tqInt32 low;
    tqInt32 high;
};

// The report of the first number outside its bounds, or an empty text.
std::string firstOutside(std::initializer_list<Bound> numbers)
{
    for (const Bound& number : numbers)
    {
        if (number.value < number.low || number.value > number.high)
        {
            return outside(number.what, number.value, number.low, number.high);
        }
    }
    return std::string();
}

std::string checkPane(const tqDockPane& pane, const std::vector<tqScreenArea>& screens,
                      const std::string& centrePane)
{
    const std::string of = " of the bar " + barName(pane);
    const tqInt32 most = tqDockLayout::MAX_LAYER_OR_ROW;
    const tqInt32 pixels = tqScreenArea::MAX_EXTENT;
    // Runs before the tests below, so the monitor test works with positions and sizes already held
    // within MAX_EXTENT. Where several numbers are wrong, the order of this list decides which one
    // is reported.
    const std::string numbers =
        firstOutside({{"the side" + of, pane.dir, tqDockLayout::DIR_NONE, tqDockLayout::DIR_CENTRE},
                      {"the layer" + of, pane.layer, 0, most},
                      {"the row" + of, pane.row, 0, most},
                      // Tool bars keep their offset in pixels here.
                      {"the position" + of, pane.pos, 0, pixels},
                      {"the share" + of, pane.prop, 0, tqDockLayout::MAX_PROPORTION},
                      {"the floating x" + of, pane.floatX, -pixels, pixels},
                      {"the floating y" + of, pane.floatY, -pixels, pixels},
                      // Sizes: -1 is wxAuiPaneInfo's "not given" (wxDefaultSize).
                      {"the best width" + of, pane.bestW, -1, pixels},
                      {"the best height" + of, pane.bestH, -1, pixels},
                      {"the least width" + of, pane.minW, -1, pixels},
                      {"the least height" + of, pane.minH, -1, pixels},
                      {"the largest width" + of, pane.maxW, -1, pixels},
                      {"the largest height" + of, pane.maxH, -1, pixels},
                      {"the floating width" + of, pane.floatW, -1, pixels},
                      {"the floating height" + of, pane.floatH, -1, pixels}});
    if (!numbers.empty())
    {
        return numbers;
    }
    // One unknown bit is enough: a state of 262144 has bit 18 alone, which STATE_KNOWN lacks, and
    // is refused.
    if ((pane.state & ~tqDockLayout::STATE_KNOWN) != 0)
    {
        return "the state" + of + " is " + std::to_string(pane.state) +
               ", with bits the docking manager does not know";
    }
    if ((pane.state & tqDockLayout::STATE_MAXIMIZED) != 0)
    {
        return "the bar " + barName(pane) + " is maximised, and no bar has the button to restore it";
    }
    // wxAuiManager places a floating bar whose floating_pos is wxDefaultPosition itself.
    const bool floating = (pane.state & tqDockLayout::STATE_FLOATING) != 0;
    // Only -1 for both means that no position was given. With x at -1 and y at 200 the bar has a
    // real position and must be on a monitor.
    if (floating && !(pane.floatX == -1 && pane.floatY == -1))
    {
        // A size of -1 or 0 is raised to 1, so a bar without a stored size is judged by the pixel
        // at its top left corner.
        const tqScreenArea area = {pane.floatX, pane.floatY, std::max(pane.floatW, tqInt32(1)),
                                   std::max(pane.floatH, tqInt32(1))};
        bool seen = false;
        for (const tqScreenArea& screen : screens)
        {
            // Meeting one monitor is enough. With an empty list of screens, a floating bar that
            // has a position is refused.
            seen = seen || screen.Intersects(area);
        }
        if (!seen)
        {
            return "the floating bar " + barName(pane) + " lies on no monitor";
        }
    }
    if (pane.name == centrePane &&
        (pane.dir != tqDockLayout::DIR_CENTRE || floating || (pane.state & tqDockLayout::STATE_HIDDEN) != 0))
    {
        return "the document area is not shown in the centre";
    }
    return std::string();
}

std::string checkDockSize(const tqDockSize& size, const tqScreenArea& desktop)
{
    // Left and right docks are as wide as their size, the others as tall; none is larger than the
    // desktop it is shown on.
    const bool across = size.dir == 2 || size.dir == 4;
    // On a desktop of 1920 by 1080, a dock on side 3 may be up to 1080 pixels, so a size of 169
    // passes, while one on side 4 may reach 1920. MAX_EXTENT still caps both on a larger desktop.
    const tqInt32 room = std::min(across ? desktop.width : desktop.height, tqScreenArea::MAX_EXTENT);
    const tqInt32 most = tqDockLayout::MAX_LAYER_OR_ROW;
    return firstOutside({{"the side of a dock", size.dir, tqDockLayout::DIR_NONE, tqDockLayout::DIR_CENTRE},
                         {"the layer of a dock", size.layer, 0, most},
                         {"the row of a dock", size.row, 0, most},
                         {"the size in pixels of a dock", size.size, 0, room}});
}
} // namespace

bool tqParseDockLayout(const std::string& text, tqDockLayout& out, std::string& reason)
{
    // Clears what an earlier call left, since the loop below appends. After a failure out may hold
    // the parts read so far and must not be used; reason is set on failure alone.
    out = tqDockLayout();
    // Comes before the splitting, so an oversized text is turned away without being copied into
    // parts.
    if (text.size() > tqDockLayout::MAX_TEXT)
    {
        reason = "it is longer than " + std::to_string(tqDockLayout::MAX_TEXT) + " bytes";
        return false;
    }
    const std::vector<std::string> parts = splitUnescaped(text, '|');
    if (parts[0] != "layout2")
    {
        reason = "it does not begin with \"layout2|\"";
        return false;
    }
    // wxAuiManager::LoadPerspective stops at the first empty part; SavePerspective's text ends there.
    for (size_t i = 1; i < parts.size(); ++i)
    {
        const std::string& part = parts[i];
        if (part.empty())
        {
            // The '|' that closes the last entry leaves one empty part at the end, which is the
            // normal finish. An empty part with anything after it, as in "layout2||name=a", is
            // refused.
            if (i + 1 < parts.size())
            {
                reason = "text follows its end";
                return false;
            }
            break;
        }
        // The prefix decides how a part is read, so a misspelt dock size is reported as such and
        // is not tried as a bar.
        if (part.rfind("dock_size", 0) == 0)
        {
            tqDockSize size;
            if (!parseDockSize(part, size))
            {
                reason = "the dock size \"" + part.substr(0, 48) +
                         "\" is not of the form dock_size(side,layer,row)=size";
                return false;
            }
            out.sizes.push_back(size);
        }
        else
        {
            tqDockPane pane;
            if (!parsePane(part, pane, reason))
            {
                return false;
            }
            out.panes.push_back(pane);
        }
        // Tested after each entry, so neither list grows more than one past the limit. Bars and
        // docks are counted apart.
        if (out.panes.size() > tqDockLayout::MAX_ENTRIES || out.sizes.size() > tqDockLayout::MAX_ENTRIES)
        {
            reason = "it names more than " + std::to_string(tqDockLayout::MAX_ENTRIES) + " bars or docks";
            return false;
        }
    }
    return true;
}

// Bars are checked before docks, each in the order of the text, and the first problem is returned.
// The answer depends on the monitors passed in, so a layout that passed may fail after they
// change.
std::string tqCheckDockLayout(const tqDockLayout& layout, const std::vector<tqScreenArea>& screens,
                              const std::string& centrePane)
{
    for (const tqDockPane& pane : layout.panes)
    {
        const std::string problem = checkPane(pane, screens, centrePane);
        if (!problem.empty())
        {
            return problem;
        }
    }
    // Docks are measured against the bounds of all the screens together, whereas a floating bar is
    // tested against each screen in turn.
    const tqScreenArea desktop = tqScreenBounds(screens);
    for (const tqDockSize& size : layout.sizes)
    {
        const std::string problem = checkDockSize(size, desktop);
        if (!problem.empty())
        {
            return problem;
        }
    }
    return std::string();
}

std::string tqDockLayoutProblem(const std::string& text, const std::vector<tqScreenArea>& screens,
                                const std::string& centrePane)
{
    tqDockLayout layout;
    std::string reason;
    // The checks need a completely read layout, so a failed parse ends here. The parser gives a
    // reason wherever it fails, so an empty result means that both stages passed. The layout
    // itself is dropped, and the caller gets the verdict alone.
    if (!tqParseDockLayout(text, layout, reason))
    {
        return reason;
    }
    return tqCheckDockLayout(layout, screens, centrePane);
}
