/*
 * Brings the library's global services up in a fixed order and takes them down in the opposite
 * one: memory manager, thread memory and monitor stream, file system and error handler, then the
 * listed singletons. s_isInitialized decides whether init and quit do their work. The singleton
 * list is both input and record: initSingletons moves nodes that needed a retry to its end, so
 * that quitSingletons, walking it backwards, releases them before the ones created ahead of them.
 */
#include "Common/Base/System/tqBaseSystem.h"

#include <unistd.h>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Memory/tqMemory.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Monitor/tqMonitorStream.h"
#include "Common/Base/Object/tqSingleton.h"
#include "Common/Base/System/Error/tqDefaultError.h"
#include "Common/Base/System/Io/FileSystem/Native/tqNativeFileSystem.h"
#include "Common/Base/System/Io/Socket/tqSocket.h"

// Start-up records of the base library, defined next to their classes.
extern tqSingletonInitNode tqReferencedObjectLock_singletonInitNode;
extern tqSingletonInitNode tqSystemClock_singletonInitNode;
extern tqSingletonInitNode tqDummySingleton_singletonInitNode;

tqUint8 tqBaseSystem::s_isInitialized = 0;

namespace
{
const char* const NO_MEMORY_TEXT =
    "No memory manager system specified. \t\t\t\t\t\t\t\t You must specify a memory manager when "
    "initializing "
    "tqBaseSystem. \t\t\t\t\t\t\t\t Use tqPoolMemory if no memory manager is present or no custom memory "
    "\t\t\t\t\t\t\t\t manager is available.";
const char* const NO_THREAD_MEMORY_TEXT =
    "No thread memory manager specified. \t\t\t\t\t\t\t\t\t  You must specify a "
    "thread memory manager when initializing tqBaseSystem.";

const char* const BASE_SYSTEM_FILE = ".\\System\\tqBaseSystem";

void report(tqErrorReportFunction reportFunction, void* reportContext, const char* text)
{
    if (reportFunction != nullptr)
    {
        reportFunction(text, reportContext);
    }
}

// The slot takes over the creator's reference; an instance already there loses the slot's.
template <class T, class Instance> void installSingleton(Instance* instance)
{
    T* previous = tqSingleton<T>::s_instance;
    // The slot is switched before the old reference is dropped, so it never points at an instance
    // that removeReference may just have destroyed.
    tqSingleton<T>::s_instance = instance;
    if (previous != nullptr)
    {
        previous->removeReference();
    }
}

template <class T> void releaseSingleton()
{
    T* instance = tqSingleton<T>::s_instance;
    // Cleared first, so code that runs while the instance is being destroyed finds an empty slot
    // rather than a dying object.
    tqSingleton<T>::s_instance = nullptr;
    if (instance != nullptr)
    {
        instance->removeReference();
    }
}
} // namespace

void tqBaseSystem::registerBaseSingletons()
{
    tqSingletonInitNode::registerNode(&tqReferencedObjectLock_singletonInitNode);
    tqSingletonInitNode::registerNode(&tqSystemClock_singletonInitNode);
    tqSingletonInitNode::registerNode(&tqDummySingleton_singletonInitNode);
}

tqResult tqBaseSystem::init(tqMemory* memory, tqThreadMemory* threadMemory,
                            tqErrorReportFunction reportFunction, void* reportContext)
{
    if (s_isInitialized != 0)
    {
        return TQ_SUCCESS;
    }
    if (memory == nullptr)
    {
        report(reportFunction, reportContext, NO_MEMORY_TEXT);
        return TQ_FAILURE;
    }
    tqMemory::replaceInstance(memory);
    if (threadMemory == nullptr)
    {
        report(reportFunction, reportContext, NO_THREAD_MEMORY_TEXT);
        return TQ_FAILURE;
    }
    initThread(threadMemory);
    installSingleton<tqFileSystem>(new tqNativeFileSystem());
    // Must be in place before initSingletons, which reports singletons it cannot create through
    // the error handler.
    installSingleton<tqError>(new tqDefaultError(reportFunction, reportContext));

    registerBaseSingletons();
    if (initSingletons() != TQ_SUCCESS)
    {
        // Start-up cannot go on; take down what it set up so that nothing is left half made.
        s_isInitialized = 1;
        // quit returns at once while the flag is 0, hence the assignment above. It clears the flag
        // again, so a later init starts from the beginning.
        quit();
        return TQ_FAILURE;
    }
    s_isInitialized = 1;
    return TQ_SUCCESS;
}

tqResult tqBaseSystem::quit()
{
    if (s_isInitialized == 0)
    {
        return TQ_SUCCESS;
    }
    // Released singletons change references without taking a lock, and the lock itself goes first.
    tqReferencedObject::setLockMode(0);
    quitSingletons();
    if (tqSocket::s_platformNetInitialized != 0)
    {
        if (tqSocket::s_platformQuitFunction != nullptr)
        {
            tqSocket::s_platformQuitFunction();
        }
        // Cleared even when no quit function is set, so the network part is not taken down a
        // second time after another init.
        tqSocket::s_platformNetInitialized = 0;
    }
    // These two go after the listed singletons, whose destruction therefore still finds an error
    // handler and a file system.
    releaseSingleton<tqError>();
    releaseSingleton<tqFileSystem>();
    quitThread();
    // Last, so that the manager is still installed while everything above gives up its memory.
    tqMemory::replaceInstance(nullptr);
    s_isInitialized = 0;
    return TQ_SUCCESS;
}

tqResult tqBaseSystem::initThread(tqThreadMemory* threadMemory)
{
    tqThreadMemory::replaceInstance(threadMemory);
    tqMonitorStream::init();
    return TQ_SUCCESS;
}

tqResult tqBaseSystem::quitThread()
{
    if (tqMonitorStream* stream = tqMonitorStream::getInstance())
    {
        stream->quit();
    }
    if (tqThreadMemory::s_tlsIndex != nullptr)
    {
        // The cache has to be released while the pointer still leads to the thread memory; the
        // next call takes the instance away.
        tqThreadMemory::s_tlsIndex->releaseCachedMemory();
        tqThreadMemory::replaceInstance(nullptr);
    }
    return TQ_SUCCESS;
}

tqInt32 tqBaseSystem::getHardwareInfo(tqHardwareInfo& info)
{
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 when it cannot tell, which counts as one processor. With the upper limit
    // below, -1 gives 1, 2 gives 2 and 16 gives 4.
    if (processors < 1)
    {
        processors = 1;
    }
    info.m_numThreads = static_cast<tqInt32>(processors > 4 ? 4 : processors);
    return info.m_numThreads;
}

tqResult tqBaseSystem::initSingletons()
{
    tqArray<tqSingletonInitNode*> pending;

    // First pass in list order; a node that cannot be created yet leaves the list for the pending one.
    tqSingletonInitNode** link = &tqSingletonInitList;
    // link is the address of the pointer that leads to the current node: the list head at first,
    // then the m_next of the last node kept. A node can thus be unlinked by one assignment,
    // without a special case for the head.
    while (*link != nullptr)
    {
        tqSingletonInitNode* node = *link;
        // A filled slot is left alone and its node keeps its place, so a repeated call creates no
        // second instance.
        if (node->m_getInstance() != nullptr)
        {
            link = &node->m_next;
            continue;
        }
        tqReferencedObject* instance = node->m_createFunc();
        if (instance != nullptr)
        {
            node->m_setInstance(instance);
            link = &node->m_next;
        }
        else
        {
            *link = node->m_next;
            // A node taken out must not keep its old successor, because it will be appended as the
            // new end of the list. If B fails at first in A, B, C, the list becomes A, C and, once
            // B succeeds, A, C, B.
            node->m_next = nullptr;
            pending.pushBack(node);
        }
    }
    // link now ends the list: retried nodes go there in the order in which they succeed.

    tqResult result = TQ_SUCCESS;
    while (!pending.isEmpty())
    {
        tqBool progress = false;
        // Runs backwards because a success fills its gap with the last element, which this round
        // has already tried. With P, Q, R pending, R failing and Q succeeding, R moves to index 1
        // and the loop goes on with P at index 0.
        for (tqInt32 i = pending.getSize() - 1; i >= 0; --i)
        {
            tqSingletonInitNode* node = pending[i];
            tqReferencedObject* instance = node->m_createFunc();
            if (instance == nullptr)
            {
                continue;
            }
            node->m_setInstance(instance);
            *link = node;
            link = &node->m_next;
            pending[i] = pending.back();
            pending.popBack();
            progress = true;
        }
        // A further round needs at least one success in this one, so there can be no more rounds
        // than nodes were pending at the start.
        if (!progress)
        {
            // Nothing more can come: these wait for each other or for something that never exists.
            for (tqSingletonInitNode* node : pending)
            {
                TQ_ERROR(0x2A41C0DE, BASE_SYSTEM_FILE, __LINE__,
                         "Singleton "
                             << (node->m_name != nullptr ? node->m_name : "(unnamed)")
                             << " could not be created; its create function returned null on every try.");
                *link = node;
                link = &node->m_next;
            }
            result = TQ_FAILURE;
            break;
        }
    }
    pending.clearAndDeallocate();
    return result;
}

void tqBaseSystem::quitSingletons()
{
    // The list is linked forwards only, so its nodes are collected first to be visited from the
    // end.
    tqInplaceArray<tqSingletonInitNode*, 128> nodes;
    for (tqSingletonInitNode* node = tqSingletonInitList; node != nullptr; node = node->m_next)
    {
        nodes.pushBack(node);
    }
    for (tqInt32 i = nodes.getSize() - 1; i >= 0; --i)
    {
        tqReferencedObject* instance = nodes[i]->m_getInstance();
        // Slots are empty for singletons that were never created, as after a failed start-up.
        if (instance != nullptr)
        {
            // This drops only the slot's reference; an instance that others still hold lives on.
            // Unlike in releaseSingleton, the slot stays filled until the call returns, so an
            // instance destroyed here can still be found through it.
            instance->removeReference();
            nodes[i]->m_setInstance(nullptr);
        }
    }
}
