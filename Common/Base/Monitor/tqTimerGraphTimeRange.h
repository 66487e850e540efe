#pragma once
// The timer graph's full-scale time in microseconds, 16666.6 (one frame at 60 Hz) at start. It is the
// timeline image's automatic span carried from one drawing to the next: a program that sets it before
// drawing a graph sets where the automatic zoom starts, and reading it after a drawing gives the span
// that drawing chose.

#include "Common/Base/tqBaseTypes.h"

extern tqReal& timerGraphTimeRange;
