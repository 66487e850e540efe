#pragma once
// A loaded file of objects of the real 4.x release tables, converted through the engine by the static
// steps, with a tracker that logs the blocks and pointer locations the version functions hand over.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Util/tqClassNameRegistry.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"
#include "Compat/Support/tqCompatTestSystem.h"
#include "Compat/Support/tqMiniReleases.h"

// Passes every call on to the file's tracker and keeps the chunks and the pointer locations.
class tqLoggingTracker : public tqObjectUpdateTracker
{
public:
    struct Chunk
    {
        void* m_address;
        tqInt32 m_size;
        tqInt32 m_memoryClass;
    };
    struct Location
    {
        void* m_object;
        void* m_location;
    };

    explicit tqLoggingTracker(tqObjectUpdateTracker& next) : m_next(next) {}

    void addAllocation(void* block) override { m_next.addAllocation(block); }
    void addChunk(void* address, tqInt32 size, tqInt32 memoryClass) override
    {
        m_chunks.push_back({address, size, memoryClass});
        m_next.addChunk(address, size, memoryClass);
    }
    void objectPointedBy(void* newObject, void* location) override
    {
        m_locations.push_back({newObject, location});
        m_next.objectPointedBy(newObject, location);
    }
    void replaceObject(void* oldObject, void* newObject, const tqClass* newClass) override
    {
        m_next.replaceObject(oldObject, newObject, newClass);
    }
    void addFinish(void* object, const char* className) override { m_next.addFinish(object, className); }
    void removeFinish(void* object) override { m_next.removeFinish(object); }

    // The chunk that starts at address, or null.
    const Chunk* chunkAt(const void* address) const
    {
        for (const Chunk& c : m_chunks)
        {
            if (c.m_address == address)
            {
                return &c;
            }
        }
        return nullptr;
    }
    bool reported(const void* location) const
    {
        for (const Location& l : m_locations)
        {
            if (l.m_location == location)
            {
                return true;
            }
        }
        return false;
    }

    tqObjectUpdateTracker& m_next;
    std::vector<Chunk> m_chunks;
    std::vector<Location> m_locations;
};

class tqSteps4xTest : public ::testing::Test
{
protected:
    tqSteps4xTest() : m_versions(*tqSingleton<tqVersionRegistry>::s_instance), m_tracker(*m_file.m_tracker) {}

    // The class of that name in the release, as a file of the release is read against it.
    const tqClass* classOf(const char* tag, const char* name)
    {
        const tqClassNameRegistry* registry = m_versions.getClassNameRegistry(tag);
        const tqClass* klass = registry != nullptr ? registry->getClassByName(name) : nullptr;
        EXPECT_NE(klass, nullptr) << tag << " " << name;
        return klass;
    }

    // A zeroed loaded object of the release's class; its index in the loaded objects.
    int add(const char* tag, const char* name)
    {
        const tqClass* klass = classOf(tag, name);
        if (klass == nullptr)
        {
            return -1;
        }
        m_file.add(klass, name);
        return m_file.m_objects.getSize() - 1;
    }
    tqVariant object(int index) const
    {
        return index >= 0 && index < m_file.m_objects.getSize() ? m_file.m_objects[index] : tqVariant();
    }

    // Storage of count zeroed elements for an array member of the object, not a loaded object.
    void* giveArray(const tqVariant& v, const char* member, int count)
    {
        tqMemberAccess access = view(v, member);
        const int elementSize = access.isOk() ? access.getClassMember().getArrayMemberSize() : 0;
        if (elementSize <= 0)
        {
            ADD_FAILURE() << member << " is no array";
            return nullptr;
        }
        void* data = tqThreadMemory::getInstance().allocateChunk(elementSize * count, TQ_MEMORY_CLASS_EXPORT);
        std::memset(data, 0, std::size_t(elementSize * count));
        m_file.m_data->addChunk(data, elementSize * count, TQ_MEMORY_CLASS_EXPORT);
        if (access.getClassMember().getType() == tqClassMember::TYPE_ARRAY)
        {
            tqArrayBase& array = access.asArray<char>();
            array.m_data = data;
            array.m_size = count;
            array.m_capacityAndFlags = tqArrayBase::DONT_DEALLOCATE_FLAG | count;
        }
        else
        {
            access.asSimpleArray().m_data = data;
            access.asSimpleArray().m_size = count;
        }
        return data;
    }
    template <typename T> T* giveArray(const tqVariant& v, const char* member, const std::vector<T>& values)
    {
        T* data = static_cast<T*>(giveArray(v, member, int(values.size())));
        if (data != nullptr && !values.empty())
        {
            std::memcpy(static_cast<void*>(data), values.data(), values.size() * sizeof(T));
        }
        return data;
    }

    // Stores a pointer as the loader does, so that replacements of the target redirect it.
    void point(const tqVariant& from, const char* member, const tqVariant& to)
    {
        m_file.m_tracker->objectPointedBy(to.m_object, &view(from, member).asPointer());
    }

    tqResult run(const char* from, const char* to)
    {
        return tqVersionUtil::updateBetweenVersions(m_file.m_objects, m_tracker, m_versions, from, to);
    }

    // The member view; a failure and a view of spare bytes when the member is missing, so that the
    // test goes on without touching the object.
    tqMemberAccess view(const tqVariant& v, const char* member)
    {
        tqMemberAccess access(v, member);
        if (!access.isOk())
        {
            ADD_FAILURE() << (v.m_class != nullptr ? v.m_class->getName() : "null") << " has no " << member;
            std::memset(m_spare, 0, sizeof(m_spare));
            static const tqClassMember spareMember = {"spare", nullptr, nullptr, 0, 0, 0, 0, 0, nullptr};
            return tqMemberAccess(m_spare, spareMember);
        }
        return access;
    }
    tqVariant embedded(const tqVariant& v, const char* member)
    {
        tqMemberAccess access = view(v, member);
        return access.isOk() && access.getClassMember().getType() == tqClassMember::TYPE_STRUCT
                   ? access.object()
                   : tqVariant();
    }

    tqCompatTestSystem m_system;
    tqVersionRegistry& m_versions;
    tqMiniFile m_file;
    tqLoggingTracker m_tracker;
    alignas(16) char m_spare[256];
};
