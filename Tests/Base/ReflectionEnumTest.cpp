// Enum descriptors: item lookups both ways and flag decomposition.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Tests/Base/Support/tqTestMemory.h"

namespace
{
// Exercises a descriptor that pairs integer values with names, first through lookups in each
// direction and then by splitting a flag word into item names. The lookup tests share one constant
// table of five items, in which 8 appears twice and -1 is a legal value. The flag test builds its
// own small tables, because its results depend on which items overlap and in what order they
// stand. Lookups report through a result code and an output argument, and the tests check both.
const tqClassEnumItem s_typeItems[] = {
    {0, "TYPE_VOID"}, {3, "TYPE_INT8"}, {8, "DEPRECATED_SIZE_8"}, {8, "DEPRECATED_ENUM_8"}, {-1, "NOT_TIMED"},
};
const tqClassEnum s_typeEnum = {"Type", s_typeItems, 5, nullptr, 0};

TEST(ReflectionEnum, NameOfValueGivesTheFirstItem)
{
    const char* name = "untouched";
    ASSERT_EQ(s_typeEnum.getNameOfValue(8, &name), TQ_SUCCESS);
    EXPECT_STREQ(name, "DEPRECATED_SIZE_8");
    ASSERT_EQ(s_typeEnum.getNameOfValue(-1, &name), TQ_SUCCESS);
    EXPECT_STREQ(name, "NOT_TIMED");
    ASSERT_EQ(s_typeEnum.getNameOfValue(0, &name), TQ_SUCCESS);
    EXPECT_STREQ(name, "TYPE_VOID");

    // Resetting the text lets the next check show that a failed lookup leaves the output alone; no
    // item has the value 4.
    name = "untouched";
    EXPECT_EQ(s_typeEnum.getNameOfValue(4, &name), TQ_FAILURE);
    EXPECT_STREQ(name, "untouched");
}

TEST(ReflectionEnum, ValueOfNameIgnoresAsciiCase)
{
    struct Case
    {
        const char* m_name;
        tqResult m_result;
        int m_value;
    };
    // Failing rows expect 77, the preset value, so a failed lookup must not write. "TYPE_INT" is a
    // prefix of an item and "TYPE_INT88" extends one, so matching only part of a name would be
    // caught.
    const Case cases[] = {
        {"TYPE_INT8", TQ_SUCCESS, 3},         {"type_int8", TQ_SUCCESS, 3},  {"Type_Int8", TQ_SUCCESS, 3},
        {"deprecated_enum_8", TQ_SUCCESS, 8}, {"not_timed", TQ_SUCCESS, -1}, {"TYPE_INT", TQ_FAILURE, 77},
        {"TYPE_INT88", TQ_FAILURE, 77},       {"", TQ_FAILURE, 77},
    };
    for (const Case& c : cases)
    {
        int value = 77;
        EXPECT_EQ(s_typeEnum.getValueOfName(c.m_name, &value), c.m_result) << c.m_name;
        EXPECT_EQ(value, c.m_value) << c.m_name;
    }
    int value = 77;
    EXPECT_EQ(s_typeEnum.getValueOfName(nullptr, &value), TQ_FAILURE);
}

TEST(ReflectionEnum, AccessorsAndEmptyEnum)
{
    EXPECT_STREQ(s_typeEnum.getName(), "Type");
    EXPECT_EQ(s_typeEnum.getNumItems(), 5);
    EXPECT_EQ(s_typeEnum.getItem(1).getValue(), 3);
    EXPECT_STREQ(s_typeEnum.getItem(1).getName(), "TYPE_INT8");

    // With a null item pointer and a count of 0, both lookups must fail without reading an item.
    const tqClassEnum empty = {"Empty", nullptr, 0, nullptr, 0};
    const char* name = nullptr;
    int value = 0;
    EXPECT_EQ(empty.getNameOfValue(0, &name), TQ_FAILURE);
    EXPECT_EQ(empty.getValueOfName("x", &value), TQ_FAILURE);
}

TEST(ReflectionEnum, FlagDecompositionScansFromTheLastItem)
{
    tqTestMemory memory;
    const tqClassEnumItem abItems[] = {{1, "A"}, {2, "B"}, {3, "AB"}};
    const tqClassEnum ab = {"Bits", abItems, 3, nullptr, 0};
    const tqClassEnumItem zeroItems[] = {{0, "NONE"}, {1, "ONE"}, {4, "FOUR"}};
    const tqClassEnum withZero = {"WithZero", zeroItems, 3, nullptr, 0};

    struct Case
    {
        const tqClassEnum* m_enum;
        int m_value;
        std::vector<std::string> m_names;
        int m_left;
        tqResult m_result;
    };
    // For 7 the scan takes "AB" first, leaving 7 - 3 = 4, so "B" and "A" no longer match and the
    // call fails with 4 left.
    const Case cases[] = {
        {&ab, 3, {"AB"}, 0, TQ_SUCCESS},
        {&ab, 4, {}, 4, TQ_FAILURE},
        {&ab, 5, {"A"}, 4, TQ_FAILURE},
        {&ab, 2, {"B"}, 0, TQ_SUCCESS},
        {&ab, 0, {}, 0, TQ_SUCCESS},
        {&ab, 7, {"AB"}, 4, TQ_FAILURE},
        // An item of value 0 is listed only when bits are still left as the scan reaches it.
        {&withZero, 5, {"FOUR", "ONE"}, 0, TQ_SUCCESS},
        {&withZero, 2, {"NONE"}, 2, TQ_FAILURE},
        {&withZero, 0, {}, 0, TQ_SUCCESS},
    };
    for (const Case& c : cases)
    {
        // The stale entry and the -99 below prove that the call empties the array and sets the
        // remainder, even when it fails.
        tqArray<const char*> names;
        names.pushBack("stale");
        int left = -99;
        EXPECT_EQ(c.m_enum->decomposeFlags(c.m_value, names, left), c.m_result) << c.m_value;
        EXPECT_EQ(left, c.m_left) << c.m_value;
        // Copying into strings makes the comparison go by text instead of by pointer.
        std::vector<std::string> got;
        for (const char* n : names)
        {
            got.push_back(n);
        }
        EXPECT_EQ(got, c.m_names) << c.m_enum->getName() << " " << c.m_value;
    }
}
} // namespace
