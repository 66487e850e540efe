/*
 * Turns desktop window messages into calls on the window object that owns the handle. windowProc
 * looks the handle up in the manager's map and passes the message to handleMessage, which offers
 * it to the key handler, then to the mouse handler, and last to its own switch. Handled key and
 * mouse messages still go on to the default procedure, while a close, an accepted command and a
 * swallowed system command return early.
 */
#include "Graphics/Dx9/Window/tqgWindowDX9PC.h"
#include "Graphics/Dx9/Window/tqgWindowManagerDX9PC.h"

namespace
{
enum
{
    MIN_TRACK_SIZE = 100
};

tqBool isSwallowedInFullscreen(tqUint64 command)
{
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // comparing: a caption drag that arrives as 0xF012 is compared as 0xF010.
    const tqUint32 base = tqUint32(command) & 0xFFF0;
    return base == TQ_SC_SIZE || base == TQ_SC_MOVE || base == TQ_SC_MAXIMIZE || base == TQ_SC_MONITORPOWER;
}
} // namespace

tqInt64 tqgWindowDX9PC::windowProc(tqUlong window, tqUint32 message, tqUint64 wParam, tqInt64 lParam)
{
    tqWindowSystem& system = tqWindowSystem::get();
    tqgWindowDX9PC* target = tqgWindowManagerDX9PC::find(window);
    if (target == nullptr)
    {
        // Until the creation message has put the handle in the map, lookups find nothing and
        // messages get the default handling. The creation message itself takes that path too,
        // since target stays null.
        if (message == TQ_WM_CREATE && lParam != 0 && tqgWindowManagerDX9PC::s_instance != nullptr)
        {
            tqgWindowManagerDX9PC::s_instance->addWindow(
                window, reinterpret_cast<tqgWindowDX9PC*>(static_cast<uintptr_t>(lParam)));
        }
        return system.defaultWindowProcedure(window, message, wParam, lParam);
    }
    return target->handleMessage(window, message, wParam, lParam);
}

tqInt64 tqgWindowDX9PC::handleMessage(tqUlong window, tqUint32 message, tqUint64 wParam, tqInt64 lParam)
{
    tqWindowSystem& system = tqWindowSystem::get();
    if (handleKeyMessage(message, wParam, lParam) || handleMouseMessage(window, message, wParam, lParam))
    {
        return system.defaultWindowProcedure(window, message, wParam, lParam);
    }
    switch (message)
    {
    case TQ_WM_MOVE:
        if (!m_fullscreen)
        {
            // Both words are read as signed because a window left of or above the primary screen
            // has negative coordinates: a low word of 0xFFF6 is -10.
            moveWithDeviceCheck(tqLowWordSigned(lParam), tqHighWordSigned(lParam));
        }
        break;
    case TQ_WM_SIZE:
        // A resize that fails ends the program through the quit message. After one that succeeds,
        // the client origin (0, 0) is converted to screen coordinates in place, because the size
        // message carries no position.
        if (!resize(tqUint32(tqLowWord(tqUint64(lParam))), tqUint32(tqHighWord(tqUint64(lParam)))))
        {
            system.postQuitMessage(0);
        }
        else
        {
            tqInt32 originX = 0;
            tqInt32 originY = 0;
            system.clientToScreen(window, originX, originY);
            moveWithDeviceCheck(originX, originY);
        }
        break;
    case TQ_WM_CLOSE:
        system.postQuitMessage(0);
        // Returning here keeps the default procedure from destroying the window on a close.
        return 0;
    case TQ_WM_ACTIVATEAPP:
        // The core keeps the active flag in its back-end flag.
        if (wParam == 0 && m_backEndFlag)
        {
            // Both branches test the flag first, so a repeated message with the same state does
            // nothing. The frame is redrawn only on the change to inactive.
            m_backEndFlag = false;
            system.redrawFrame(window);
        }
        else if (wParam != 0 && !m_backEndFlag)
        {
            m_backEndFlag = true;
        }
        break;
    case TQ_WM_GETMINMAXINFO:
        if (lParam != 0)
        {
            tqMinMaxInfo* info = reinterpret_cast<tqMinMaxInfo*>(static_cast<uintptr_t>(lParam));
            info->minTrackWidth = MIN_TRACK_SIZE;
            info->minTrackHeight = MIN_TRACK_SIZE;
        }
        break;
    case TQ_WM_COMMAND:
        if (processCommand(tqHighWord(wParam), tqLowWord(wParam), tqUlong(lParam)))
        {
            return 0;
        }
        break;
    case TQ_WM_SYSCOMMAND:
        if (m_fullscreen && isSwallowedInFullscreen(wParam))
        {
            // Leaving early withholds the command from the default procedure, which would
            // otherwise carry it out on the fullscreen window.
            return 1;
        }
        break;
    case TQ_WM_TIMER:
        m_gamePads.onTimer(*this, *this);
        break;
    default:
        break;
    }
    return system.defaultWindowProcedure(window, message, wParam, lParam);
}

tqBool tqgWindowDX9PC::handleKeyMessage(tqUint32 message, tqUint64 wParam, tqInt64 lParam)
{
    switch (message)
    {
    case TQ_WM_KEYDOWN:
        if (wParam == TQ_VK_ESCAPE)
        {
            tqWindowSystem::get().postQuitMessage(0);
        }
        setKeyState(tqUint32(wParam), true);
        return true;
    case TQ_WM_KEYUP:
    case TQ_WM_SYSKEYUP:
        setKeyState(tqUint32(wParam), false);
        return true;
    case TQ_WM_SYSKEYDOWN:
        setKeyState(tqUint32(wParam), true);
        return true;
    case TQ_WM_SYSCHAR:
        // Bit 31 of lParam is the transition state: clear while the key is going down, set when it
        // is released.
        setKeyState(tqUint32(wParam), (tqUint64(lParam) & 0x80000000u) == 0);
        return true;
    default:
        return false;
    }
}

tqBool tqgWindowDX9PC::handleMouseMessage(tqUlong window, tqUint32 message, tqUint64 wParam, tqInt64 lParam)
{
    tqWindowSystem& system = tqWindowSystem::get();
    const tqInt32 x = tqLowWordSigned(lParam);
    const tqInt32 y = tqHighWordSigned(lParam);
    // Window coordinates run downwards and the handlers get y running upwards: in a window 600
    // high, y 0 becomes 599 and y 599 becomes 0.
    const tqInt32 flippedY = tqInt32(m_height) - y - 1;
    switch (message)
    {
    case TQ_WM_MOUSEMOVE:
        processMouseMove(x, flippedY, false);
        return true;
    case TQ_WM_LBUTTONDOWN:
    case TQ_WM_RBUTTONDOWN:
    case TQ_WM_MBUTTONDOWN:
    {
        const tqUint32 button = message == TQ_WM_LBUTTONDOWN   ? BUTTON_LEFT
                                : message == TQ_WM_RBUTTONDOWN ? BUTTON_RIGHT
                                                               : BUTTON_MIDDLE;
        processMouseButton(button, true, x, flippedY, 0);
        // With the mouse captured, the release of the button reaches this window even when the
        // pointer has left it; x and y can then be negative.
        system.setCapture(window);
        return true;
    }
    case TQ_WM_LBUTTONUP:
    case TQ_WM_RBUTTONUP:
    case TQ_WM_MBUTTONUP:
    {
        const tqUint32 button = message == TQ_WM_LBUTTONUP   ? BUTTON_LEFT
                                : message == TQ_WM_RBUTTONUP ? BUTTON_RIGHT
                                                             : BUTTON_MIDDLE;
        processMouseButton(button, false, x, flippedY, 0);
        // The capture ends only when no button is held, so letting go of one of two buttons does
        // not cut off the other's drag.
        if ((m_heldButtons & BUTTONS_ALL) == 0)
        {
            system.releaseCapture();
        }
        return true;
    }
    case TQ_WM_MOUSEWHEEL:
    {
        // The wheel's position comes in screen coordinates, unlike the other mouse messages'.
        tqInt32 clientX = x;
        tqInt32 clientY = y;
        system.screenToClient(window, clientX, clientY);
        // The rotation is the signed high word of wParam: 0xFF88 gives -120, one notch towards the
        // user. The y is flipped again from the converted value, as flippedY was made from a
        // screen coordinate.
        processMouseWheel(tqHighWordSigned(tqInt64(wParam)), clientX, tqInt32(m_height) - clientY - 1, 0);
        return true;
    }
    default:
        return false;
    }
}
