#pragma once
// The base system started with the serialization singletons (type-info, vtable-class, default
// class-name, built-in type and version registries) for the lifetime of the object.

#include "Tests/Base/Support/tqBaseSystemTestUtil.h"
#include "Common/Base/System/tqBaseSystem.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"

class tqSerializeTestSystem
{
public:
    tqSerializeTestSystem()
    {
        tqRegisterSerializeSingletons();
        m_started = tqBaseSystem::init(m_memory.m_pool, m_memory.m_threadMemory, &tqCollectedReports::collect,
                                       &m_reports) == TQ_SUCCESS;
    }
    ~tqSerializeTestSystem() { tqBaseSystem::quit(); }

    tqSerializeTestSystem(const tqSerializeTestSystem&) = delete;
    tqSerializeTestSystem& operator=(const tqSerializeTestSystem&) = delete;

    bool isStarted() const { return m_started; }

    tqBaseSystemTestMemory m_memory;
    tqCollectedReports m_reports;
    bool m_started;
};
