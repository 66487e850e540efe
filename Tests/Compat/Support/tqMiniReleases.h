#pragma once
// Three synthetic releases of a few classes, "Mini-1", "Mini-2" and the current one, laid out by the
// structure layout for the host, and a loaded file (packfile data, its update tracker and the loaded
// object array) to convert.
//
//   class        Mini-1                   Mini-2 and current
//   tqPoint      x, w (reals)             x, w, y (default 2.5), z (no default): grows from 8 to 16 bytes
//   tqHolder     id, item (variant),      the same and extra (int32, default 7), which fills the tail
//                vertices (homogeneous)   padding: the class keeps its 48 bytes
//   tqBody       mass                     mass
//   tqRigidBody  tqBody + speed           tqBody + speed
//   tqOldName    tqBody + value (int64),  (renamed tqNewName: tqBody + value, flag, scale default 3.0 in
//                flag                     the tail padding)
//   tqRef        target -> tqHolder,      the same
//                other -> tqPoint
//   tqGone       value                    (none)

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Packfile/tqPackfileData.h"
#include "Common/Serialize/Packfile/tqPackfileObjectUpdateTracker.h"
#include "Common/Serialize/Util/tqDefaultClassNameRegistry.h"
#include "Common/Serialize/Util/tqStaticClassNameRegistry.h"
#include "Serialize/Support/tqSerializeTestSystem.h"
#include "Serialize/Support/tqTestClassSet.h"

// One release's classes.
struct tqMiniRelease
{
    tqClass* m_point = nullptr;
    tqClass* m_holder = nullptr;
    tqClass* m_body = nullptr;
    tqClass* m_rigidBody = nullptr;
    tqClass* m_named = nullptr; // tqOldName in Mini-1, tqNewName later
    tqClass* m_ref = nullptr;
    tqClass* m_gone = nullptr; // Mini-1 only
    std::vector<const tqClass*> m_list;
};

class tqMiniReleases
{
public:
    typedef tqClassMember M;

    tqMiniReleases()
    {
        buildFirst(m_first);
        buildLater(m_second);
        buildLater(m_current);
        m_firstRegistry = new tqStaticClassNameRegistry(m_first.m_list.data(), 6, "Mini-1");
        m_secondRegistry = new tqStaticClassNameRegistry(m_second.m_list.data(), 6, "Mini-2");
        m_firstRegistry->checkReady();
        m_secondRegistry->checkReady();
        tqVersionUtil::prepareClassList(m_current.m_list.data(), 6);
    }
    ~tqMiniReleases()
    {
        m_firstRegistry->removeReference();
        m_secondRegistry->removeReference();
    }

    // Puts the current release's classes into the running program's class-name registry.
    void registerCurrentClasses() const
    {
        tqDefaultClassNameRegistry* current = tqSingleton<tqDefaultClassNameRegistry>::s_instance;
        for (const tqClass* c : m_current.m_list)
        {
            if (c != nullptr)
            {
                current->registerClass(c);
            }
        }
    }

    // A defaults block for klass: per declared member the offset of its value or -1, then the values.
    void setDefaults(tqClass* klass, const std::vector<std::pair<int, std::vector<char>>>& values)
    {
        const int n = klass->getNumDeclaredMembers();
        std::vector<char> block(sizeof(tqInt32) * std::size_t(n));
        std::vector<tqInt32> offsets(std::size_t(n), -1);
        for (const auto& v : values)
        {
            offsets[std::size_t(v.first)] = tqInt32(block.size());
            block.insert(block.end(), v.second.begin(), v.second.end());
        }
        std::memcpy(block.data(), offsets.data(), sizeof(tqInt32) * std::size_t(n));
        m_defaults.push_back(std::move(block));
        klass->m_defaults = m_defaults.back().data();
    }

    template <typename T> static std::vector<char> bytesOf(T value)
    {
        std::vector<char> b(sizeof(T));
        std::memcpy(b.data(), &value, sizeof(T));
        return b;
    }

    tqTestClassSet m_set;
    std::deque<std::vector<char>> m_defaults;
    tqMiniRelease m_first;
    tqMiniRelease m_second;
    tqMiniRelease m_current;
    tqStaticClassNameRegistry* m_firstRegistry;
    tqStaticClassNameRegistry* m_secondRegistry;

private:
    void buildShared(tqMiniRelease& r, const char* namedName)
    {
        r.m_point = m_set.addClass("tqPoint");
        m_set.addMember(r.m_point, "x", M::TYPE_REAL);
        m_set.addMember(r.m_point, "w", M::TYPE_REAL);
        r.m_holder = m_set.addClass("tqHolder");
        m_set.addMember(r.m_holder, "id", M::TYPE_INT32);
        m_set.addMember(r.m_holder, "item", M::TYPE_VARIANT);
        m_set.addMember(r.m_holder, "vertices", M::TYPE_HOMOGENEOUSARRAY);
        r.m_body = m_set.addClass("tqBody");
        m_set.addMember(r.m_body, "mass", M::TYPE_REAL);
        r.m_rigidBody = m_set.addClass("tqRigidBody", r.m_body);
        m_set.addMember(r.m_rigidBody, "speed", M::TYPE_REAL);
        r.m_named = m_set.addClass(namedName, r.m_body);
        m_set.addMember(r.m_named, "value", M::TYPE_INT64);
        m_set.addMember(r.m_named, "flag", M::TYPE_INT32);
        r.m_ref = m_set.addClass("tqRef");
        m_set.addMember(r.m_ref, "target", M::TYPE_POINTER, M::TYPE_STRUCT, r.m_holder);
        m_set.addMember(r.m_ref, "other", M::TYPE_POINTER, M::TYPE_STRUCT, r.m_point);
    }

    void buildFirst(tqMiniRelease& r)
    {
        buildShared(r, "tqOldName");
        r.m_gone = m_set.addClass("tqGone");
        m_set.addMember(r.m_gone, "value", M::TYPE_INT32);
        r.m_list = m_set.list({r.m_point, r.m_holder, r.m_body, r.m_rigidBody, r.m_named, r.m_ref, r.m_gone});
    }

    void buildLater(tqMiniRelease& r)
    {
        buildShared(r, "tqNewName");
        m_set.addMember(r.m_point, "y", M::TYPE_REAL);
        m_set.addMember(r.m_point, "z", M::TYPE_REAL);
        setDefaults(r.m_point, {{2, bytesOf(2.5f)}});
        m_set.addMember(r.m_holder, "extra", M::TYPE_INT32);
        setDefaults(r.m_holder, {{3, bytesOf(tqInt32(7))}});
        m_set.addMember(r.m_named, "scale", M::TYPE_REAL);
        setDefaults(r.m_named, {{2, bytesOf(3.0f)}});
        r.m_list = m_set.list({r.m_point, r.m_holder, r.m_body, r.m_rigidBody, r.m_named, r.m_ref});
    }
};

// The loaded objects of a file with the packfile data that owns their memory and its update tracker.
class tqMiniFile
{
public:
    tqMiniFile() : m_data(new tqPackfileData()), m_tracker(new tqPackfileObjectUpdateTracker(m_data)) {}
    ~tqMiniFile()
    {
        m_tracker->removeReference();
        m_data->removeReference();
    }
    tqMiniFile(const tqMiniFile&) = delete;
    tqMiniFile& operator=(const tqMiniFile&) = delete;

    // A zeroed object of klass in memory the packfile data frees, entered in the loaded objects when
    // loaded is set, and named for the logs of the tests.
    void* add(const tqClass* klass, const char* name, bool loaded = true, int fill = 0)
    {
        const tqInt32 size = klass->getObjectSize();
        void* object = tqThreadMemory::getInstance().allocateChunk(size, TQ_MEMORY_CLASS_EXPORT);
        std::memset(object, fill, std::size_t(size));
        m_data->addChunk(object, size, TQ_MEMORY_CLASS_EXPORT);
        if (loaded)
        {
            m_objects.pushBack(tqVariant(object, klass));
            m_tracker->addFinish(object, klass->getName());
        }
        m_names[object] = name;
        return object;
    }

    // count elements of klass one after another, not a loaded object of their own.
    void* addElements(const tqClass* klass, int count, const char* name)
    {
        const tqInt32 size = klass->getObjectSize() * count;
        void* data = tqThreadMemory::getInstance().allocateChunk(size, TQ_MEMORY_CLASS_EXPORT);
        std::memset(data, 0, std::size_t(size));
        m_data->addChunk(data, size, TQ_MEMORY_CLASS_EXPORT);
        m_names[data] = name;
        return data;
    }

    // Stores a pointer as the loader does: through the tracker, so that replacements redirect it.
    void point(void* object, const tqClass* klass, const char* member, void* target)
    {
        tqMemberAccess access(object, *klass, member);
        m_tracker->objectPointedBy(target, &access.asPointer());
    }
    void holdVariant(void* object, const tqClass* klass, const char* member, void* target,
                     const tqClass* targetClass)
    {
        tqVariant& v = tqMemberAccess(object, *klass, member).asVariant();
        v.m_class = targetClass;
        m_tracker->objectPointedBy(target, &v.m_object);
    }

    // The loaded object whose name is name, or an invalid variant.
    tqVariant find(const std::string& name) const
    {
        for (const tqVariant& v : m_objects)
        {
            auto it = m_names.find(v.m_object);
            if (it != m_names.end() && it->second == name)
            {
                return v;
            }
        }
        return tqVariant();
    }

    // The names of the loaded objects in array order (copies are named after the original).
    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (const tqVariant& v : m_objects)
        {
            auto it = m_names.find(v.m_object);
            n.push_back(it != m_names.end() ? it->second : "?");
        }
        return n;
    }

    tqPackfileData* m_data;
    tqPackfileObjectUpdateTracker* m_tracker;
    tqArray<tqVariant> m_objects;
    std::map<const void*, std::string> m_names;
};
