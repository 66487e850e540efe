#pragma once
// The pictures of the "Standard" bar's buttons, drawn here with anti-aliased vector strokes rather than
// taken from the desktop's icon theme: they look the same on every machine (and in every screenshot)
// and need no files beside the program. Each command of the bar has its own picture; the eight
// performance channels share one graph picture with the channel's number on it.

#include <wx/bitmap.h>

namespace tqStandardBarIcons
{
// The side of every picture, in pixels.
constexpr int SIZE = 22;

// The picture of a "Standard" bar command; an empty bitmap for a command that has none.
wxBitmap Picture(int commandId);
} // namespace tqStandardBarIcons
