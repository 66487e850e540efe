#include "Lumo/Client/tqLumoClientState.h"

#include <cstdio>
#include <cstring>

#include "Common/Base/Memory/Pool/tqPoolMemory.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/tqBaseSystem.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"
#include "Lumo/Deserializer/tqLumoDeserializer.h"
#include "Lumo/Movie/tqLumoMovie.h"
#include "Lumo/Protocol/tqLumoHandshake.h"

tqLumoDeserializer* g_lumoDeserializer = nullptr;
tqLumoPluginHandler* g_lumoPluginHandler = nullptr;
tqLumoDisplayHandler* g_lumoDisplayHandler = nullptr;
tqLumoStatsHandler* g_lumoPerfStatsHandler = nullptr;
tqLumoStatsHandler* g_lumoMemStatsHandler = nullptr;
tqLumoCameraList* g_lumoCameraList = nullptr;
tqLumoListCallbacks* g_lumoListCallbacks = nullptr;
tqLumoTextCallbacks* g_lumoTextCallbacks = nullptr;
tqLumoInspectHandler* g_lumoInspectHandler = nullptr;
tqLumoMovie* g_lumoMovie = nullptr;
tqLumoNetworkConnection* g_lumoConnection = nullptr;
tqLumoMovieFrameIndex* g_lumoMovieFrameIndex = nullptr;
tqInt32 g_lumoIndexedFrameCount = 0;
tqInt32 g_lumoMovieUserValue = 0;
const char* const g_lumoBuildDate = "Feb 16 2009";
tqLumoStoredCallbacks g_lumoStoredCallbacks = {};

namespace
{
const tqInt32 STACK_AREA_SIZE = 0x40000;
const int POOL_FREE_LIST_LIMIT = 16;

// The block given to the thread memory as its stack area, released again at quit.
void* s_stackArea = nullptr;

// Report texts are written as they are: a text is never taken as a format.
void writeReport(const char* text, void*)
{
    if (text != nullptr)
    {
        std::fputs(text, stdout);
    }
}
} // namespace

// ----------------------------------------------------------------------------------------------------
// The handler set.

tqBool tqLumoHasHandlerData()
{
    return g_lumoDeserializer != nullptr || g_lumoPluginHandler != nullptr ||
           g_lumoDisplayHandler != nullptr || g_lumoPerfStatsHandler != nullptr ||
           g_lumoMemStatsHandler != nullptr || g_lumoCameraList != nullptr ||
           g_lumoTextCallbacks != nullptr || g_lumoListCallbacks != nullptr || g_lumoConnection != nullptr;
}

void tqLumoCreateHandlers()
{
    tqStreamWriter* sendWriter = g_lumoConnection != nullptr ? &g_lumoConnection->getSendWriter() : nullptr;
    g_lumoPluginHandler = new tqLumoPluginHandler(sendWriter);
    tqLumoCreateInspectHandler();
    g_lumoDisplayHandler = new tqLumoDisplayHandler();
    tqLumoCreateStatsHandlers();
    g_lumoCameraList = new tqLumoCameraList();
    g_lumoListCallbacks = new tqLumoListCallbacks();
    if (g_lumoListCallbacks != nullptr)
    {
        std::memset(static_cast<void*>(g_lumoListCallbacks), 0, sizeof(*g_lumoListCallbacks));
    }
    g_lumoTextCallbacks = new tqLumoTextCallbacks();
    if (g_lumoTextCallbacks != nullptr)
    {
        std::memset(static_cast<void*>(g_lumoTextCallbacks), 0, sizeof(*g_lumoTextCallbacks));
    }
    g_lumoDeserializer = new tqLumoDeserializer(
        g_lumoPluginHandler, g_lumoDisplayHandler, g_lumoPerfStatsHandler, g_lumoMemStatsHandler,
        g_lumoCameraList, g_lumoTextCallbacks, g_lumoInspectHandler, g_lumoListCallbacks);
    if (g_lumoDeserializer != nullptr)
    {
        g_lumoDeserializer->m_continuousTime = 0.0f;
        g_lumoDeserializer->m_frameCount = 0;
        g_lumoDeserializer->clearTagLists();
    }
    tqLumoApplyCallbacks();
}

void tqLumoDestroyHandlers()
{
    g_lumoMovieFrameIndex = nullptr;
    // The deserializer borrows every handler, so it goes before them.
    delete g_lumoDeserializer;
    g_lumoDeserializer = nullptr;
    if (g_lumoPluginHandler != nullptr)
    {
        g_lumoPluginHandler->removeReference();
        g_lumoPluginHandler = nullptr;
    }
    if (g_lumoDisplayHandler != nullptr)
    {
        g_lumoDisplayHandler->removeReference();
        g_lumoDisplayHandler = nullptr;
    }
    tqLumoDestroyStatsHandlers();
    delete g_lumoCameraList;
    g_lumoCameraList = nullptr;
    delete g_lumoTextCallbacks;
    g_lumoTextCallbacks = nullptr;
    tqLumoDestroyInspectHandler();
    delete g_lumoListCallbacks;
    g_lumoListCallbacks = nullptr;
}

void tqLumoApplyCallbacks()
{
    const tqLumoStoredCallbacks& s = g_lumoStoredCallbacks;
    if (g_lumoDeserializer != nullptr)
    {
        g_lumoDeserializer->m_stepCallback = s.m_step.m_function;
        g_lumoDeserializer->m_stepUser = s.m_step.m_user;
        g_lumoDeserializer->m_versionCallback = s.m_version.m_function;
        g_lumoDeserializer->m_versionUser = s.m_version.m_user;
    }
    tqLumoApplyStatsCallbacks();
    if (g_lumoTextCallbacks != nullptr)
    {
        g_lumoTextCallbacks->m_textCallback = s.m_text.m_function;
        g_lumoTextCallbacks->m_textUser = s.m_text.m_user;
        g_lumoTextCallbacks->m_3dTextCallback = s.m_3dText.m_function;
        g_lumoTextCallbacks->m_3dTextUser = s.m_3dText.m_user;
    }
    if (g_lumoPluginHandler != nullptr)
    {
        g_lumoPluginHandler->m_registeredCallback = s.m_viewerRegistered.m_function;
        g_lumoPluginHandler->m_registeredUser = s.m_viewerRegistered.m_user;
        g_lumoPluginHandler->m_activeCallback = s.m_viewerActive.m_function;
        g_lumoPluginHandler->m_activeUser = s.m_viewerActive.m_user;
    }
    if (tqLumoDisplayHandler* d = g_lumoDisplayHandler)
    {
        d->m_addGeometryCallback = s.m_addGeometry.m_function;
        d->m_addGeometryUser = s.m_addGeometry.m_user;
        d->m_showGeometryCallback = s.m_showGeometry.m_function;
        d->m_showGeometryUser = s.m_showGeometry.m_user;
        d->m_hideGeometryCallback = s.m_hideGeometry.m_function;
        d->m_hideGeometryUser = s.m_hideGeometry.m_user;
        d->m_resetDisplayCallback = s.m_resetDisplay.m_function;
        d->m_resetDisplayUser = s.m_resetDisplay.m_user;
        d->m_updateColorCallback = s.m_updateColor.m_function;
        d->m_updateColorUser = s.m_updateColor.m_user;
        d->m_updateTransformCallback = s.m_updateTransform.m_function;
        d->m_updateTransformUser = s.m_updateTransform.m_user;
        d->m_removeGeometryCallback = s.m_removeGeometry.m_function;
        d->m_removeGeometryUser = s.m_removeGeometry.m_user;
        d->m_immPointCallback = s.m_immPoint.m_function;
        d->m_immPointUser = s.m_immPoint.m_user;
        d->m_immLineCallback = s.m_immLine.m_function;
        d->m_immLineUser = s.m_immLine.m_user;
    }
    if (g_lumoCameraList != nullptr)
    {
        g_lumoCameraList->m_addedCallback = s.m_cameraAdded.m_function;
        g_lumoCameraList->m_addedUser = s.m_cameraAdded.m_user;
        g_lumoCameraList->m_updatedCallback = s.m_cameraUpdated.m_function;
        g_lumoCameraList->m_updatedUser = s.m_cameraUpdated.m_user;
    }
    tqLumoApplyInspectCallbacks();
    if (g_lumoListCallbacks != nullptr)
    {
        g_lumoListCallbacks->m_structuredRecordCallback = s.m_structuredRecord.m_function;
        g_lumoListCallbacks->m_structuredRecordUser = s.m_structuredRecord.m_user;
        g_lumoListCallbacks->m_namedIdListCallback = s.m_namedIdList.m_function;
        g_lumoListCallbacks->m_namedIdListUser = s.m_namedIdList.m_user;
    }
    if (g_lumoConnection != nullptr)
    {
        for (int i = 0; i < 2; ++i)
        {
            g_lumoConnection->m_callbacks[i].m_function = s.m_network[i].m_function;
            g_lumoConnection->m_callbacks[i].m_user = s.m_network[i].m_user;
        }
    }
}

void tqLumoClearCallbacks()
{
    g_lumoStoredCallbacks = tqLumoStoredCallbacks{};
    tqLumoClearInspectCallbacks();
}

// ----------------------------------------------------------------------------------------------------
// Sources.

tqBool tqLumoIsConnected()
{
    return g_lumoConnection != nullptr && g_lumoConnection->isConnected();
}

tqBool tqLumoIsMovieReading()
{
    return g_lumoMovie != nullptr && g_lumoMovie->getReader() != nullptr;
}

tqBool tqLumoIsMovieWriting()
{
    return g_lumoMovie != nullptr && g_lumoMovie->getWriter() != nullptr;
}

void tqLumoCloseNetworkInternal()
{
    if (g_lumoConnection == nullptr)
    {
        return;
    }
    tqLumoDestroyHandlers();
    g_lumoConnection->close();
    delete g_lumoConnection;
    g_lumoConnection = nullptr;
}

void tqLumoCloseMovieInternal()
{
    if (g_lumoMovie == nullptr)
    {
        return;
    }
    if (g_lumoConnection == nullptr && g_lumoMovie->getReader() != nullptr)
    {
        tqLumoDestroyHandlers();
    }
    g_lumoMovie->close();
    delete g_lumoMovie;
    g_lumoMovie = nullptr;
}

tqBool tqLumoOpenMovieForRead(const char* file)
{
    delete g_lumoMovie;
    g_lumoMovie = new tqLumoMovie();
    if (g_lumoMovie != nullptr && g_lumoMovie->openForRead(file))
    {
        return true;
    }
    tqLumoSetLastError("tqLumoStartMoviePlayback: File open for read failed.");
    delete g_lumoMovie;
    g_lumoMovie = nullptr;
    // Nothing could ever close a handler set left without a connection or a movie, and it would make
    // every later connect refuse.
    if (g_lumoConnection == nullptr)
    {
        tqLumoDestroyHandlers();
    }
    return false;
}

// ----------------------------------------------------------------------------------------------------
// Start-up, shutdown and information.

tqBool tqLumoInitBaseSystem()
{
    tqLumoClearLastError();
    if (tqBaseSystem::isInitialized())
    {
        return true;
    }
    // The registries of the serialization library go on the singleton list before it is resolved.
    tqRegisterSerializeSingletons();
    tqPoolMemory* pool = new tqPoolMemory(POOL_FREE_LIST_LIMIT);
    tqThreadMemory* threadMemory = new tqThreadMemory(pool);
    tqBaseSystem::init(pool, threadMemory, &writeReport, nullptr);
    threadMemory->removeReference();
    pool->removeReference();
    if (tqThreadMemory::s_tlsIndex != nullptr)
    {
        s_stackArea = tqThreadMemory::s_tlsIndex->allocate(STACK_AREA_SIZE, TQ_MEMORY_CLASS_BASE);
        tqThreadMemory::s_tlsIndex->setStackArea(s_stackArea, STACK_AREA_SIZE);
    }
    return true;
}

tqBool tqLumoQuit()
{
    tqLumoClearLastError();
    tqLumoClearCallbacks();
    if (g_lumoConnection != nullptr || g_lumoMovie != nullptr)
    {
        tqLumoSetLastError("tqLumoQuit: Movie or Network still open when quit called, aborting.");
        return false;
    }
    if (tqBaseSystem::isInitialized())
    {
        if (tqThreadMemory::s_tlsIndex != nullptr)
        {
            tqThreadMemory::s_tlsIndex->setStackArea(nullptr, 0);
            if (s_stackArea != nullptr)
            {
                tqThreadMemory::s_tlsIndex->deallocate(s_stackArea);
            }
        }
        s_stackArea = nullptr;
        tqBaseSystem::quit();
    }
    return true;
}

const char* tqLumoGetBuildDate()
{
    return g_lumoBuildDate;
}

tqInt32 tqLumoGetProtocalVersion()
{
    tqLumoClearLastError();
    return g_lumoProtocalVersion;
}

tqInt32 tqLumoGetProtocalMinimumCompatible()
{
    tqLumoClearLastError();
    return g_lumoProtocalMinimumCompatible;
}
