#pragma once
// wxColour and the program's packed colours. The background and the colour pickers keep
// 0x00BBGGRR (red in the low byte); the lights keep 0x00RRGGBB and exchange red and blue on the way
// (tqSwapRedBlue).

#include <wx/colour.h>

#include "Common/Base/tqBaseTypes.h"

inline wxColour tqColourFromColorRef(tqUint32 bgr)
{
    return wxColour((unsigned char)(bgr & 0xFF), (unsigned char)((bgr >> 8) & 0xFF),
                    (unsigned char)((bgr >> 16) & 0xFF));
}

inline tqUint32 tqColorRefFromColour(const wxColour& colour)
{
    return tqUint32(colour.Red()) | (tqUint32(colour.Green()) << 8) | (tqUint32(colour.Blue()) << 16);
}
