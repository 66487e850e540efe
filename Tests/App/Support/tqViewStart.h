#pragma once
// The start of the tests that look at the 3-D view: the program with no server to reach (its recent
// server a port the test holds), up to its first frame and at rest, then a click into the view, which
// gives the frame the keyboard as a person starts.

#include <string>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqScreenGrab.h"

// The view's rectangle on the screen, from a dump; empty without one.
inline tqScreenRect tqViewRect(const tqGuiDump& dump)
{
    return tqDumpViewRect::find(dump).rect();
}

// False when the program did not start or shows no view.
inline bool tqStartWithTheViewClicked(tqGuiSession& session, int heldPort)
{
    tqWriteFile(session.hivePath(), tqServerSettings(heldPort, false));
    if (!session.start({}))
    {
        return false;
    }
    session.send("wait-frame");
    session.send("wait-idle");
    const tqScreenRect view = tqViewRect(session.dump());
    session.xdotool({"mousemove", std::to_string(view.x + view.width / 2),
                     std::to_string(view.y + view.height / 2), "click", "1"});
    session.send("wait-idle");
    return view.width > 0;
}
