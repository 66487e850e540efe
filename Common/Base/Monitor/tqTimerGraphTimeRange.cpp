#include "Common/Base/Monitor/tqTimerGraphTimeRange.h"

#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"

// One float, shared with the analysis: a reference bound at constant initialisation, so that no static
// initialiser of another file can see it unbound.
constinit tqReal& timerGraphTimeRange = tqMonitorStreamAnalyzer::s_timelineSpan;
