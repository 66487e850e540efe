/*
 * Defines the shared light limit, which static initialisation sets to zero.
 */
#include "Graphics/Common/Object/tqgMaxHardwareLights.h"

tqInt32 tqgMaxHardwareLights = 0;
