/*
 * Forwards the inspection calls of the client API to the one inspection handler, and manages that
 * handler's life and callbacks. An entry point empties the last error, checks that a handler
 * exists and then passes the call on; without one it leaves an error text naming the operation and
 * gives a null, zero or false result. The callbacks are kept in a record private to this code, so
 * they outlive a handler and can be set before there is one. A new handler gets them only when
 * tqLumoApplyInspectCallbacks runs after tqLumoCreateInspectHandler.
 */
#include "Lumo/Client/tqLumoClientState.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Lumo/Util/tqLumoCallback.h"

namespace
{
struct InspectCallbacks
{
    tqLumoCallback<tqLumoInspectObjectCallback> m_object;
    tqLumoCallback<tqLumoInspectDataCallback> m_data;
    tqLumoCallback<tqLumoSnapshotCallback> m_snapshot;
};

// Separate from g_lumoStoredCallbacks, so resetting that record does not reach these pairs;
// tqLumoClearInspectCallbacks has to be called for them.
InspectCallbacks s_stored = {};

// Must run after tqLumoClearLastError, since clearing afterwards would wipe the message stored
// here. Callers test the result before they touch the handler pointer.
tqBool requireInspectHandler(const char* operation)
{
    if (g_lumoInspectHandler != nullptr)
    {
        return true;
    }
    char text[TQ_LUMO_LAST_ERROR_SIZE];
    tqCharString::snprintf(text, sizeof(text),
                           "%s: No inspection handler present. Did you connect to a movie or network yet?",
                           operation);
    tqLumoSetLastError(text);
    return false;
}
} // namespace

// Overwrites the global pointer without deleting what it held, so an earlier handler must be
// destroyed first. The handler is given g_lumoConnection as it stands now, so a connection it is
// to use has to be created before this call.
void tqLumoCreateInspectHandler()
{
    g_lumoInspectHandler = new tqLumoInspectHandler(g_lumoConnection);
}

// Sends all three pairs, including those never set, whose function is null.
void tqLumoApplyInspectCallbacks()
{
    if (g_lumoInspectHandler != nullptr)
    {
        g_lumoInspectHandler->setObjectCallback(s_stored.m_object.m_function, s_stored.m_object.m_user);
        g_lumoInspectHandler->setDataCallback(s_stored.m_data.m_function, s_stored.m_data.m_user);
        g_lumoInspectHandler->setSnapshotCallback(s_stored.m_snapshot.m_function, s_stored.m_snapshot.m_user);
    }
}

// Empties the record only; a live handler keeps the callbacks it was given.
void tqLumoClearInspectCallbacks()
{
    s_stored = InspectCallbacks{};
}

void tqLumoDestroyInspectHandler()
{
    delete g_lumoInspectHandler;
    // The null pointer is what the checks in this code go by, and it makes a second destroy
    // harmless, as deleting null does nothing.
    g_lumoInspectHandler = nullptr;
}

void* tqLumoInspectGetDataPtr(tqUint64 id)
{
    tqLumoClearLastError();
    return requireInspectHandler("tqLumoInspectGetDataPtr") ? g_lumoInspectHandler->getDataPtr(id) : nullptr;
}

void tqLumoInspectRequestData(tqUint64 id, tqBool optionA, tqBool optionB, tqBool allowResend)
{
    tqLumoClearLastError();
    if (requireInspectHandler("tqLumoInspectRequestData"))
    {
        g_lumoInspectHandler->requestData(id, optionA, optionB, allowResend);
    }
}

tqUint64 tqLumoInspectGetRootClassID()
{
    tqLumoClearLastError();
    // A result of 0 can also come from the missing handler; the last error tells that case apart.
    return requireInspectHandler("tqLumoInspectGetRootClassID") ? g_lumoInspectHandler->getRootClassID() : 0;
}

tqBool tqLumoInspectMakeLive(tqUint64 id)
{
    tqLumoClearLastError();
    // The && stops before the handler is used when there is none. The second argument is fixed, so
    // callers of the client API cannot choose it.
    return requireInspectHandler("tqLumoInspectMakeLive") && g_lumoInspectHandler->makeLive(id, false);
}

void tqLumoInspectRegisterClassID(tqUint64 id, tqUint64 classId)
{
    tqLumoClearLastError();
    if (requireInspectHandler("tqLumoInspectRegisterClassID"))
    {
        g_lumoInspectHandler->registerClassID(id, classId, false);
    }
}

tqUint64 tqLumoInspectGetID(const void* object)
{
    tqLumoClearLastError();
    return requireInspectHandler("tqLumoInspectGetID") ? g_lumoInspectHandler->getID(object) : 0;
}

void tqLumoInspectSendUpdatedMember(tqUint64 id, const tqArray<tqUint16>& memberPath, tqInt32 memberType,
                                    const void* value)
{
    tqLumoClearLastError();
    if (requireInspectHandler("tqLumoInspectSendUpdatedMember"))
    {
        // The plain integer of the API becomes the enum without a range check, so the caller must
        // pass a valid member type, with value pointing to data of that type.
        g_lumoInspectHandler->sendUpdatedMember(id, memberPath, tqClassMember::Type(memberType), value);
    }
}

tqUint64 tqLumoInspectGetDataClassID(tqUint64 id)
{
    tqLumoClearLastError();
    return requireInspectHandler("tqLumoInspectGetDataClassID") ? g_lumoInspectHandler->getDataClassID(id)
                                                                : 0;
}

tqBool tqLumoSetInspectObjectCallback(tqLumoInspectObjectCallback function, void* user)
{
    tqLumoClearLastError();
    s_stored.m_object = {function, user};
    if (g_lumoInspectHandler != nullptr)
    {
        g_lumoInspectHandler->setObjectCallback(function, user);
    }
    return true;
}

tqBool tqLumoSetInspectDataCallback(tqLumoInspectDataCallback function, void* user)
{
    tqLumoClearLastError();
    s_stored.m_data = {function, user};
    if (g_lumoInspectHandler != nullptr)
    {
        g_lumoInspectHandler->setDataCallback(function, user);
    }
    return true;
}

tqBool tqLumoSetSnapshotCallback(tqLumoSnapshotCallback function, void* user)
{
    tqLumoClearLastError();
    s_stored.m_snapshot = {function, user};
    if (g_lumoInspectHandler != nullptr)
    {
        g_lumoInspectHandler->setSnapshotCallback(function, user);
    }
    return true;
}
