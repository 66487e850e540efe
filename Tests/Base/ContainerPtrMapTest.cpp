// The typed pointer map: values come back as the pointers they went in as, a null value is told from a
// missing key only by contains(), and iteration gives every pair once.

#include "Common/Base/Container/PointerMap/tqPtrMap.h"
#include "Tests/Base/Support/tqTestMemory.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
TEST(ContainerPtrMap, TypedPairsGoInAndComeOutUnchanged)
{
    tqTestMemory memory;
    tqPtrMap<const int*, const char*> map;
    const int keys[3] = {1, 2, 3};
    const char* const names[3] = {"one", "two", nullptr};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(map.insert(&keys[i], names[i]), TQ_SUCCESS);
    }
    EXPECT_EQ(map.getSize(), 3);
    EXPECT_STREQ(map.get(&keys[0]), "one");
    EXPECT_EQ(map.get(&keys[2]), nullptr);
    EXPECT_TRUE(map.contains(&keys[2]));
    const int other = 4;
    EXPECT_FALSE(map.contains(&other));
    EXPECT_EQ(map.get(&other), nullptr);

    std::map<const int*, const char*> seen;
    for (auto it = map.getIterator(); map.isValid(it); it = map.getNext(it))
    {
        EXPECT_TRUE(seen.emplace(map.getKey(it), map.getValue(it)).second);
    }
    EXPECT_EQ(seen, (std::map<const int*, const char*>{
                        {&keys[0], names[0]}, {&keys[1], names[1]}, {&keys[2], nullptr}}));

    ASSERT_EQ(map.insert(&keys[0], names[1]), TQ_SUCCESS); // overwrites
    EXPECT_STREQ(map.get(&keys[0]), "two");
    EXPECT_EQ(map.remove(&keys[1]), TQ_SUCCESS);
    EXPECT_FALSE(map.contains(&keys[1]));
    EXPECT_EQ(map.getSize(), 2);
}
} // namespace
