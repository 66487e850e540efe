/*
 * Stands in for the operating system's windowing layer with an object in memory, and gives each
 * test a window built on it. The fixture installs the desktop as the global window system before
 * Direct3D is initialised and takes it out again after the window is released. Calls such as
 * setStyle add a line to the shared recording log, while queries answer from members that a test
 * sets beforehand. Messages go from the queue through peekMessage and dispatchMessage to the
 * procedure that registerClass stored.
 */
#pragma once
// Fixtures of the Direct3D 9 window's tests: a desktop that logs what the window asks of it as
// "desktop.<call>(<arguments>)" and answers from a script (client size, window rectangle, monitors),
// and a window created over the recording seam with the application's window handle.

#include <deque>
#include <map>
#include <string>

#include "Dx9/Support/tqgDX9ObjectTestUtil.h"
#include "Graphics/Dx9/Window/tqgWindowDX9PC.h"
#include "Graphics/Dx9/Window/tqgWindowManagerDX9PC.h"
#include "Platform/Window/tqWindowSystem.h"

class tqgDX9TestDesktop : public tqWindowSystem
{
public:
    typedef tqgRecordingLog L;

    static std::string rect(tqInt32 x, tqInt32 y, tqInt32 w, tqInt32 h)
    {
        return L::number(x) + "," + L::number(y) + "," + L::number(w) + "," + L::number(h);
    }
    void log(const char* call, const std::string& arguments = std::string())
    {
        L::record(std::string("desktop.") + call + "(" + arguments + ")");
    }

    tqBool registerClass(const char* name, WindowProcedure procedure) override
    {
        log("registerClass", name);
        // Both createWindow and dispatchMessage call this procedure; unregisterClass leaves it in
        // place.
        m_procedure = procedure;
        return true;
    }
    void unregisterClass(const char* name) override { log("unregisterClass", name); }
    tqUlong createWindow(const char* className, const char*, tqUint32 style, tqInt32 width, tqInt32 height,
                         void* creationParameter) override
    {
        log("createWindow", std::string(className) + "," + L::hex(style) + "," + rect(0, 0, width, height));
        // The refusal comes after the log line, so a test still sees the attempt. No handle is
        // used up, no message is sent and the client size stays as it was.
        if (m_refuseWindows)
        {
            return 0;
        }
        const tqUlong window = m_nextWindow++;
        // The requested size becomes the client size with no frame taken off: a width of 640 gives
        // a client width of 640 and a window rectangle 648 wide.
        m_clientWidth = width;
        m_clientHeight = height;
        if (m_procedure != nullptr)
        {
            // The procedure runs before the caller has the handle, as with a real window. Here
            // lParam is the creation parameter itself, not a pointer to a CREATESTRUCT.
            m_procedure(window, TQ_WM_CREATE, 0, tqInt64(reinterpret_cast<uintptr_t>(creationParameter)));
        }
        return window;
    }
    void destroyWindow(tqUlong window) override { log("destroyWindow", L::number(tqInt64(window))); }
    void showWindow(tqUlong window) override { log("showWindow", L::number(tqInt64(window))); }
    tqUint32 getStyle(tqUlong) override { return m_style; }
    void setStyle(tqUlong, tqUint32 style) override
    {
        log("setStyle", L::hex(style));
        m_style = style;
    }
    tqBool getWindowRect(tqUlong, tqWindowRect& r) override
    {
        // The frame is 4 pixels wide at the left, right and bottom and 26 at the top, which
        // matches the offsets in clientToScreen. With the defaults the window spans (20,40) to
        // (668,550) and its client area starts at (24,66).
        r = {m_windowX, m_windowY, m_windowX + m_clientWidth + 8, m_windowY + m_clientHeight + 30};
        return true;
    }
    tqBool getClientRect(tqUlong, tqWindowRect& r) override
    {
        r = {0, 0, m_clientWidth, m_clientHeight};
        return true;
    }
    void setWindowPos(tqUlong, tqUlong insertAfter, tqInt32 x, tqInt32 y, tqInt32 w, tqInt32 h,
                      tqUint32 flags) override
    {
        // The move is logged but not carried out: getWindowRect and getClientRect keep their
        // answers until a test changes the members.
        log("setWindowPos", L::number(tqInt64(insertAfter)) + "," + rect(x, y, w, h) + "," + L::hex(flags));
    }
    void clientToScreen(tqUlong, tqInt32& x, tqInt32& y) override
    {
        x += m_windowX + 4;
        y += m_windowY + 26;
    }
    void screenToClient(tqUlong, tqInt32& x, tqInt32& y) override
    {
        x -= m_windowX + 4;
        y -= m_windowY + 26;
    }
    void redrawFrame(tqUlong) override { log("redrawFrame"); }
    void* monitorFromWindow(tqUlong) override { return m_windowMonitor; }
    tqBool getWorkArea(void*, tqWindowRect& r) override
    {
        // The area is 1280 by 1024 with an origin away from zero, so a position computed without
        // adding the origin shows up in the log.
        r = {100, 50, 1380, 1074};
        return true;
    }
    void setCursorPos(tqInt32 x, tqInt32 y) override
    {
        log("setCursorPos", L::number(x) + "," + L::number(y));
    }
    void showCursor(tqBool show) override { log("showCursor", L::number(show)); }
    void setCapture(tqUlong) override
    {
        log("setCapture");
        m_captured = true;
    }
    void releaseCapture() override
    {
        log("releaseCapture");
        m_captured = false;
    }
    void messageBox(tqUlong, const std::string& text, const char* title, tqUint32 icon) override
    {
        log("messageBox", L::hex(icon));
        // The log line has just the icon, so the text and title are kept here for tests to
        // compare.
        m_boxes.push_back({text, title, icon});
    }
    void postQuitMessage(tqInt32 code) override
    {
        log("postQuitMessage", L::number(code));
        // The quit message queues behind those already waiting, with the exit code in wParam.
        m_queue.push_back({0, TQ_WM_QUIT, tqUint64(code), 0});
    }
    tqBool peekMessage(tqWindowMessage& message) override
    {
        if (m_queue.empty())
        {
            return false;
        }
        message = m_queue.front();
        m_queue.pop_front();
        return true;
    }
    tqInt64 dispatchMessage(const tqWindowMessage& m) override
    {
        return m_procedure != nullptr ? m_procedure(m.window, m.message, m.wParam, m.lParam) : 0;
    }
    // Returns at once, since nothing could wake a test that blocked here.
    void waitMessage() override {}
    tqInt64 defaultWindowProcedure(tqUlong, tqUint32 message, tqUint64, tqInt64) override
    {
        log("default", L::hex(message));
        return 0;
    }
    void setTimer(tqUlong window, tqUint32 id, tqUint32 milliseconds) override
    {
        log("setTimer", L::number(tqInt64(window)) + "," + L::number(id) + "," + L::number(milliseconds));
    }
    void killTimer(tqUlong window, tqUint32 id) override
    {
        log("killTimer", L::number(tqInt64(window)) + "," + L::number(id));
    }

    struct Box
    {
        std::string text;
        std::string title;
        tqUint32 icon;
    };
    std::vector<Box> m_boxes;
    std::deque<tqWindowMessage> m_queue;
    WindowProcedure m_procedure = nullptr;
    tqUlong m_nextWindow = 0x500;
    tqInt32 m_clientWidth = 640;
    tqInt32 m_clientHeight = 480;
    tqInt32 m_windowX = 20;
    tqInt32 m_windowY = 40;
    tqUint32 m_style = tqgWindowDX9PC::STYLE_WINDOWED;
    void* m_windowMonitor = nullptr;
    tqBool m_captured = false;
    tqBool m_refuseWindows = false;
};

class tqgDX9WindowTest : public tqgDX9RecordingTest
{
protected:
    static constexpr tqUlong VIEW_WINDOW = 0x1234;

    void SetUp() override
    {
        tqgDX9RecordingTest::SetUp();
        tqWindowSystem::set(&m_desktop);
        ASSERT_TRUE(tqgDX9Init());
        tqgRecordingLog::clear();
    }
    void TearDown() override
    {
        if (m_window != nullptr)
        {
            // This gives back the reference from open. A test that releases the window itself must
            // set m_window to null, or it is released twice.
            m_window->removeReference();
            m_window = nullptr;
        }
        tqgWindowManagerDX9PC::replaceInstance(nullptr);
        tqWindowSystem::set(nullptr);
        // Every block the window and its objects took from the thread memory is back.
        EXPECT_EQ(m_testMemory.liveBlocks(), 0);
        tqgDX9RecordingTest::TearDown();
    }

    // A window in the view's handle, as the application makes it; the device is named "device".
    tqBool open(tqUint32 flags = 5, tqUint32 width = 640, tqUint32 height = 480, tqUlong handle = VIEW_WINDOW)
    {
        m_desktop.m_clientWidth = tqInt32(width);
        m_desktop.m_clientHeight = tqInt32(height);
        // The member is set before initialize runs, so TearDown also releases a window whose
        // initialisation failed.
        m_window = new tqgWindowDX9PC();
        const tqBool ok = m_window->initialize(flags, 3, width, height, "view", handle, 0);
        if (tqgDX9RecordingDirect3D::lastDevice() != nullptr)
        {
            device()->m_name.set("device");
        }
        return ok;
    }
    tqgDX9RecordingDevice* device() const
    {
        return static_cast<tqgDX9RecordingDevice*>(m_window->m_d3dDevice);
    }

    // The calls of the log whose object is one of the named kinds, "<call>(<arguments>)" with the object
    // name in front and the device results cut off.
    static tqgDX9Calls callsOf(const std::vector<std::string>& names)
    {
        tqgDX9Calls out;
        for (std::string line : tqgRecordingLog::take())
        {
            const size_t dot = line.find('.');
            const size_t paren = line.find('(');
            // The first dot must come before the parenthesis, otherwise it belongs to an argument,
            // as in "call(1.5)", and the line names no object.
            if (dot == std::string::npos || paren == std::string::npos || dot > paren)
            {
                continue;
            }
            const std::string call = line.substr(dot + 1, paren - dot - 1);
            // Whole names are compared, so "SetTexture" does not also pick up
            // "SetTextureStageState".
            if (std::find(names.begin(), names.end(), call) == names.end())
            {
                continue;
            }
            const size_t result = line.rfind("->");
            if (result != std::string::npos && result > paren && line.back() == ')')
            {
                // "buffer.Lock(0,24,0x00000000->ok)" becomes "buffer.Lock(0,24,0x00000000)".
                line = line.substr(0, result) + ")";
            }
            out.push_back(line);
        }
        return out;
    }

    // Declared before the desktop and therefore destroyed after it.
    tqgTestMemory m_testMemory;
    tqgDX9TestDesktop m_desktop;
    tqgWindowDX9PC* m_window = nullptr;
};
