// The statistics collector finds the class of an object whose getClassType answers null through the
// virtual-table registry it was given.

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Memory/Stats/tqStreamStatisticsCollector.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Serialize/Util/tqVtableClassRegistry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Tells no class of its own; remembers the class its statistics were collected with.
class Untold : public tqReferencedObject
{
public:
    void collectMemoryStatistics(tqStatisticsCollector*, const tqClass* cls) const override { m_given = cls; }
    mutable const tqClass* m_given = nullptr;
};

const tqClass s_untoldClass("Untold", nullptr, sizeof(Untold), nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
                            nullptr, 0, 0);

const void* vtableOf(const Untold& object)
{
    const void* vtable = nullptr;
    std::memcpy(&vtable, static_cast<const void*>(&object), sizeof(vtable));
    return vtable;
}

TEST(StatisticsCollectorClass, AnObjectWithoutClassTypeIsLookedUpInTheRegistry)
{
    tqTestMemory memory;
    Untold object;
    ASSERT_EQ(object.getClassType(), nullptr);
    tqVtableClassRegistry* registry = new tqVtableClassRegistry();
    registry->registerVtable(vtableOf(object), &s_untoldClass);

    tqStreamStatisticsCollector withRegistry(registry, 256);
    EXPECT_EQ(withRegistry.getObjectClass(&object), &s_untoldClass);
    withRegistry.addReferencedObject("untold", &object, 0);
    EXPECT_EQ(object.m_given, &s_untoldClass);

    // Without a registry, or for an object the registry does not know, there is no class.
    tqStreamStatisticsCollector withoutRegistry(nullptr, 256);
    EXPECT_EQ(withoutRegistry.getObjectClass(&object), nullptr);
    tqReferencedObject other;
    EXPECT_EQ(withRegistry.getObjectClass(&other), nullptr);
    registry->removeReference();
}
} // namespace
