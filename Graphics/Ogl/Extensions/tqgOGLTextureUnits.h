#pragma once
// How many texture units the current context has, so that no unit beyond them is ever selected (a GL
// error, and the state meant for it lost). Without multitexture there is unit 0 alone.

#include "Common/Base/tqBaseTypes.h"

// Units for texture coordinate arrays (glClientActiveTextureARB).
tqInt32 tqgOGLTexCoordUnits();
// Units for fixed-function texturing (glActiveTextureARB).
tqInt32 tqgOGLTextureImageUnits();
