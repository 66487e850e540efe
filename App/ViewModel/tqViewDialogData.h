#pragma once
// What the view dialogs show and write back, apart from their toolkit controls: the key names of the
// key edit, the user keys' edits, the movement sliders' range and the light colour's byte order. The
// dialogs read their records through these on init and write them only on OK.

#include <cstddef>

#include "App/Settings/UserKeySettings.h"
#include "Common/Base/tqBaseTypes.h"

// The name the key edit shows for a virtual-key code: 'A'-'Z' and '0'-'9' as that character, 65
// further keys by name; null for a code without a name (the edit then shows "invalid").
const char* tqGetKeyName(tqUint16 code);
extern const char* const TQ_INVALID_KEY_TEXT; // "invalid"

// The nine edits of the user keys dialog with the field each shows.
struct tqUserKeyField
{
    int controlId;
    const char* label;
    tqUint8 UserKeySettings::*field;
};
extern const tqUserKeyField TQ_USER_KEY_FIELDS[9];

// The movement dialog: the four sliders (Move, Strafe, Pan, Zoom) and the mode radio group.
struct tqMovementDialogData
{
    enum
    {
        SLIDER_MIN = 1,
        SLIDER_MAX = 100,
        MODE_ABSOLUTE = 0,
        MODE_PROPORTIONAL = 1
    };
    tqInt32 mode = MODE_PROPORTIONAL;
    tqInt32 speeds[4] = {SLIDER_MIN, SLIDER_MIN, SLIDER_MIN, SLIDER_MIN};

    // A slider shows a value limited to its range.
    void Load(const UserKeySettings& keys);
    void Store(UserKeySettings& keys) const;
};

// The light keeps 0x00RRGGBB, the colour picker works in 0x00BBGGRR: red and blue exchanged, both ways.
tqUint32 tqSwapRedBlue(tqUint32 colour);
