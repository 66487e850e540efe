/*
 * By default timer 0 feeds column 0 and gives start times, timer 1 feeds column 1, and ticks stay
 * unscaled.
 */
#include "Common/Base/Monitor/tqMonitorStreamFrameInfo.h"

tqMonitorStreamFrameInfo::tqMonitorStreamFrameInfo()
    : m_heading("Unknown Heading"), m_indexOfTimer0(0), m_indexOfTimer1(1),
      m_absoluteTimeCounter(ABSOLUTE_TIME_TIMER_0), m_timerFactor0(1.0f), m_timerFactor1(1.0f), m_threadId(0),
      m_frameStreamStart(0), m_frameStreamEnd(0)
{
}
