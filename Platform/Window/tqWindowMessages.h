#pragma once
// The window messages the renderer back ends' window procedures read, with the numbers and parameter
// packing their procedures expect: positions in the low and high signed 16-bit words of the second
// parameter, the wheel delta in the high word of the first. The window system turns its own events into
// these.

#include "Common/Base/tqBaseTypes.h"

enum tqWindowMessageCode : tqUint32
{
    TQ_WM_CREATE = 0x0001,
    TQ_WM_DESTROY = 0x0002,
    TQ_WM_MOVE = 0x0003,
    TQ_WM_SIZE = 0x0005,
    TQ_WM_CLOSE = 0x0010,
    TQ_WM_QUIT = 0x0012,
    TQ_WM_ACTIVATEAPP = 0x001C,
    TQ_WM_GETMINMAXINFO = 0x0024,
    TQ_WM_KEYDOWN = 0x0100,
    TQ_WM_KEYUP = 0x0101,
    TQ_WM_SYSKEYDOWN = 0x0104,
    TQ_WM_SYSKEYUP = 0x0105,
    TQ_WM_SYSCHAR = 0x0106,
    TQ_WM_COMMAND = 0x0111,
    TQ_WM_SYSCOMMAND = 0x0112,
    TQ_WM_TIMER = 0x0113,
    TQ_WM_MOUSEMOVE = 0x0200,
    TQ_WM_LBUTTONDOWN = 0x0201,
    TQ_WM_LBUTTONUP = 0x0202,
    TQ_WM_RBUTTONDOWN = 0x0204,
    TQ_WM_RBUTTONUP = 0x0205,
    TQ_WM_MBUTTONDOWN = 0x0207,
    TQ_WM_MBUTTONUP = 0x0208,
    TQ_WM_MOUSEWHEEL = 0x020A
};

// System commands of TQ_WM_SYSCOMMAND (the low four bits are the system's own).
enum tqSystemCommand : tqUint32
{
    TQ_SC_SIZE = 0xF000,
    TQ_SC_MOVE = 0xF010,
    TQ_SC_MAXIMIZE = 0xF030,
    TQ_SC_MONITORPOWER = 0xF170
};

enum
{
    TQ_VK_ESCAPE = 0x1B
};

// Icons of a message box.
enum tqMessageBoxIcon : tqUint32
{
    TQ_MB_ICONERROR = 0x10,
    TQ_MB_ICONWARNING = 0x30
};

// The minimum tracking size a window procedure writes into TQ_WM_GETMINMAXINFO's record.
struct tqMinMaxInfo
{
    tqInt32 minTrackWidth;
    tqInt32 minTrackHeight;
};

struct tqWindowMessage
{
    tqUlong window;
    tqUint32 message;
    tqUint64 wParam;
    tqInt64 lParam;
};

inline tqInt32 tqLowWordSigned(tqInt64 value)
{
    return tqInt16(tqUint16(tqUint64(value) & 0xFFFF));
}

inline tqInt32 tqHighWordSigned(tqInt64 value)
{
    return tqInt16(tqUint16((tqUint64(value) >> 16) & 0xFFFF));
}

inline tqUint32 tqLowWord(tqUint64 value)
{
    return tqUint32(value & 0xFFFF);
}

inline tqUint32 tqHighWord(tqUint64 value)
{
    return tqUint32((value >> 16) & 0xFFFF);
}

// Two signed 16-bit words as a message parameter.
inline tqInt64 tqMakeLParam(tqInt32 low, tqInt32 high)
{
    return tqInt64((tqUint32(tqUint16(low)) | (tqUint32(tqUint16(high)) << 16)));
}
