#pragma once
// The recording back end's loader: like a real back end's, it writes every creator pointer of the
// graphics library (its own creators, and the shared ones of the core) and the light limit in one go.
// Later classes add their pointers here as they join the library.

#include "Common/Base/tqBaseTypes.h"

enum
{
    TQG_RECORDING_MAX_HARDWARE_LIGHTS = 8
};

void tqgRecordingInit();
