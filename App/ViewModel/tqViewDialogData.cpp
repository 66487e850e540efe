/*
 * Translates between stored settings and what dialogs show: virtual-key codes to names, key fields
 * to edit controls, movement speeds to slider positions, and a colour between two byte orders. The
 * movement data works as a copy: Load fills it from the settings and nothing goes back until Store
 * is called, so changes in between leave the settings untouched.
 */
#include "App/ViewModel/tqViewDialogData.h"

#include <algorithm>

#include "App/Ids/Resource.h"

namespace
{
struct KeyName
{
    tqUint16 code;
    const char* name;
};

// Ends with the 0xFF mark, which is never shown.
const KeyName KEY_NAMES[] = {
    {0x08, "BACK"},     {0x09, "TAB"},      {0x0D, "RETURN"},   {0x10, "SHIFT"},   {0x11, "CONTROL"},
    {0x20, "SPACE"},    {0x23, "END"},      {0x24, "HOME"},     {0x25, "LEFT"},    {0x26, "UP"},
    {0x27, "RIGHT"},    {0x28, "DOWN"},     {0x2D, "INSERT"},   {0x2E, "DELETE"},  {0x5B, "LWIN"},
    {0x5C, "RWIN"},     {0x5D, "APPS"},     {0x60, "NUMPAD0"},  {0x61, "NUMPAD1"}, {0x62, "NUMPAD2"},
    {0x63, "NUMPAD3"},  {0x64, "NUMPAD4"},  {0x65, "NUMPAD5"},  {0x66, "NUMPAD6"}, {0x67, "NUMPAD7"},
    {0x68, "NUMPAD8"},  {0x69, "NUMPAD9"},  {0x6A, "MULTIPLY"}, {0x6B, "ADD"},     {0x6C, "SEPARATOR"},
    {0x6D, "SUBTRACT"}, {0x6E, "DECIMAL"},  {0x6F, "DIVIDE"},   {0x70, "F1"},      {0x71, "F2"},
    {0x72, "F3"},       {0x73, "F4"},       {0x74, "F5"},       {0x75, "F6"},      {0x76, "F7"},
    {0x77, "F8"},       {0x78, "F9"},       {0x79, "F10"},      {0x7A, "F11"},     {0x7B, "F12"},
    {0x7C, "F13"},      {0x7D, "F14"},      {0x7E, "F15"},      {0x7F, "F16"},     {0x80, "F17"},
    {0x81, "F18"},      {0x82, "F19"},      {0x83, "F20"},      {0x84, "F21"},     {0x85, "F22"},
    {0x86, "F23"},      {0x87, "F24"},      {0x90, "NUMLOCK"},  {0x91, "SCROLL"},  {0xA0, "LSHIFT"},
    {0xA1, "RSHIFT"},   {0xA2, "LCONTROL"}, {0xA3, "RCONTROL"}, {0xA4, "LMENU"},   {0xA5, "RMENU"},
    {0xFF, "LASTKEY"},
};

// One buffer per character, so a name handed out stays valid.
char s_characterNames[36][2];
} // namespace

const char* const TQ_INVALID_KEY_TEXT = "invalid";

const char* tqGetKeyName(tqUint16 code)
{
    // These codes equal their ASCII characters, so they need no table entry. Lower-case characters
    // do not match: 0x61 is the code of NUMPAD1, not 'a'.
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
    {
        // Letters take slots 0 to 25 and digits 26 to 35: 'C' gives 2, '7' gives 33. Digits lie
        // below 'A', so one comparison tells the two apart.
        const int slot = code >= 'A' ? code - 'A' : 26 + code - '0';
        s_characterNames[slot][0] = char(code);
        s_characterNames[slot][1] = 0;
        return s_characterNames[slot];
    }
    for (const KeyName& entry : KEY_NAMES)
    {
        // Stops before the comparison below, so code 0xFF yields null and not the mark's name.
        if (entry.code == 0xFF)
        {
            break;
        }
        if (entry.code == code)
        {
            return entry.name;
        }
    }
    return nullptr;
}

const tqUserKeyField TQ_USER_KEY_FIELDS[9] = {
    {IDC_KEY_MOUSE_PICK, "Mouse Pick", &UserKeySettings::m_mousePick},
    {IDC_KEY_SECONDARY, "Secondary", &UserKeySettings::m_mouseSecondary},
    {IDC_KEY_META_REQUEST, "Meta Request", &UserKeySettings::m_metaRequest},
    {IDC_KEY_STRAFE_LEFT, "Strafe Left", &UserKeySettings::m_flyStrafeLeft},
    {IDC_KEY_STRAFE_RIGHT, "Strafe Right", &UserKeySettings::m_flyStrafeRight},
    {IDC_KEY_UP, "Up", &UserKeySettings::m_flyStrafeUp},
    {IDC_KEY_DOWN, "Down", &UserKeySettings::m_flyStrafeDown},
    {IDC_KEY_FORWARD, "Forward", &UserKeySettings::m_flyStrafeForward},
    {IDC_KEY_BACK, "Back", &UserKeySettings::m_flyStrafeBack},
};

void tqMovementDialogData::Load(const UserKeySettings& keys)
{
    mode = keys.m_speedIsAbsolute != 0 ? MODE_ABSOLUTE : MODE_PROPORTIONAL;
    const tqInt32 values[4] = {keys.m_speedFlyMove, keys.m_speedFlyStrafe, keys.m_speedTrackPan,
                               keys.m_speedTrackZoom};
    for (int i = 0; i < 4; i++)
    {
        // A stored 0 becomes 1 and 250 becomes 100; a later Store then writes the limited value
        // back.
        speeds[i] = std::clamp<tqInt32>(values[i], SLIDER_MIN, SLIDER_MAX);
    }
}

void tqMovementDialogData::Store(UserKeySettings& keys) const
{
    // A mode other than MODE_ABSOLUTE is stored as 0. The speeds go back in Load's order without
    // another clamp, so whoever changes them must keep the range.
    keys.m_speedIsAbsolute = mode == MODE_ABSOLUTE ? 1 : 0;
    keys.m_speedFlyMove = speeds[0];
    keys.m_speedFlyStrafe = speeds[1];
    keys.m_speedTrackPan = speeds[2];
    keys.m_speedTrackZoom = speeds[3];
}

tqUint32 tqSwapRedBlue(tqUint32 colour)
{
    // The mask leaves the top byte and green in place: 0x00112233 becomes 0x00332211, and a second
    // call restores it.
    return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}
