#pragma once
// How to read the records of one frame of one stream: which value columns the two timers feed, how
// their ticks convert to the unit shown, which timer gives absolute start times, and where the frame's
// records lie in a capture.

#include "Common/Base/tqBaseTypes.h"

class tqMonitorStreamFrameInfo
{
public:
    enum AbsoluteTimeCounter
    {
        ABSOLUTE_TIME_TIMER_0 = 0,
        ABSOLUTE_TIME_TIMER_1 = 1,
        ABSOLUTE_TIME_NOT_TIMED = -1
    };

    tqMonitorStreamFrameInfo();

    const char* m_heading;   // title of the stream (thread or processor)
    tqInt32 m_indexOfTimer0; // value column of timer 0; outside 0 to 7: not used
    tqInt32 m_indexOfTimer1;
    tqUint32 m_absoluteTimeCounter; // an AbsoluteTimeCounter
    tqReal m_timerFactor0;          // ticks to the unit shown
    tqReal m_timerFactor1;
    tqInt32 m_threadId;         // the stream the frame belongs to
    tqInt32 m_frameStreamStart; // position of the frame's records in a capture
    tqInt32 m_frameStreamEnd;
};
