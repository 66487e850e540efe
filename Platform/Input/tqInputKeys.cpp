/*
 * Translates X keysyms to virtual-key codes with two constant tables. Runs of consecutive keysyms
 * are computed by offset, the rest are looked up row by row, and a keysym in neither gives 0.
 */
#include "Platform/Input/tqInputKeys.h"

#include <X11/keysym.h>

namespace
{
struct KeyRow
{
    unsigned long m_keysym;
    tqUint32 m_virtualKey;
};

// Several keysyms may share a code: left and right Shift both give 16, and XK_ISO_Left_Tab, which
// X sends for Shift+Tab, gives 9. No row lies inside a run of s_runs, so the order of the two
// searches does not affect the result.
const KeyRow s_keys[] = {
    {XK_BackSpace, 8},      {XK_Tab, 9},
    {XK_ISO_Left_Tab, 9},   {XK_Return, 13},
    {XK_KP_Enter, 13},      {XK_Shift_L, 16},
    {XK_Shift_R, 16},       {XK_Control_L, 17},
    {XK_Control_R, 17},     {XK_Alt_L, 18},
    {XK_Alt_R, 18},         {XK_Meta_L, 18},
    {XK_Meta_R, 18},        {XK_ISO_Level3_Shift, 18},
    {XK_Pause, 19},         {XK_Caps_Lock, 20},
    {XK_Escape, 27},        {XK_space, 32},
    {XK_Prior, 33},         {XK_Next, 34},
    {XK_End, 35},           {XK_Home, 36},
    {XK_Left, 37},          {XK_Up, 38},
    {XK_Right, 39},         {XK_Down, 40},
    {XK_Print, 44},         {XK_Insert, 45},
    {XK_Delete, 46},        {XK_Super_L, 91},
    {XK_Super_R, 92},       {XK_Menu, 93},
    {XK_KP_Multiply, 106},  {XK_KP_Add, 107},
    {XK_KP_Separator, 108}, {XK_KP_Subtract, 109},
    {XK_KP_Decimal, 110},   {XK_KP_Divide, 111},
    {XK_Num_Lock, 144},     {XK_Scroll_Lock, 145},
    {XK_semicolon, 186},    {XK_equal, 187},
    {XK_comma, 188},        {XK_minus, 189},
    {XK_period, 190},       {XK_slash, 191},
    {XK_grave, 192},        {XK_bracketleft, 219},
    {XK_backslash, 220},    {XK_bracketright, 221},
    {XK_apostrophe, 222},
};

// Keysyms that come in runs matching a run of virtual keys.
struct KeyRun
{
    unsigned long m_first;
    unsigned long m_last;
    tqUint32 m_virtualKey;
};

// Both ends are inclusive, and lower and upper case letters lead to the same codes.
const KeyRun s_runs[] = {
    {XK_a, XK_z, 'A'}, {XK_A, XK_Z, 'A'}, {XK_0, XK_9, '0'}, {XK_KP_0, XK_KP_9, 96}, {XK_F1, XK_F24, 112},
};
} // namespace

tqUint32 tqInputVirtualKeyFromKeysym(unsigned long keysym)
{
    for (const KeyRun& run : s_runs)
    {
        if (keysym >= run.m_first && keysym <= run.m_last)
        {
            // XK_c lies 2 after XK_a, giving 65 + 2 = 67; XK_F5 lies 4 after XK_F1, giving 112 + 4
            // = 116.
            return run.m_virtualKey + tqUint32(keysym - run.m_first);
        }
    }
    for (const KeyRow& row : s_keys)
    {
        if (row.m_keysym == keysym)
        {
            return row.m_virtualKey;
        }
    }
    return 0;
}
