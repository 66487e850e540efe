#pragma once
// The base system with the serialization singletons and the version registry over the release
// tables, for the lifetime of the object: what a program that links the version conversion starts.

#include "Base/Support/tqBaseSystemTestUtil.h"
#include "Common/Base/System/tqBaseSystem.h"
#include "Common/Compat/tqCompatSingletons.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"

class tqCompatTestSystem
{
public:
    tqCompatTestSystem()
    {
        tqRegisterSerializeSingletons();
        tqRegisterCompatSingletons();
        m_started = tqBaseSystem::init(m_memory.m_pool, m_memory.m_threadMemory, &tqCollectedReports::collect,
                                       &m_reports) == TQ_SUCCESS;
    }
    ~tqCompatTestSystem() { tqBaseSystem::quit(); }

    tqCompatTestSystem(const tqCompatTestSystem&) = delete;
    tqCompatTestSystem& operator=(const tqCompatTestSystem&) = delete;

    bool isStarted() const { return m_started; }

    tqBaseSystemTestMemory m_memory;
    tqCollectedReports m_reports;
    bool m_started;
};
