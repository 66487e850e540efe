#pragma once
// A loaded file of objects built from the real descriptors of a release, converted through the engine one
// or more steps at a time, for the tests of the steps from "Tarqo-4.5.0-b1" to "Tarqo-5.0.0-b1".

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Util/tqClassNameRegistry.h"
#include "Compat/Support/tqCompatTestSystem.h"
#include "Compat/Support/tqMiniReleases.h"

class tqStepsTestFile
{
public:
    tqStepsTestFile() : m_versions(*tqSingleton<tqVersionRegistry>::s_instance) {}

    // The class of that name in the release's registry; null (and a failure) when the release lacks it.
    const tqClass* classOf(const char* tag, const char* name)
    {
        const tqClassNameRegistry* registry = m_versions.getClassNameRegistry(tag);
        const tqClass* klass = registry != nullptr ? registry->getClassByName(name) : nullptr;
        EXPECT_NE(klass, nullptr) << tag << " " << name;
        return klass;
    }

    // A zeroed loaded object of the release's class.
    tqVariant add(const char* tag, const char* className, const char* name)
    {
        const tqClass* klass = classOf(tag, className);
        if (klass == nullptr)
        {
            return tqVariant();
        }
        return tqVariant(m_file.add(klass, name), klass);
    }

    // count zeroed elements of the release's class, as storage of the loaded file.
    void* elements(const char* tag, const char* className, int count)
    {
        const tqClass* klass = classOf(tag, className);
        return klass != nullptr ? m_file.addElements(klass, count, className) : nullptr;
    }

    // bytes of zeroed storage of the loaded file, for the elements of arrays.
    void* storage(int bytes)
    {
        void* block = tqThreadMemory::getInstance().allocateChunk(bytes, TQ_MEMORY_CLASS_EXPORT);
        std::memset(block, 0, std::size_t(bytes));
        m_file.m_data->addChunk(block, bytes, TQ_MEMORY_CLASS_EXPORT);
        return block;
    }

    tqResult run(const char* from, const char* to)
    {
        return tqVersionUtil::updateBetweenVersions(m_file.m_objects, *m_file.m_tracker, m_versions, from,
                                                    to);
    }

    // Loaded object index after the conversion: the engine keeps the array's order unless it removes
    // objects.
    const tqVariant& object(int index) const { return m_file.m_objects[index]; }

    tqVersionRegistry& m_versions;
    tqMiniFile m_file;
};

// Typed views of members by name, for setting up and reading back objects.
inline tqMemberAccess member(const tqVariant& object, const char* name)
{
    tqMemberAccess access(object, name);
    EXPECT_TRUE(access.isOk()) << (object.m_class != nullptr ? object.m_class->getName() : "(null)")
                               << "::" << name;
    return access;
}

// The array header of an array member, which a test may fill with storage of the loaded file.
inline tqArrayBase& arrayOf(const tqVariant& object, const char* name)
{
    static tqArrayBase s_none = {nullptr, 0, 0};
    tqMemberAccess access = member(object, name);
    return access.isOk() ? access.asArray<char>() : s_none;
}

// Makes an array or simple array member hold count elements at data (storage of the loaded file, which
// the array therefore does not own).
inline void setArrayOf(const tqVariant& object, const char* name, void* data, int count)
{
    tqMemberAccess access = member(object, name);
    if (!access.isOk())
    {
        return;
    }
    if (access.getClassMember().getType() == tqClassMember::TYPE_SIMPLEARRAY)
    {
        access.asSimpleArray() = tqMemberAccess::SimpleArray(data, count);
    }
    else
    {
        arrayOf(object, name) = {data, count, tqInt32(0xC0000000u | tqUint32(count))};
    }
}

// Element i of the elements that start with first (storage of one class, one after another).
inline tqVariant at(const tqVariant& first, int i)
{
    return tqVariant(static_cast<char*>(first.m_object) + std::ptrdiff_t(i) * first.m_class->getObjectSize(),
                     first.m_class);
}

// Element i of an array member of structs, with the member's element class.
inline tqVariant elementOf(const tqVariant& object, const char* name, int i)
{
    tqMemberAccess access = member(object, name);
    if (!access.isOk())
    {
        return tqVariant();
    }
    const tqClass* klass = access.getClassMember().getStructClass();
    char* data = nullptr;
    if (access.getClassMember().getType() == tqClassMember::TYPE_SIMPLEARRAY)
    {
        data = static_cast<char*>(access.asSimpleArray().m_data);
    }
    else
    {
        data = static_cast<char*>(access.asArray<char>().m_data);
    }
    return tqVariant(data + std::ptrdiff_t(i) * access.getClassMember().getArrayMemberSize(), klass);
}
