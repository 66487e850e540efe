#pragma once
// The OpenGL back end's desktop window on X11: a GLX context either on a window the caller already has
// or on a window of its own, the default lights, the message pump and the game pads.
//
// Handing in a window (what the application's graphics view does):
//   initialize(1 | (4 << monitor), 3, width, height, name, xid, 0)
// where xid is the X window id of a realised, native window (for a GTK widget: the XID of its
// GdkWindow after gdk_window_ensure_native) on the X display that $DISPLAY names, and width x height
// its client size. The back end makes a child window of its own inside it, at (0, 0) and of that
// size, with the visual of the configuration closest to the pixel flags (a window's visual fixes its
// configuration, and the toolkit's visual rarely has the asked-for depth and stencil), and renders
// there. No display is queried and no window-manager property is set. The child covers the window, so
// the toolkit's painting of it never shows, and it selects no input: pointer and key events go on to
// the handed-in window in the same coordinates, and its owner forwards them to the tqgWindow entry
// points itself (the window procedure and the pad timer never run for it). The owner:
//   - calls resize(width, height) whenever the window's client size changes; the child follows;
//   - draws inside lock() / unlock() of the display context (or beginContext / endContext); the
//     context is current once initialize returns, and swapBuffers makes it current for the swap;
//   - destroys the tqgWindowPC (its last reference) before the handed-in window goes: destruction
//     removes the child and the context and leaves the handed-in window alone.
// The back end talks to the X server over a connection of its own, shared by all its windows and
// closed with the last.
//
// Own window (window 0): a top-level X window titled title (default "Tarqo (ogl)"), class
// "TQGRAPHICSWINDOWOGL", with the visual of the chosen configuration, on the monitor that the flags'
// device bits choose. Its events reach windowProc through peekMessages and waitMessage.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Ogl/Window/tqgWindowOgl.h"
#include "Platform/Gl/tqGlxContext.h"
#include "Platform/Gl/tqGlxWindow.h"

union _XEvent;
struct tqgPadOGL;

class tqgWindowPC : public tqgWindowOgl
{
public:
    // Window flags: 0 stands for the default; the device bits choose a monitor.
    static constexpr tqUint32 FLAGS_DEFAULT = 5;
    static constexpr tqUint32 FLAGS_DEVICE_MASK = 0x3C;
    // Pixel flags.
    static constexpr tqUint32 PIXEL_DEPTH_16 = 0x2;
    static constexpr tqUint32 PIXEL_STENCIL_16 = 0x8;
    // The pad timer's period.
    static constexpr tqUint32 PAD_TIMER_MILLISECONDS = 33;

    static const char* const s_className;
    static const char* const s_defaultTitle;

    // A message box without owner: text and caption. By default both go to standard error; the
    // application shows a dialog, tests record them.
    typedef void (*MessageBoxHook)(const char* text, const char* caption);
    static MessageBoxHook s_messageBox;

    // A new window with one reference, from the graphics memory class.
    static tqgWindow* create();

    tqgWindowPC();
    // Releases the context, the pads and the shared pad interface with the last window, and an own
    // window; a handed-in window is left as it is.
    ~tqgWindowPC() override;

    tqBool initialize(tqUint32 flags, tqUint32 pixelFlags, tqUint32 width, tqUint32 height, const char* title,
                      tqUlong windowHandle, tqUlong parentHandle) override;
    // The base's, then the default lights under the display context's lock.
    tqBool initDisplayContext() override;
    // The base's; the child inside a handed-in window takes the new size.
    tqBool resize(tqUint32 width, tqUint32 height) override;
    tqBool beginContext() override;
    tqBool endContext() override;
    // Turns depth writes on first when they are off, so that the depth buffer is cleared too.
    void clearBuffers() override;
    void swapBuffers() override;
    // 0 once the quit message is taken; events behind it stay queued.
    tqUint32 peekMessages(tqBool noDrag) override;
    // Until an event arrives or the pad timer is due.
    void waitMessage() override;
    // Moves the pointer to client point (x, height - y).
    void setMousePosition(tqInt32 x, tqInt32 y) override;
    void showCursor(tqBool show) override;
    tqBool hasGamePad() override;
    tqInt32 getAdapterIndex() override;
    void* getProcAddress(const char* name) override;

    // Straight through OpenGL: lighting with lights 0 and 1, lights 2 to 7 off.
    static void setDefaultLights();
    // The monitor index of the flags' device bits, or -1 for none.
    static tqInt32 deviceFromFlags(tqUint32 flags);
    // The request of the pixel flags for colourBits.
    static tqGlPixelRequest pixelRequest(tqInt32 colourBits, tqUint32 pixelFlags);

    // The X connection every window of the back end shares; null before the first initialize and after
    // the last window is gone.
    static _XDisplay* getDisplay();

    // The event translation of the window procedure; events of windows not in the window manager get
    // nothing. Posts the quit message for Escape, a close request and a failed resize.
    static void windowProc(const _XEvent& event);
    // The thread's quit message: posted, then taken once by peekMessages.
    static void postQuitMessage();
    static tqBool takeQuitMessage();

    // Looks for pads and starts the pad timer when pad 0 exists; initialize calls it.
    void startPads();
    // One pad timer step: both pads polled and sent; false when none could be polled.
    tqBool updateGamePads();

    tqGlxContext m_context;
    // The window the context draws to: an own top-level window, or the child inside a handed-in one.
    tqGlxWindow m_glWindow;
    tqInt32 m_deviceIndex = 0;
    tqBool m_ownsWindow = true;
    // The pads' records (the base's m_pads hold their input state).
    tqgPadOGL* m_padRecords[NUM_PADS] = {nullptr, nullptr};
    // Whether initialize looked for pads, and so holds the shared pad source.
    tqBool m_padsStarted = false;
    // The pad timer: running, and when it fires next (milliseconds of the monotonic clock).
    tqBool m_padTimerRunning = false;
    tqUint64 m_padTimerDue = 0;
    // The pointer grab that a held button keeps.
    tqBool m_pointerGrabbed = false;

private:
    tqBool acquireDisplay();
    tqBool createOwnWindow(tqUint32 flags, tqUint32 pixelFlags, tqUint32 width, tqUint32 height,
                           const char* title, tqUlong parentHandle, tqInt32& colourBits);
    tqBool createChildWindow(tqUint32 pixelFlags, tqUint32 width, tqUint32 height, tqUlong parent);
    // The pointer over the window the context draws to.
    void showSystemCursor(tqBool show);
    // The window procedure's cases.
    void handleConfigure(const _XEvent& event);
    void handleKey(const _XEvent& event, tqBool down);
    void handleButton(const _XEvent& event, tqBool down);
    void grabPointer();
    void releasePointer();
    // The pad layouts of the timer step.
    void sendDualStickPad(tqUint16 pad, const tqgPadOGL& record);
    void sendGenericPad(tqUint16 pad, const tqgPadOGL& record);
    tqBool m_holdsDisplay = false;
    // beginContext found the context current already, so endContext leaves it current.
    tqBool m_contextFoundCurrent = false;
};
