#pragma once
// The update steps from "Tarqo-5.0.0-b1" to "Tarqo-6.1.0-r1" run through the engine on a loaded file:
// objects of the real descriptors of a release's table where the tables of both releases of a step
// describe the class, and objects of small synthetic releases (the members the step reads and writes,
// laid out for the host) where a newer table describes only part of its classes. Values are set and
// read by member path with tqGetAt and tqPutAt, apart from the steps' own member access.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Compat/updates/tqCompatSteps.h"
#include "Common/Serialize/Util/tqClassNameRegistry.h"
#include "Common/Serialize/Util/tqStaticClassNameRegistry.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"
#include "Compat/Support/tqCompatTestSystem.h"
#include "Compat/Support/tqMiniReleases.h"
#include "Compat/Support/tqStep400b2Fixture.h"

// A synthetic release: classes built by the test, laid out for the host once listed.
class tqSyntheticRelease
{
public:
    typedef tqClassMember M;

    explicit tqSyntheticRelease(const char* name) : m_name(name) {}
    ~tqSyntheticRelease()
    {
        if (m_registry != nullptr)
        {
            m_registry->removeReference();
        }
    }
    tqSyntheticRelease(const tqSyntheticRelease&) = delete;
    tqSyntheticRelease& operator=(const tqSyntheticRelease&) = delete;

    tqClass* addClass(const char* name, const tqClass* parent = nullptr)
    {
        return m_set.addClass(name, parent);
    }
    void addMember(tqClass* klass, const char* name, M::Type type, M::Type subtype = M::TYPE_VOID,
                   const tqClass* memberClass = nullptr, int count = 0,
                   const tqClassEnum* memberEnum = nullptr)
    {
        m_set.addMember(klass, name, type, subtype, memberClass, memberEnum, 0, count);
    }
    const tqClassEnum* addEnum(tqClass* klass, const char* name, std::vector<tqClassEnumItem> items)
    {
        return m_set.addEnum(klass, name, std::move(items));
    }

    // Lays the classes out; every class named is found in the release's registry.
    const tqClassNameRegistry& finish(std::initializer_list<const tqClass*> classes)
    {
        m_list = m_set.list(classes);
        m_registry = new tqStaticClassNameRegistry(m_list.data(), 6, m_name);
        m_registry->checkReady();
        return *m_registry;
    }
    const tqClass* get(const char* name) const { return m_registry->getClassByName(name); }

private:
    const char* m_name;
    tqTestClassSet m_set;
    std::vector<const tqClass*> m_list;
    tqStaticClassNameRegistry* m_registry = nullptr;
};

class tqStepsTo610Fixture : public ::testing::Test
{
protected:
    typedef tqVersionRegistry R;

    tqStepsTo610Fixture() : m_versions(tqSingleton<tqVersionRegistry>::s_instance) { newFile(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_system.isStarted());
        ASSERT_NE(m_versions, nullptr);
    }

    void newFile() { m_file.reset(new tqMiniFile()); }

    // The class as the release's own table describes it (no fall-back to a newer release).
    const tqClass* tableClass(const char* version, const char* name) const
    {
        const tqClassNameRegistry* table = m_versions->findStaticRegistry(version);
        const tqClass* c = table != nullptr && table->getClassByName(name) != nullptr
                               ? m_versions->getClassNameRegistry(version)->getClassByName(name)
                               : nullptr;
        EXPECT_NE(c, nullptr) << version << " " << name;
        return c;
    }

    // A zeroed loaded object of a class.
    tqVariant make(const tqClass* klass, const char* name)
    {
        return tqVariant(klass != nullptr ? m_file->add(klass, name) : nullptr, klass);
    }
    tqVariant make(const char* version, const char* className, const char* name)
    {
        return make(tableClass(version, className), name);
    }

    // Sets the pointer member at the path as the loader does, through the tracker.
    void point(const tqVariant& object, const std::string& path, void* target)
    {
        char* at = nullptr;
        ASSERT_NE(tqMemberAtPath(object.m_object, object.m_class, path, &at), nullptr) << path;
        m_file->m_tracker->objectPointedBy(target, at);
    }

    // count zeroed elements of the array member at the path (an array or simple array of that element
    // size), in memory the file owns; their address.
    char* fillArray(const tqVariant& object, const std::string& path, int count, int elementSize)
    {
        char* at = nullptr;
        const tqClassMember* member = tqMemberAtPath(object.m_object, object.m_class, path, &at);
        EXPECT_NE(member, nullptr) << path;
        if (member == nullptr)
        {
            return nullptr;
        }
        EXPECT_EQ(member->getArrayMemberSize(), elementSize) << path;
        const tqInt32 bytes = count * elementSize;
        char* data = count > 0 ? static_cast<char*>(tqThreadMemory::getInstance().allocateChunk(
                                     bytes, TQ_MEMORY_CLASS_EXPORT))
                               : nullptr;
        if (data != nullptr)
        {
            std::memset(data, 0, std::size_t(bytes));
            m_file->m_data->addChunk(data, bytes, TQ_MEMORY_CLASS_EXPORT);
        }
        void* dataWord = data;
        std::memcpy(at, &dataWord, sizeof(dataWord));
        const tqInt32 size = count;
        std::memcpy(at + sizeof(void*), &size, sizeof(size));
        if (member->getType() == tqClassMember::TYPE_ARRAY)
        {
            const tqInt32 capacityAndFlags = tqInt32(0x80000000u) | count;
            std::memcpy(at + sizeof(void*) + sizeof(tqInt32), &capacityAndFlags, sizeof(capacityAndFlags));
        }
        return data;
    }

    // The data pointer and count of the array member at the path.
    char* arrayData(const tqVariant& object, const std::string& path) const
    {
        char* at = nullptr;
        if (tqMemberAtPath(object.m_object, object.m_class, path, &at) == nullptr)
        {
            ADD_FAILURE() << path;
            return nullptr;
        }
        char* data;
        std::memcpy(&data, at, sizeof(data));
        return data;
    }
    // The capacity word of the array member at the path.
    tqUint32 arrayCapacityWord(const tqVariant& object, const std::string& path) const
    {
        char* at = nullptr;
        if (tqMemberAtPath(object.m_object, object.m_class, path, &at) == nullptr)
        {
            ADD_FAILURE() << path;
            return 0;
        }
        tqUint32 word;
        std::memcpy(&word, at + sizeof(void*) + sizeof(tqInt32), sizeof(word));
        return word;
    }
    tqInt32 arraySize(const tqVariant& object, const std::string& path) const
    {
        char* at = nullptr;
        if (tqMemberAtPath(object.m_object, object.m_class, path, &at) == nullptr)
        {
            ADD_FAILURE() << path;
            return -1;
        }
        tqInt32 size;
        std::memcpy(&size, at + sizeof(void*), sizeof(size));
        return size;
    }

    // Element i of the array of structs at the path, as {address, element class}.
    tqVariant element(const tqVariant& object, const std::string& path, int i) const
    {
        char* at = nullptr;
        const tqClassMember* member = tqMemberAtPath(object.m_object, object.m_class, path, &at);
        if (member == nullptr || member->getClass() == nullptr)
        {
            ADD_FAILURE() << path;
            return tqVariant();
        }
        return tqVariant(arrayData(object, path) + i * member->getArrayMemberSize(), member->getClass());
    }
    // count zeroed elements of the array of structs at the path.
    void fillStructArray(const tqVariant& object, const std::string& path, int count)
    {
        char* at = nullptr;
        const tqClassMember* member = tqMemberAtPath(object.m_object, object.m_class, path, &at);
        ASSERT_NE(member, nullptr) << path;
        fillArray(object, path, count, member->getArrayMemberSize());
    }

    tqResult convert(const char* from, const char* to)
    {
        return tqVersionUtil::updateBetweenVersions(m_file->m_objects, *m_file->m_tracker, *m_versions, from,
                                                    to);
    }

    // The real row of the step for the class, with its flags and version function, applied through the
    // engine to the file's objects with the synthetic target release.
    tqResult convertWithRow(const R::VersionStep& step, const char* className,
                            const tqClassNameRegistry& target)
    {
        const R::ClassPatch* row = nullptr;
        for (const R::ClassPatch* r = step.m_stepTable->m_patches; r->m_oldClassName != nullptr; ++r)
        {
            if (std::strcmp(r->m_oldClassName, className) == 0)
            {
                row = r;
                break;
            }
        }
        EXPECT_NE(row, nullptr) << className;
        if (row == nullptr)
        {
            return TQ_FAILURE;
        }
        EXPECT_NE(row->m_versionFunction, nullptr) << className;
        m_rows[0] = *row;
        m_rows[1] = R::ClassPatch{0, 0, 0, nullptr, nullptr};
        m_table = R::StepTable{nullptr, m_rows, &target, nullptr};
        return tqVersionUtil::applyUpdateDescription(m_file->m_objects, *m_file->m_tracker, &m_table,
                                                     &target);
    }

    // The nth converted object whose class has that name, or an empty variant.
    tqVariant result(const char* className, int nth = 0) const
    {
        for (const tqVariant& v : m_file->m_objects)
        {
            if (v.m_class != nullptr && std::strcmp(v.m_class->getName(), className) == 0 && nth-- == 0)
            {
                return v;
            }
        }
        ADD_FAILURE() << "no converted " << className;
        return tqVariant();
    }

    tqCompatTestSystem m_system;
    std::unique_ptr<tqMiniFile> m_file;
    tqVersionRegistry* m_versions;
    R::ClassPatch m_rows[2];
    R::StepTable m_table;
};
