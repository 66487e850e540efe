/*
 * Registers the application's callbacks for the debugging client. A setter empties the last error,
 * writes the function and user pointer into the shared record g_lumoStoredCallbacks, and then
 * writes the same pair into the object that makes the calls, if that object exists at the moment.
 * The record lets a setter be called before any connection or movie is open, while the second
 * write makes a change take effect in a session already running. The two writes must stay
 * together, or the record and the live object would disagree.
 */
#include "Lumo/Client/tqLumoClientState.h"

#include "Lumo/Deserializer/tqLumoDeserializer.h"

namespace
{
// F is deduced from both the pair and the function, so a callback whose type differs from that of
// its slot does not compile. Function and user pointer are replaced together, so a new function is
// never left with the previous user pointer. Storing a null function is how a callback is taken
// back.
template <typename F> void store(tqLumoStoredCallbacks::Pair<F>& pair, F function, void* user)
{
    pair = {function, user};
}
} // namespace

tqBool tqLumoSetStepCallback(tqLumoStepCallback function, void* user)
{
    tqLumoClearLastError();
    store(g_lumoStoredCallbacks.m_step, function, user);
    // Without a deserializer the stored pair is the only effect, and the call still returns true.
    // With one, the new pair replaces the old one in it directly, with no need to reopen the
    // connection or movie.
    if (g_lumoDeserializer != nullptr)
    {
        g_lumoDeserializer->m_step = {function, user};
    }
    return true;
}

tqBool tqLumoSetVersionCallback(tqLumoVersionCallback function, void* user)
{
    tqLumoClearLastError();
    store(g_lumoStoredCallbacks.m_version, function, user);
    // The version callback sits in the same deserializer as the step callback, but in a field of
    // its own, so setting one leaves the other as it was.
    if (g_lumoDeserializer != nullptr)
    {
        g_lumoDeserializer->m_version = {function, user};
    }
    return true;
}

tqBool tqLumoSetPerfStatCallback(tqLumoStatsHandler::ChannelCallback function, tqUint32 channel, void* user)
{
    tqLumoClearLastError();
    // The channel indexes a fixed array, so it is checked before anything is written; a bad one
    // returns false and leaves both the record and the handler unchanged. The comparison is
    // unsigned: a caller's -1 arrives as 0xFFFFFFFF and is refused too.
    if (channel >= tqUint32(tqLumoStatsHandler::NUM_CHANNELS))
    {
        return false;
    }
    store(g_lumoStoredCallbacks.m_perfStat[channel], function, user);
    if (g_lumoPerfStatsHandler != nullptr)
    {
        // The handler takes a signed channel. The cast cannot change the value, because the check
        // above has limited it to less than NUM_CHANNELS.
        g_lumoPerfStatsHandler->setCallback(tqInt32(channel), function, user);
    }
    return true;
}

tqBool tqLumoSetMemStatCallback(tqLumoStatsHandler::ChannelCallback function, tqUint32 channel, void* user)
{
    tqLumoClearLastError();
    // Same bound as for the performance channels, but the pairs go to a separate array and
    // handler, so channel 0 here and channel 0 there hold independent callbacks.
    if (channel >= tqUint32(tqLumoStatsHandler::NUM_CHANNELS))
    {
        return false;
    }
    store(g_lumoStoredCallbacks.m_memStat[channel], function, user);
    if (g_lumoMemStatsHandler != nullptr)
    {
        g_lumoMemStatsHandler->setCallback(tqInt32(channel), function, user);
    }
    return true;
}

tqBool tqLumoSetTextCallback(tqLumoTextCallback function, void* user)
{
    tqLumoClearLastError();
    store(g_lumoStoredCallbacks.m_text, function, user);
    // Plain and 3D text share one target object, which exists or is missing for both; each setter
    // touches just its own field of it.
    if (g_lumoTextCallbacks != nullptr)
    {
        g_lumoTextCallbacks->m_text = {function, user};
    }
    return true;
}

tqBool tqLumoSet3dTextCallback(tqLumo3dTextCallback function, void* user)
{
    tqLumoClearLastError();
    store(g_lumoStoredCallbacks.m_3dText, function, user);
    if (g_lumoTextCallbacks != nullptr)
    {
        g_lumoTextCallbacks->m_3dText = {function, user};
    }
    return true;
}

tqBool tqLumoSetViewerRegisteredCallback(tqLumoViewerRegisteredCallback function, void* user)
{
    tqLumoClearLastError();
    store(g_lumoStoredCallbacks.m_viewerRegistered, function, user);
    // Both viewer callbacks live in the plugin handler, not in the display handler that the
    // geometry setters below write to.
    if (g_lumoPluginHandler != nullptr)
    {
        g_lumoPluginHandler->m_registered = {function, user};
    }
    return true;
}

tqBool tqLumoSetViewerActiveCallback(tqLumoViewerActiveCallback function, void* user)
{
    tqLumoClearLastError();
    store(g_lumoStoredCallbacks.m_viewerActive, function, user);
    if (g_lumoPluginHandler != nullptr)
    {
        g_lumoPluginHandler->m_active = {function, user};
    }
    return true;
}

// Generates one complete setter for a callback held by the display handler, in the same order as
// the handwritten ones: clear the error, store, update the live handler. STORED names the field in
// the record and FIELD the one in the handler. They are separate parameters because they belong to
// different types, although each use below passes the same name for both. A mismatch of TYPE with
// either field fails to compile.
#define TQ_LUMO_DISPLAY_SETTER(NAME, TYPE, STORED, FIELD)                                                    \
    tqBool NAME(TYPE function, void* user)                                                                   \
    {                                                                                                        \
        tqLumoClearLastError();                                                                              \
        store(g_lumoStoredCallbacks.STORED, function, user);                                                 \
        if (g_lumoDisplayHandler != nullptr)                                                                 \
        {                                                                                                    \
            g_lumoDisplayHandler->FIELD = {function, user};                                                  \
        }                                                                                                    \
        return true;                                                                                         \
    }

// A new display callback needs a field in the stored record and one in the display handler before
// it can be added to this list. The macro is undefined after the last use, so it stays local to
// this group.
TQ_LUMO_DISPLAY_SETTER(tqLumoSetAddGeometryCallback, tqLumoAddGeometryCallback, m_addGeometry, m_addGeometry)
TQ_LUMO_DISPLAY_SETTER(tqLumoSetShowGeometryCallback, tqLumoShowGeometryCallback, m_showGeometry,
                       m_showGeometry)
TQ_LUMO_DISPLAY_SETTER(tqLumoSetHideGeometryCallback, tqLumoHideGeometryCallback, m_hideGeometry,
                       m_hideGeometry)
TQ_LUMO_DISPLAY_SETTER(tqLumoSetResetDisplayCallback, tqLumoResetDisplayCallback, m_resetDisplay,
                       m_resetDisplay)
TQ_LUMO_DISPLAY_SETTER(tqLumoSetUpdateColorCallback, tqLumoUpdateColorCallback, m_updateColor, m_updateColor)
TQ_LUMO_DISPLAY_SETTER(tqLumoSetRestoreColorCallback, tqLumoRestoreColorCallback, m_restoreColor,
                       m_restoreColor)
TQ_LUMO_DISPLAY_SETTER(tqLumoSetUpdateTransformCallback, tqLumoUpdateTransformCallback, m_updateTransform,
                       m_updateTransform)
TQ_LUMO_DISPLAY_SETTER(tqLumoSetRemoveGeometryCallback, tqLumoRemoveGeometryCallback, m_removeGeometry,
                       m_removeGeometry)
TQ_LUMO_DISPLAY_SETTER(tqLumoSetImmPointCallback, tqLumoImmPointCallback, m_immPoint, m_immPoint)
TQ_LUMO_DISPLAY_SETTER(tqLumoSetImmLineCallback, tqLumoImmLineCallback, m_immLine, m_immLine)

#undef TQ_LUMO_DISPLAY_SETTER

tqBool tqLumoSetCameraAddedCallback(tqLumoCameraAddedCallback function, void* user)
{
    tqLumoClearLastError();
    store(g_lumoStoredCallbacks.m_cameraAdded, function, user);
    // The camera callbacks belong to the camera list, which is tested on its own: a live display
    // handler is not taken as proof that the list exists.
    if (g_lumoCameraList != nullptr)
    {
        g_lumoCameraList->m_added = {function, user};
    }
    return true;
}

tqBool tqLumoSetCameraUpdatedCallback(tqLumoCameraUpdatedCallback function, void* user)
{
    tqLumoClearLastError();
    store(g_lumoStoredCallbacks.m_cameraUpdated, function, user);
    if (g_lumoCameraList != nullptr)
    {
        g_lumoCameraList->m_updated = {function, user};
    }
    return true;
}

tqBool tqLumoSetStructuredRecordCallback(tqLumoStructuredRecordCallback function, void* user)
{
    tqLumoClearLastError();
    store(g_lumoStoredCallbacks.m_structuredRecord, function, user);
    // Structured records and named id lists share one small target object, as the two text
    // callbacks do.
    if (g_lumoListCallbacks != nullptr)
    {
        g_lumoListCallbacks->m_structuredRecord = {function, user};
    }
    return true;
}

tqBool tqLumoSetNamedIdListCallback(tqLumoNamedIdListCallback function, void* user)
{
    tqLumoClearLastError();
    store(g_lumoStoredCallbacks.m_namedIdList, function, user);
    if (g_lumoListCallbacks != nullptr)
    {
        g_lumoListCallbacks->m_namedIdList = {function, user};
    }
    return true;
}

namespace
{
// Common body of the two network setters. The index selects the slot in the stored record and in
// the connection alike, so slot 0 of one always matches slot 0 of the other. It is not
// range-checked here, which holds because the callers below pass only the constants 0 and 1.
tqBool setNetworkCallback(int which, tqLumoNetworkCallback function, void* user)
{
    tqLumoClearLastError();
    store(g_lumoStoredCallbacks.m_network[which], function, user);
    // The target is the connection itself, so during movie playback without a connection the pair
    // is just stored.
    if (g_lumoConnection != nullptr)
    {
        g_lumoConnection->m_callbacks[which] = {function, user};
    }
    return true;
}
} // namespace

tqBool tqLumoSetNetworkCallback0(tqLumoNetworkCallback function, void* user)
{
    return setNetworkCallback(0, function, user);
}

tqBool tqLumoSetNetworkCallback1(tqLumoNetworkCallback function, void* user)
{
    return setNetworkCallback(1, function, user);
}
