/*
 * Holds the globals shared by the network, movie and query code and governs their lifetime. A
 * handler set is built around one source, a connection or a movie being read, and goes when that
 * source is closed; a recording runs on the connection's set and leaves it alone. The
 * application's callbacks are stored apart from the handlers, so they outlive a set and are copied
 * into the next one. tqLumoInitBaseSystem sets up the memory system, and tqLumoQuit takes it down
 * only when no connection or movie is left.
 */
#include "Lumo/Client/tqLumoClientState.h"

#include <cstdio>

#include "Common/Base/Memory/Pool/tqPoolMemory.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/tqBaseSystem.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"
#include "Lumo/Deserializer/tqLumoDeserializer.h"
#include "Lumo/Movie/tqLumoMovie.h"
#include "Lumo/Protocol/tqLumoHandshake.h"

// Null stands for absent in this and the pointers below, and code elsewhere tests them before use.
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
// Kept outside the movie object, so that the reason for a failed open can still be asked after
// that object is deleted.
tqFileRefusal g_lumoMovieFileRefusal;
tqLumoNetworkConnection* g_lumoConnection = nullptr;
// Borrowed from the caller of tqLumoStartMoviePlayback: it is set to null when the handlers go,
// but not deleted.
tqLumoMovieFrameIndex* g_lumoMovieFrameIndex = nullptr;
// Frames read so far in the indexing pass; 0 also says that the entry for the start of the movie
// is due.
tqInt32 g_lumoIndexedFrameCount = 0;
tqInt32 g_lumoMovieUserValue = 0;
const char* const g_lumoBuildDate = "Feb 16 2009";
// Starts with every callback empty. Handlers work on copies, which tqLumoApplyCallbacks makes.
tqLumoStoredCallbacks g_lumoStoredCallbacks = {};

namespace
{
// 0x40000 is 262144 bytes. The allocation and the size told to the thread memory both use it, so
// they cannot differ.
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
    // The connection counts as well, so tqLumoInitNetwork refuses to start a second one.
    return g_lumoDeserializer != nullptr || g_lumoPluginHandler != nullptr ||
           g_lumoDisplayHandler != nullptr || g_lumoPerfStatsHandler != nullptr ||
           g_lumoMemStatsHandler != nullptr || g_lumoCameraList != nullptr ||
           g_lumoTextCallbacks != nullptr || g_lumoListCallbacks != nullptr || g_lumoConnection != nullptr;
}

// Expects an empty set, as it overwrites the globals without releasing what they held; callers ask
// tqLumoHasHandlerData first.
void tqLumoCreateHandlers()
{
    // A movie played without a connection has no server to write to, so the plugin handler gets a
    // null writer.
    tqStreamWriter* sendWriter = g_lumoConnection != nullptr ? &g_lumoConnection->getSendWriter() : nullptr;
    g_lumoPluginHandler = new tqLumoPluginHandler(sendWriter);
    tqLumoCreateInspectHandler();
    g_lumoDisplayHandler = new tqLumoDisplayHandler();
    tqLumoCreateStatsHandlers();
    g_lumoCameraList = new tqLumoCameraList();
    g_lumoListCallbacks = new tqLumoListCallbacks(); // every callback empty
    g_lumoTextCallbacks = new tqLumoTextCallbacks();
    // Made after the handlers, because it is given their pointers as they stand at this moment.
    g_lumoDeserializer = new tqLumoDeserializer(
        g_lumoPluginHandler, g_lumoDisplayHandler, g_lumoPerfStatsHandler, g_lumoMemStatsHandler,
        g_lumoCameraList, g_lumoTextCallbacks, g_lumoInspectHandler, g_lumoListCallbacks);
    if (g_lumoDeserializer != nullptr)
    {
        g_lumoDeserializer->m_continuousTime = 0.0f;
        g_lumoDeserializer->m_frameCount = 0;
        g_lumoDeserializer->clearTagLists();
    }
    // New handlers know nothing of callbacks registered earlier, so these are copied in once the
    // set is complete.
    tqLumoApplyCallbacks();
}

// Copes with a partly filled set, as the pointers released here are tested or may be deleted as
// null. They are set to null afterwards, so a second call does not release them again.
void tqLumoDestroyHandlers()
{
    g_lumoMovieFrameIndex = nullptr;
    // The deserializer borrows every handler, so it goes before them.
    delete g_lumoDeserializer;
    g_lumoDeserializer = nullptr;
    // This handler and the display handler are reference counted, so only the reference held by
    // the global is given up.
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

// Copies the stored callbacks into the handlers that exist and skips the others, so it can run
// with or without a set. Empty entries are copied too, which is how a callback is taken back from
// a live handler.
void tqLumoApplyCallbacks()
{
    const tqLumoStoredCallbacks& s = g_lumoStoredCallbacks;
    if (g_lumoDeserializer != nullptr)
    {
        g_lumoDeserializer->m_step = s.m_step;
        g_lumoDeserializer->m_version = s.m_version;
    }
    tqLumoApplyStatsCallbacks();
    if (g_lumoTextCallbacks != nullptr)
    {
        g_lumoTextCallbacks->m_text = s.m_text;
        g_lumoTextCallbacks->m_3dText = s.m_3dText;
    }
    if (g_lumoPluginHandler != nullptr)
    {
        g_lumoPluginHandler->m_registered = s.m_viewerRegistered;
        g_lumoPluginHandler->m_active = s.m_viewerActive;
    }
    if (tqLumoDisplayHandler* d = g_lumoDisplayHandler)
    {
        d->m_addGeometry = s.m_addGeometry;
        d->m_showGeometry = s.m_showGeometry;
        d->m_hideGeometry = s.m_hideGeometry;
        d->m_resetDisplay = s.m_resetDisplay;
        d->m_updateColor = s.m_updateColor;
        d->m_restoreColor = s.m_restoreColor;
        d->m_updateTransform = s.m_updateTransform;
        d->m_removeGeometry = s.m_removeGeometry;
        d->m_immPoint = s.m_immPoint;
        d->m_immLine = s.m_immLine;
    }
    if (g_lumoCameraList != nullptr)
    {
        g_lumoCameraList->m_added = s.m_cameraAdded;
        g_lumoCameraList->m_updated = s.m_cameraUpdated;
    }
    tqLumoApplyInspectCallbacks();
    if (g_lumoListCallbacks != nullptr)
    {
        g_lumoListCallbacks->m_structuredRecord = s.m_structuredRecord;
        g_lumoListCallbacks->m_namedIdList = s.m_namedIdList;
    }
    if (g_lumoConnection != nullptr)
    {
        // The connection has two callback slots, filled in the order in which they are stored.
        for (int i = 0; i < 2; ++i)
        {
            g_lumoConnection->m_callbacks[i] = s.m_network[i];
        }
    }
}

void tqLumoClearCallbacks()
{
    // Empties the store only; handlers filled from it keep their copies until tqLumoApplyCallbacks
    // runs again.
    g_lumoStoredCallbacks = tqLumoStoredCallbacks{};
    tqLumoClearInspectCallbacks();
}

// ----------------------------------------------------------------------------------------------------
// Sources.

tqBool tqLumoIsConnected()
{
    // True implies a non-null g_lumoConnection, which callers rely on when they use it right after
    // this test.
    return g_lumoConnection != nullptr && g_lumoConnection->isConnected();
}

tqBool tqLumoIsMovieReading()
{
    // The reader tells the direction: a movie that is being recorded has a writer and answers
    // false here.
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
    // Before the connection goes, because the plugin handler holds the address of the send writer
    // inside it.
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
    // The set belongs to the movie only if that is being read and no connection exists. A
    // recording shares the connection's handlers, which have to survive its end.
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
    // Deleted directly, because tqLumoCloseMovieInternal would destroy the handlers too, and a
    // restart of playback goes on with the same deserializer.
    delete g_lumoMovie;
    g_lumoMovie = new tqLumoMovie();
    g_lumoMovieFileRefusal.clear();
    if (g_lumoMovie != nullptr && g_lumoMovie->openForRead(file))
    {
        return true;
    }
    if (g_lumoMovie != nullptr)
    {
        g_lumoMovieFileRefusal = g_lumoMovie->getRefusal();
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
    // A repeated call returns true and leaves the running system as it is.
    if (tqBaseSystem::isInitialized())
    {
        return true;
    }
    // The registries of the serialization library go on the singleton list before it is resolved.
    tqRegisterSerializeSingletons();
    tqPoolMemory* pool = new tqPoolMemory(POOL_FREE_LIST_LIMIT);
    tqThreadMemory* threadMemory = new tqThreadMemory(pool);
    tqBaseSystem::init(pool, threadMemory, &writeReport, nullptr);
    // Both objects have been handed to the base system, so the references that came with new are
    // given back, that of the thread memory before that of the pool it was built on.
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
    // Runs before the check below, so the stored callbacks are gone even if the quit is refused.
    tqLumoClearCallbacks();
    // Nothing is closed on the caller's behalf: the base system stays up, and quit can be called
    // again after the close.
    if (g_lumoConnection != nullptr || g_lumoMovie != nullptr)
    {
        tqLumoSetLastError("tqLumoQuit: Movie or Network still open when quit called, aborting.");
        return false;
    }
    if (tqBaseSystem::isInitialized())
    {
        if (tqThreadMemory::s_tlsIndex != nullptr)
        {
            // The thread memory lets go of the area before the block is freed. Both steps need the
            // memory system, so they come before tqBaseSystem::quit.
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
    // This is the client's own version, known without a connection; tqLumoGetRemoteProtocalVersion
    // gives that of the other side.
    return g_lumoProtocalVersion;
}

tqInt32 tqLumoGetProtocalMinimumCompatible()
{
    tqLumoClearLastError();
    return g_lumoProtocalMinimumCompatible;
}
