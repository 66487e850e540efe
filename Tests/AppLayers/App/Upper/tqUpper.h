#pragma once
// An include the layers allow: the upper layer includes the lower one.
#include "App/Lower/tqLower.h"
