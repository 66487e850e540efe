#pragma once
// Reading the two strings by which an OpenGL context states what it offers. Both come from the
// driver; neither is trusted to be well formed, and a null string simply offers nothing.

#include "Common/Base/tqBaseTypes.h"

// Whether name is a whole word of the space-separated extension list: a match counts only at the
// start of the list or after a space, and only when a space or the end follows, so that a name is
// never found as the start of a longer name nor as the tail of another. An empty name is no word.
tqBool tqGlHasExtension(const char* extensions, const char* name);

// The leading "major.minor" of a version string such as "4.5 (Compatibility Profile) Mesa 22.3.6".
// False, with both set to 0, when the string is null or does not begin with that form.
tqBool tqGlParseVersion(const char* version, int& major, int& minor);
