#pragma once
// The light limit that a back end's loader sets beside the creator table: the light manager's active
// set never holds more lights than this. 0 until a loader runs.

#include "Common/Base/tqBaseTypes.h"

extern tqInt32 tqgMaxHardwareLights;
