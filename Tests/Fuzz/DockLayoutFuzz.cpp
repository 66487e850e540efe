// The docking layout text as the program reads and checks it before the toolkit applies it. Whatever
// the checks pass must hold only numbers the toolkit handles, checked here once more field by field
// against the limits as the toolkit's own reading would meet them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "App/Settings/tqDockLayout.h"

namespace
{
// Parses arbitrary text into a docking layout, runs the program's checks on it for two monitor
// setups, and aborts if a layout that passed holds a value outside the limits restated here. The
// parser comes first, and a refusal must give a reason. Each setup is then judged separately, so a
// layout refused for one monitor may still pass for two. Refusals by the checks are fine; only
// what they accept goes on to checkAccepted, where every failed condition ends in require.
void require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

bool pixels(tqInt32 value)
{
    return value >= -1 && value <= 32767;
}

bool onAMonitor(const tqDockPane& pane, const std::vector<tqScreenArea>& screens)
{
    for (const tqScreenArea& screen : screens)
    {
        // A size of zero or less counts as one pixel. The sums are done in 64 bits so that no
        // position and size can overflow.
        const tqInt64 width = pane.floatW > 0 ? pane.floatW : 1;
        const tqInt64 height = pane.floatH > 0 ? pane.floatH : 1;
        // Edges that merely touch do not overlap: on a screen 1280 wide at x 0, a pane at x 1279
        // is on it and one at 1280 is not.
        if (pane.floatX < tqInt64(screen.x) + screen.width && screen.x < pane.floatX + width &&
            pane.floatY < tqInt64(screen.y) + screen.height && screen.y < pane.floatY + height)
        {
            return true;
        }
    }
    return false;
}

void checkAccepted(const tqDockLayout& layout, const std::vector<tqScreenArea>& screens, tqInt32 desktopWidth,
                   tqInt32 desktopHeight)
{
    require(layout.panes.size() <= 256 && layout.sizes.size() <= 256);
    for (const tqDockPane& pane : layout.panes)
    {
        require(pane.dir >= 0 && pane.dir <= 5);
        require(pane.layer >= 0 && pane.layer <= 1000 && pane.row >= 0 && pane.row <= 1000);
        require(pane.pos >= 0 && pane.pos <= 32767 && pane.prop >= 0 && pane.prop <= 1000000);
        for (const tqInt32 size :
             {pane.bestW, pane.bestH, pane.minW, pane.minH, pane.maxW, pane.maxH, pane.floatW, pane.floatH})
        {
            require(pixels(size));
        }
        require(pane.floatX >= -32767 && pane.floatX <= 32767 && pane.floatY >= -32767 &&
                pane.floatY <= 32767);
        require((pane.state & (1u << 16)) == 0);
        // With state bit 0 set the pane must overlap a screen, except at (-1, -1), which is let
        // through without a position check.
        if ((pane.state & 1u) != 0 && !(pane.floatX == -1 && pane.floatY == -1))
        {
            require(onAMonitor(pane, screens));
        }
        // The same name is passed to tqCheckDockLayout below. This pane must have direction 5 and
        // the two lowest state bits clear.
        if (pane.name == "children")
        {
            require(pane.dir == 5 && (pane.state & 3u) == 0);
        }
    }
    for (const tqDockSize& size : layout.sizes)
    {
        require(size.dir >= 0 && size.dir <= 5 && size.layer >= 0 && size.layer <= 1000 && size.row >= 0 &&
                size.row <= 1000);
        // Directions 2 and 4 are measured across the desktop, the others down it. On a desktop of
        // 2080 by 1024 a size of 2000 is allowed for direction 2 but not for direction 1.
        require(size.size >= 0 &&
                size.size <= (size.dir == 2 || size.dir == 4 ? desktopWidth : desktopHeight));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    tqDockLayout layout;
    std::string reason;
    if (!tqParseDockLayout(text, layout, reason))
    {
        require(!reason.empty());
        return 0;
    }
    // One monitor, and two side by side of different heights.
    const tqScreenArea first = {.width = 1280, .height = 1024};
    const tqScreenArea second = {.x = 1280, .width = 800, .height = 600};
    const std::vector<std::vector<tqScreenArea>> setups = {{first}, {first, second}};
    // Goes with setups by index: 1280 for the single monitor, 1280 + 800 = 2080 for the pair. The
    // height passed below is 1024 for both, that of the taller monitor.
    const tqInt32 widths[] = {1280, 2080};
    for (size_t i = 0; i < setups.size(); ++i)
    {
        // An empty result means the layout was accepted.
        if (tqCheckDockLayout(layout, setups[i], "children").empty())
        {
            checkAccepted(layout, setups[i], widths[i], 1024);
        }
    }
    return 0;
}
