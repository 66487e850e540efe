#include "Lumo/Client/tqLumoClientState.h"

#include "Common/Base/Container/String/tqCharString.h"

// The inspection handler's class is not part of the client yet: the handler set has none, so every
// inspection operation finds no handler and says so, as it does before any connection. The stored
// callbacks are kept for the handler to take up when it joins the set (tqLumoCreateInspectHandler and
// tqLumoApplyInspectCallbacks).

namespace
{
struct InspectCallbacks
{
    tqLumoInspectObjectCallback m_object;
    void* m_objectUser;
    tqLumoInspectDataCallback m_data;
    void* m_dataUser;
    tqLumoSnapshotCallback m_snapshot;
    void* m_snapshotUser;
};

InspectCallbacks s_stored = {};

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

void tqLumoCreateInspectHandler()
{
    g_lumoInspectHandler = nullptr;
}

void tqLumoApplyInspectCallbacks() {}

void tqLumoClearInspectCallbacks()
{
    s_stored = InspectCallbacks{};
}

void tqLumoDestroyInspectHandler()
{
    g_lumoInspectHandler = nullptr;
}

void* tqLumoInspectGetDataPtr(tqUint64)
{
    tqLumoClearLastError();
    requireInspectHandler("tqLumoInspectGetDataPtr");
    return nullptr;
}

void tqLumoInspectRequestData(tqUint64, tqBool, tqBool, tqBool)
{
    tqLumoClearLastError();
    requireInspectHandler("tqLumoInspectRequestData");
}

tqUint64 tqLumoInspectGetRootClassID()
{
    tqLumoClearLastError();
    requireInspectHandler("tqLumoInspectGetRootClassID");
    return 0;
}

tqBool tqLumoInspectMakeLive(tqUint64)
{
    tqLumoClearLastError();
    requireInspectHandler("tqLumoInspectMakeLive");
    return false;
}

void tqLumoInspectRegisterClassID(tqUint64, tqUint64)
{
    tqLumoClearLastError();
    requireInspectHandler("tqLumoInspectRegisterClassID");
}

tqUint64 tqLumoInspectGetID(const void*)
{
    tqLumoClearLastError();
    requireInspectHandler("tqLumoInspectGetID");
    return 0;
}

void tqLumoInspectSendUpdatedMember(tqUint64, const tqArray<tqUint16>&, tqInt32, const void*)
{
    tqLumoClearLastError();
    requireInspectHandler("tqLumoInspectSendUpdatedMember");
}

tqUint64 tqLumoInspectGetDataClassID(tqUint64)
{
    tqLumoClearLastError();
    requireInspectHandler("tqLumoInspectGetDataClassID");
    return 0;
}

tqBool tqLumoSetInspectObjectCallback(tqLumoInspectObjectCallback function, void* user)
{
    tqLumoClearLastError();
    s_stored.m_object = function;
    s_stored.m_objectUser = user;
    return true;
}

tqBool tqLumoSetInspectDataCallback(tqLumoInspectDataCallback function, void* user)
{
    tqLumoClearLastError();
    s_stored.m_data = function;
    s_stored.m_dataUser = user;
    return true;
}

tqBool tqLumoSetSnapshotCallback(tqLumoSnapshotCallback function, void* user)
{
    tqLumoClearLastError();
    s_stored.m_snapshot = function;
    s_stored.m_snapshotUser = user;
    return true;
}
