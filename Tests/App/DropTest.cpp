// Files dropped on the main frame as a file manager drops them: a drag source of the test's own
// speaks the X drag-and-drop protocol to the program's window and hands over a URI list of three
// movies. Only the first opens, and a dropped movie does not enter the recent files.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiIds.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoWire.h"

namespace
{
// Plays the source side of a drop by hand, with raw client messages from a small unmapped window,
// so that the program goes through its real drop handling. The source takes the selection, finds
// the window that takes drops, then sends enter, position and drop, waiting for the target's
// status before the drop and for its finish after it. The file list itself travels as a selection,
// which the target requests while the source waits. The test then reads from the program's dump
// which movie opened.
typedef tqLumoWire Wire;

// A drag source on its own connection to the X server. Drop() offers text/uri-list at a root
// position, answers the target's selection request with the list and waits for the finish message.
class XdndSource
{
public:
    // If the display can't be opened, the atoms stay empty and both windows stay None; Drop() and
    // the destructor check the display first for that reason.
    explicit XdndSource(const std::string& display) : m_display(XOpenDisplay(display.c_str()))
    {
        if (m_display == nullptr)
        {
            return;
        }
        m_root = DefaultRootWindow(m_display);
        m_window = XCreateSimpleWindow(m_display, m_root, 0, 0, 1, 1, 0, 0, 0);
        // serverTime() waits for a property event on this window and would block for good without
        // this mask.
        XSelectInput(m_display, m_window, PropertyChangeMask);
        // The order must match the enum Name, whose values index m_atoms.
        for (const char* name : {"XdndAware", "XdndSelection", "XdndEnter", "XdndPosition", "XdndStatus",
                                 "XdndDrop", "XdndFinished", "XdndLeave", "XdndActionCopy", "text/uri-list"})
        {
            m_atoms.push_back(XInternAtom(m_display, name, False));
        }
    }
    ~XdndSource()
    {
        if (m_display != nullptr)
        {
            XDestroyWindow(m_display, m_window);
            XCloseDisplay(m_display);
        }
    }

    // Empty when the drop was accepted and finished; otherwise what went wrong.
    std::string Drop(int x, int y, const std::string& uriList)
    {
        if (m_display == nullptr)
        {
            return "no display";
        }
        // Kept in a member because the target asks for it later, while waitForMessage() runs.
        m_uriList = uriList;
        // One server timestamp serves the selection, the position and the drop, so the target can
        // request the selection for the moment at which it was really owned.
        const Time now = serverTime();
        XSetSelectionOwner(m_display, atom(SELECTION), m_window, now);
        const Window target = awareWindowAt(x, y);
        if (target == None)
        {
            return "no window takes drops there";
        }
        // The top byte of the second value is the protocol version, 5. Its lowest bit is clear,
        // which says that the offered types fit in the three values after it; here one type and
        // two empty places.
        send(target, ENTER, {long(m_window), 5L << 24, long(atom(URI_LIST)), 0, 0});
        // The root position is packed into one value, x in the upper 16 bits and y in the lower: x
        // 300 and y 200 give 300 * 65536 + 200 = 19661000.
        send(target, POSITION, {long(m_window), 0, long(x) << 16 | y, long(now), long(atom(ACTION_COPY))});
        XEvent status;
        if (!waitForMessage(STATUS, status))
        {
            return "no status";
        }
        // Bit 0 of the status tells whether the target would take the drop at this position. If
        // not, a leave message ends the exchange in place of the drop.
        if ((status.xclient.data.l[1] & 1) == 0)
        {
            send(target, LEAVE, {long(m_window), 0, 0, 0, 0});
            return "drop refused";
        }
        send(target, DROP, {long(m_window), 0, long(now), 0, 0});
        XEvent finished;
        return waitForMessage(FINISHED, finished) ? std::string() : "no finish";
    }

private:
    enum Name
    {
        AWARE,
        SELECTION,
        ENTER,
        POSITION,
        STATUS,
        DROP,
        FINISHED,
        LEAVE,
        ACTION_COPY,
        URI_LIST
    };
    Atom atom(Name name) const { return m_atoms[size_t(name)]; }

    // A timestamp of the server's clock, from a property change on our own window.
    Time serverTime()
    {
        const unsigned char none = 0;
        // Appending zero bytes changes nothing in the property, yet the server still reports it
        // with a PropertyNotify that carries its time.
        XChangeProperty(m_display, m_window, XA_WM_NAME, XA_STRING, 8, PropModeAppend, &none, 0);
        XEvent event;
        XWindowEvent(m_display, m_window, PropertyChangeMask, &event);
        return event.xproperty.time;
    }

    // The deepest window at the root position that announces drag-and-drop support.
    Window awareWindowAt(int x, int y)
    {
        Window found = None;
        Window at = m_root;
        // Goes down from the root, one child per round, until no child lies under the point. A
        // later match replaces an earlier one, so the deepest wins; a window manager's frame
        // around the program's window is simply passed through. The depth limit bounds the walk.
        for (int depth = 0; depth < 32 && at != None; ++depth)
        {
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(m_display, at, atom(AWARE), 0, 1, False, AnyPropertyType, &type, &format,
                                   &items, &after, &data) == Success &&
                items > 0)
            {
                found = at;
            }
            // Xlib may allocate the buffer even for a property without items, so it is freed
            // whether or not the window matched.
            if (data != nullptr)
            {
                XFree(data);
            }
            int childX = 0;
            int childY = 0;
            Window child = None;
            XTranslateCoordinates(m_display, m_root, at, x, y, &childX, &childY, &child);
            at = child;
        }
        return found;
    }

    void send(Window target, Name type, const std::vector<long>& data)
    {
        // Zeroed first, so that values beyond the given data are sent as 0; a client message of
        // format 32 has room for five.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = m_display;
        event.xclient.window = target;
        event.xclient.message_type = atom(type);
        event.xclient.format = 32;
        for (size_t i = 0; i < data.size() && i < 5; ++i)
        {
            event.xclient.data.l[i] = data[i];
        }
        XSendEvent(m_display, target, False, NoEventMask, &event);
        XFlush(m_display);
    }

    // Serves selection requests meanwhile; false when the message does not come (a program that hangs).
    bool waitForMessage(Name type, XEvent& out)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(tqGuiHangMs);
        while (std::chrono::steady_clock::now() < end)
        {
            // XPending keeps XNextEvent from blocking, which would defeat the deadline.
            while (XPending(m_display) > 0)
            {
                XNextEvent(m_display, &out);
                if (out.type == SelectionRequest)
                {
                    answer(out.xselectionrequest);
                }
                else if (out.type == ClientMessage && out.xclient.message_type == atom(type))
                {
                    return true;
                }
            }
            struct timespec pause = {0, 10 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
        return false;
    }

    void answer(const XSelectionRequestEvent& request)
    {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = m_display;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        // None tells the requestor that the conversion was refused; this stays the reply for any
        // target but the URI list.
        reply.xselection.property = None;
        if (request.target == atom(URI_LIST))
        {
            // Older requestors may name no property; by convention the target atom then serves as
            // its name.
            const Atom property = request.property != None ? request.property : request.target;
            // The data must be in place before the notification goes out, since the requestor
            // reads the property on receiving it.
            XChangeProperty(m_display, request.requestor, property, atom(URI_LIST), 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(m_uriList.data()), int(m_uriList.size()));
            reply.xselection.property = property;
        }
        XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
        XFlush(m_display);
    }

    Display* m_display;
    Window m_root = None;
    Window m_window = None;
    std::vector<Atom> m_atoms;
    std::string m_uriList;
};

tqDumpMovie movie(const tqGuiDump& dump)
{
    return tqDumpMovie::find(dump);
}

class Drop : public tqGuiTestFolder
{
protected:
    // Writes a version message followed by one step per frame, and returns the path for use in the
    // URI list.
    std::string writeMovie(const std::string& name, int frames)
    {
        std::string bytes = Wire::version(4510, 2300, "Linux x64");
        for (int i = 0; i < frames; ++i)
        {
            bytes += Wire::step(20.0f);
        }
        const std::string path = m_folder + "/" + name;
        tqWriteFile(path, bytes);
        return path;
    }
};
} // namespace

TEST_F(Drop, ThreeDroppedMoviesOpenTheFirstOnlyWhichStaysOutOfTheRecentFiles)
{
    // The frame counts differ, so the count in the dump tells which of the movies was opened.
    const std::string first = writeMovie("first.tqm", 3);
    const std::string second = writeMovie("second.tqm", 5);
    const std::string third = writeMovie("third.tqm", 7);
    tqGuiSession session(m_folder + "/run");
    ASSERT_TRUE(session.start({}));
    session.send("wait-idle");
    tqGuiDump dump = session.dump();
    ASSERT_FALSE(dump.lines.empty()) << tqReadFile(session.folder() + "/program.log");
    // Over the statistics graph, which takes no drops itself: the frame does.
    const tqDumpStatBar graph = tqDumpStatBar::find(dump, ID_VIEW_PERF_CHANNEL_0);
    ASSERT_TRUE(graph.found());
    ASSERT_TRUE(graph.complete());
    const int x = graph.graph().x + graph.graph().width / 2;
    const int y = graph.graph().y + graph.graph().height / 2;
    session.xdotool({"mousemove", std::to_string(x), std::to_string(y)});

    // Must be the session's own display, as the program's windows can be found only there.
    XdndSource source(session.display());
    // Each URI ends with a carriage return and line feed, as the type demands. The result names
    // the step that failed, so a mismatch prints it.
    EXPECT_EQ(source.Drop(x, y, "file://" + first + "\r\nfile://" + second + "\r\nfile://" + third + "\r\n"),
              "");
    dump = session.waitDump([](const tqGuiDump& d) { return movie(d).state() == "1"; });
    EXPECT_EQ(movie(dump).state(), "1");
    EXPECT_EQ(movie(dump).frameCount(), "3"); // the first file's frames
    // Checked once the movie is open, when an entry for it would have had its occasion to appear.
    EXPECT_TRUE(dump.all("recent").empty());
    const tqDumpStatus status = tqDumpStatus::find(dump, 1);
    ASSERT_TRUE(status.found());
    // Searching backwards from position 0 matches only at the very start, so this is a prefix test
    // and text may follow the path.
    EXPECT_EQ(status.text().rfind("Playing from " + first, 0), 0u) << status.text();
    EXPECT_TRUE(session.screenshot(m_folder + "/dropped.png"));
    EXPECT_EQ(session.quit(), 0);
}
