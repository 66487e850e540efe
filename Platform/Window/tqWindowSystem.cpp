#include "Platform/Window/tqWindowSystem.h"

#include <cstdio>
#include <deque>

namespace
{
// No desktop: nothing to show, move or capture. Start-up errors still reach the user on standard error.
class tqHeadlessWindowSystem : public tqWindowSystem
{
public:
    tqBool registerClass(const char*, WindowProcedure) override { return true; }
    void unregisterClass(const char*) override {}
    // 0 is the interface's answer for a window that cannot be made; callers have to test for it.
    tqUlong createWindow(const char*, const char*, tqUint32, tqInt32, tqInt32, void*) override { return 0; }
    void destroyWindow(tqUlong) override {}
    void showWindow(tqUlong) override {}
    tqUint32 getStyle(tqUlong) override { return 0; }
    void setStyle(tqUlong, tqUint32) override {}
    tqBool getWindowRect(tqUlong, tqWindowRect&) override { return false; }
    tqBool getClientRect(tqUlong, tqWindowRect&) override { return false; }
    void setWindowPos(tqUlong, tqUlong, tqInt32, tqInt32, tqInt32, tqInt32, tqUint32) override {}
    void clientToScreen(tqUlong, tqInt32&, tqInt32&) override {}
    void screenToClient(tqUlong, tqInt32&, tqInt32&) override {}
    void redrawFrame(tqUlong) override {}
    void* monitorFromWindow(tqUlong) override { return nullptr; }
    tqBool getWorkArea(void*, tqWindowRect&) override { return false; }
    void setCursorPos(tqInt32, tqInt32) override {}
    void showCursor(tqBool) override {}
    void setCapture(tqUlong) override {}
    void releaseCapture() override {}
    void messageBox(tqUlong, const std::string& text, const char* title, tqUint32) override
    {
        std::fprintf(stderr, "%s: %s\n", title != nullptr ? title : "", text.c_str());
    }
    // The message belongs to no window, hence handle 0, and wParam carries the exit code. A
    // negative code is sign-extended: -1 becomes 64 one bits, and narrowing to 32 bits gives -1
    // back.
    void postQuitMessage(tqInt32 code) override { m_queue.push_back({0, TQ_WM_QUIT, tqUint64(code), 0}); }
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
    tqInt64 dispatchMessage(const tqWindowMessage&) override { return 0; }
    // Returns at once even when the queue is empty, so a return does not promise a message.
    void waitMessage() override {}
    tqInt64 defaultWindowProcedure(tqUlong, tqUint32, tqUint64, tqInt64) override { return 0; }
    void setTimer(tqUlong, tqUint32, tqUint32) override {}
    void killTimer(tqUlong, tqUint32) override {}

private:
    std::deque<tqWindowMessage> m_queue;
};

tqHeadlessWindowSystem& headless()
{
    static tqHeadlessWindowSystem system;
    return system;
}

tqWindowSystem*& installed()
{
    static tqWindowSystem* system = nullptr;
    return system;
}
} // namespace

tqWindowSystem& tqWindowSystem::get()
{
    tqWindowSystem* system = installed();
    return system != nullptr ? *system : headless();
}

// Only the pointer is stored, so an installed object must be replaced, or null set, before it is
// destroyed; get() would otherwise hand out a dangling reference.
void tqWindowSystem::set(tqWindowSystem* system)
{
    installed() = system;
}
