#pragma once
// Objects of the real "Tarqo-4.0.0-b1" class descriptors in a loaded file, set and read by member path
// ("basisA.pivot", "atoms.angLimit.minAngle") at the offsets the prepared descriptors give, and the
// conversion of the file to "Tarqo-4.0.0-b2" through the engine. The paths are resolved here, apart
// from the step's own member access, so the tests read what the step wrote by another way.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Util/tqClassNameRegistry.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"
#include "Compat/Support/tqCompatTestSystem.h"
#include "Compat/Support/tqMiniReleases.h"

typedef std::array<float, 4> tqTestVector;
typedef std::array<float, 12> tqTestRotation;  // three columns of four
typedef std::array<float, 16> tqTestTransform; // rotation columns, then the translation

inline tqTestRotation tqTestColumns(const tqTestVector& a, const tqTestVector& b, const tqTestVector& c)
{
    return {a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3], c[0], c[1], c[2], c[3]};
}

inline tqTestTransform tqTestFrame(const tqTestRotation& r, const tqTestVector& t)
{
    tqTestTransform x;
    std::memcpy(x.data(), r.data(), sizeof(r));
    std::memcpy(x.data() + 12, t.data(), sizeof(t));
    return x;
}

template <std::size_t N>
void tqExpectFloats(const std::array<float, N>& actual, const std::array<float, N>& expected,
                    const std::string& what, float tolerance = 1.0e-6f)
{
    for (std::size_t i = 0; i < N; ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
    }
}

// The member at a dotted path through embedded structs, with its address in *address; null when a name
// is missing or a step before the last is no struct.
inline const tqClassMember* tqMemberAtPath(void* object, const tqClass* klass, const std::string& path,
                                           char** address)
{
    char* at = static_cast<char*>(object);
    std::size_t start = 0;
    const tqClassMember* member = nullptr;
    while (klass != nullptr && at != nullptr)
    {
        const std::size_t dot = path.find('.', start);
        const std::string name =
            path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        member = klass->getMemberByName(name.c_str());
        if (member == nullptr)
        {
            return nullptr;
        }
        at += member->getOffset();
        if (dot == std::string::npos)
        {
            *address = at;
            return member;
        }
        if (member->getType() != tqClassMember::TYPE_STRUCT)
        {
            return nullptr;
        }
        klass = member->getClass();
        start = dot + 1;
    }
    return nullptr;
}

// The value at the path, read as T (element index of a fixed array); a missing member fails the test.
template <typename T> T tqGetAt(const tqVariant& object, const std::string& path, int index = 0)
{
    T value{};
    char* at = nullptr;
    const tqClassMember* member = tqMemberAtPath(object.m_object, object.m_class, path, &at);
    EXPECT_NE(member, nullptr) << (object.m_class != nullptr ? object.m_class->getName() : "?")
                               << "::" << path;
    if (member != nullptr)
    {
        EXPECT_EQ(member->getSizeInBytes(),
                  int(sizeof(T)) * (member->getCstyleArraySize() > 0 ? member->getCstyleArraySize() : 1))
            << path;
        std::memcpy(static_cast<void*>(&value), at + index * sizeof(T), sizeof(T));
    }
    return value;
}

template <typename T>
void tqPutAt(const tqVariant& object, const std::string& path, const T& value, int index = 0)
{
    char* at = nullptr;
    const tqClassMember* member = tqMemberAtPath(object.m_object, object.m_class, path, &at);
    ASSERT_NE(member, nullptr) << object.m_class->getName() << "::" << path;
    std::memcpy(at + index * sizeof(T), static_cast<const void*>(&value), sizeof(T));
}

class tqStep400b2Fixture : public ::testing::Test
{
protected:
    tqStep400b2Fixture()
        : m_versions(tqSingleton<tqVersionRegistry>::s_instance),
          m_old(m_versions != nullptr ? m_versions->getClassNameRegistry("Tarqo-4.0.0-b1") : nullptr),
          m_new(m_versions != nullptr ? m_versions->getClassNameRegistry("Tarqo-4.0.0-b2") : nullptr)
    {
        newFile();
    }

    // Starts a loaded file of its own (the previous one is dropped).
    void newFile() { m_file.reset(new tqMiniFile()); }

    void SetUp() override
    {
        ASSERT_TRUE(m_system.isStarted());
        ASSERT_NE(m_old, nullptr);
        ASSERT_NE(m_new, nullptr);
    }

    const tqClass* oldClass(const char* name) const
    {
        const tqClass* c = m_old->getClassByName(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    const tqClass* newClass(const char* name) const
    {
        const tqClass* c = m_new->getClassByName(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // A zeroed loaded object of the older release's class.
    tqVariant make(const char* className, const char* name)
    {
        const tqClass* klass = oldClass(className);
        return tqVariant(klass != nullptr ? m_file->add(klass, name) : nullptr, klass);
    }
    // Sets the pointer member at the path as the loader does, through the tracker.
    void point(const tqVariant& object, const std::string& path, void* target, int index = 0)
    {
        char* at = nullptr;
        ASSERT_NE(tqMemberAtPath(object.m_object, object.m_class, path, &at), nullptr) << path;
        m_file->m_tracker->objectPointedBy(target, at + index * sizeof(void*));
    }

    tqResult convert()
    {
        return tqVersionUtil::updateBetweenVersions(m_file->m_objects, *m_file->m_tracker, *m_versions,
                                                    "Tarqo-4.0.0-b1", "Tarqo-4.0.0-b2");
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
    const tqClassNameRegistry* m_old;
    const tqClassNameRegistry* m_new;
};
