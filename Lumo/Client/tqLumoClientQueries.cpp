/*
 * Answers the application's questions about the client state and makes small changes to it,
 * working straight on the handlers that a connection or a movie has brought into being. Apart from
 * the two display resets, access to the deserializer or display handler passes a check that
 * records an error naming the operation, and the caller then gets a fallback value or no effect.
 * Pointers handed out lead into the handlers' own storage, so they must not be used after the
 * source is closed and the set destroyed.
 */
#include "Lumo/Client/tqLumoClientState.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Lumo/Deserializer/tqLumoDeserializer.h"
#include "Lumo/Protocol/tqLumoHandshake.h"

namespace
{
// Callers may use g_lumoDeserializer only if this returns true. The text buffer has the size of
// the last error and its size is passed along, so a long operation name is cut to fit.
tqBool requireDeserializer(const char* operation)
{
    if (g_lumoDeserializer != nullptr)
    {
        return true;
    }
    char text[TQ_LUMO_LAST_ERROR_SIZE];
    tqCharString::snprintf(text, sizeof(text),
                           "%s: No deserializer present. Did you connect to a movie or network yet?",
                           operation);
    tqLumoSetLastError(text);
    return false;
}

// The same gate for g_lumoDisplayHandler, tested separately because it is an object of its own.
tqBool requireDisplayHandler(const char* operation)
{
    if (g_lumoDisplayHandler != nullptr)
    {
        return true;
    }
    char text[TQ_LUMO_LAST_ERROR_SIZE];
    tqCharString::snprintf(text, sizeof(text), "%s: No handlers. Did you connect to a network or movie yet?.",
                           operation);
    tqLumoSetLastError(text);
    return false;
}
} // namespace

// ----------------------------------------------------------------------------------------------------
// Clock and remote description.

tqReal tqLumoGetCurrentContinousTime()
{
    tqLumoClearLastError();
    // Failure gives -1, because 0 is a valid time: the clock stands there after a reset.
    return requireDeserializer("tqLumoGetCurrentContinousTime") ? g_lumoDeserializer->m_continuousTime
                                                                : -1.0f;
}

// Changes the clock alone; the frame count and the display do not follow.
void tqLumoSetCurrentContinousTime(tqReal time)
{
    tqLumoClearLastError();
    if (requireDeserializer("tqLumoGetCurrentContinousTime"))
    {
        g_lumoDeserializer->m_continuousTime = time;
    }
}

tqBool tqLumoResetCurrentTime()
{
    tqLumoClearLastError();
    if (!requireDeserializer("tqLumoResetCurrentTime"))
    {
        return false;
    }
    g_lumoDeserializer->m_continuousTime = 0.0f;
    return true;
}

tqInt32 tqLumoGetCurrentFrameCount()
{
    tqLumoClearLastError();
    // A fresh deserializer also has the count 0, so only the last error tells a missing one from
    // it.
    return requireDeserializer("tqLumoGetCurrentFrameCount") ? g_lumoDeserializer->m_frameCount : 0;
}

void tqLumoSetCurrentFrameCount(tqInt32 frame)
{
    tqLumoClearLastError();
    if (requireDeserializer("tqLumoGetCurrentFrameCount"))
    {
        g_lumoDeserializer->m_frameCount = frame;
    }
}

tqBool tqLumoResetCurrentCounters()
{
    tqLumoClearLastError();
    if (!requireDeserializer("tqLumoResetCurrentCounters"))
    {
        return false;
    }
    // Clock and count are reset together here, while tqLumoResetCurrentTime leaves the count as it
    // is.
    g_lumoDeserializer->m_continuousTime = 0.0f;
    g_lumoDeserializer->m_frameCount = 0;
    return true;
}

tqInt32 tqLumoGetCurrentFrameSize()
{
    tqLumoClearLastError();
    return requireDeserializer("tqLumoGetCurrentFrameSize") ? g_lumoDeserializer->m_currentFrameBytes : 0;
}

tqInt32 tqLumoGetRemoteProtocalVersion()
{
    tqLumoClearLastError();
    return requireDeserializer("tqLumoGetRemoteProtocalVersion") ? g_lumoDeserializer->m_remoteVersion : 0;
}

tqInt32 tqLumoGetRemoteProtocalMinimumCompatible()
{
    tqLumoClearLastError();
    return requireDeserializer("tqLumoGetRemoteProtocalMinimumCompatible")
               ? g_lumoDeserializer->m_remoteMinimumCompatible
               : 0;
}

const char* tqLumoGetRemotePlatformString()
{
    tqLumoClearLastError();
    // The pointer leads into the deserializer's own string, so a caller that needs the text beyond
    // the next close must copy it.
    return requireDeserializer("tqLumoGetRemotePlatformString")
               ? g_lumoDeserializer->m_platformString.cString()
               : nullptr;
}

tqUint32 tqLumoIsRemotePS2()
{
    // Comes from a global, so it can be asked without a deserializer and leaves the last error
    // untouched.
    return g_lumoRemoteIsPS2;
}

tqUint32 tqLumoGetRemoteFlag()
{
    return 0;
}

tqReal tqLumoGetTimeScale()
{
    return 1.0f;
}

// Kept in a global outside the handler set, so it can be set before connecting and is not lost
// when the handlers are destroyed.
tqUint8 tqLumoSetSuppressVersionCallback(tqUint8 suppress)
{
    g_lumoSuppressVersionCallback = suppress;
    return suppress;
}

// ----------------------------------------------------------------------------------------------------
// Display and cameras.

tqBool tqLumoResetDisplay()
{
    // Leaves the last error as it is, with or without a deserializer. tqLumoClearDisplay differs
    // in the argument it hands to resetDisplay and in giving no result.
    if (g_lumoDeserializer == nullptr)
    {
        return false;
    }
    g_lumoDeserializer->resetDisplay(0);
    return true;
}

void tqLumoClearDisplay()
{
    if (g_lumoDeserializer != nullptr)
    {
        g_lumoDeserializer->resetDisplay(1);
    }
}

const tqArray<tqLumoImmPoint>* tqLumoImmGetCurrentPoints()
{
    tqLumoClearLastError();
    // Gives the handler's own array, not a copy, so its contents can change as further packets are
    // processed.
    return requireDisplayHandler("tqLumoImmGetCurrentPoints") ? &g_lumoDisplayHandler->getCurrentPoints()
                                                              : nullptr;
}

const tqArray<tqLumoImmLine>* tqLumoImmGetCurrentLines()
{
    tqLumoClearLastError();
    return requireDisplayHandler("tqLumoImmGetCurrentLines") ? &g_lumoDisplayHandler->getCurrentLines()
                                                             : nullptr;
}

void tqLumoImmForceClear()
{
    tqLumoClearLastError();
    if (requireDisplayHandler("tqLumoImmForceClear"))
    {
        // Clears through the handler's own immediate step instead of emptying its arrays from
        // outside.
        g_lumoDisplayHandler->stepImmediate();
    }
}

const tqArray<tqLumoCameraInfo*>* tqLumoGetCameraList()
{
    tqLumoClearLastError();
    // The list is tested itself, since it is an object apart from the deserializer. The array
    // returned lives inside it and goes with it.
    if (g_lumoCameraList == nullptr)
    {
        tqLumoSetLastError(
            "tqLumoGetCameraList: No cameras present. Did you connect to a movie or network yet?");
        return nullptr;
    }
    return &g_lumoCameraList->getCameras();
}
