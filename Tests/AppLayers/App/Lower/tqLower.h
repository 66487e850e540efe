#pragma once
// The planted fault: a lower layer that includes the one above it.
#include "App/Upper/tqUpper.h"
