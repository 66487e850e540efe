/*
 * Checks the static tables that drive the version updates against figures written out by hand,
 * without running an update. The counting helpers walk each null-terminated rename and row array,
 * and the tests compare the results with STEPS for the totals and with FUNCTIONS and CARRYING_ROWS
 * for the places of version functions. These arrays and R::StaticSteps share one 0-based step
 * index, while row numbers are 1-based, so row r is read as m_patches[r - 1]. Inserting a row
 * therefore changes the step's counts, the totals over all steps and the numbers of the rows
 * behind it in that step.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "Common/Compat/updates/tqCompatSteps.h"
#include "Common/Serialize/Util/tqClassNameRegistry.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"

// The 33 update steps as the program carries them: one chain of releases, and per step the renames and
// patch rows with their flags. The expected figures are written out from the table of the steps.

namespace
{
typedef tqVersionRegistry R;
typedef tqVersionRegistry::ClassPatch Row;
typedef tqVersionRegistry::StepTable Table;
typedef tqVersionRegistry::VersionStep Step;

// The expected figures of one step. Both counts leave out the terminating entry, because
// countRenames and countRows stop in front of it.
struct StepFigures
{
    const char* m_from;
    const char* m_to;
    int m_renames;
    int m_rows;
    // Counts only the rows listed in FUNCTIONS, not those in CARRYING_ROWS. Over the 33 steps
    // these figures add up to 266, the number that ROWS_WITH_FUNCTIONS starts from.
    int m_rowsWithFunctions;
};

// The position in this array is the step index used throughout, so the order must be that of
// R::StaticSteps. Each entry's m_to is the next entry's m_from: entry 0 ends at "Tarqo-3.1.0",
// where entry 1 starts.
const StepFigures STEPS[] = {
    {"Tarqo-3.0.0", "Tarqo-3.1.0", 9, 42, 14},        {"Tarqo-3.1.0", "Tarqo-3.2.0", 0, 30, 7},
    {"Tarqo-3.2.0", "Tarqo-3.3.0-a2", 0, 20, 1},      {"Tarqo-3.3.0-a2", "Tarqo-3.3.0-b1", 0, 20, 3},
    {"Tarqo-3.3.0-b1", "Tarqo-3.3.0-b2", 0, 11, 0},   {"Tarqo-3.3.0-b2", "Tarqo-3.3.0-r1", 0, 9, 0},
    {"Tarqo-3.3.0-r1", "Tarqo-4.0.0-b1", 0, 31, 11},  {"Tarqo-4.0.0-b1", "Tarqo-4.0.0-b2", 2, 70, 29},
    {"Tarqo-4.0.0-b2", "Tarqo-4.0.0-r1", 2, 32, 6},   {"Tarqo-4.0.0-r1", "Tarqo-4.0.2-r1", 2, 31, 3},
    {"Tarqo-4.0.2-r1", "Tarqo-4.0.3-r1", 0, 17, 2},   {"Tarqo-4.0.3-r1", "Tarqo-4.1.0-b1", 0, 32, 6},
    {"Tarqo-4.1.0-b1", "Tarqo-4.1.0-r1", 0, 13, 3},   {"Tarqo-4.1.0-r1", "Tarqo-4.5.0-b1", 2, 101, 21},
    {"Tarqo-4.5.0-b1", "Tarqo-4.5.0-r1", 0, 31, 4},   {"Tarqo-4.5.0-r1", "Tarqo-4.5.1-r1", 0, 18, 2},
    {"Tarqo-4.5.1-r1", "Tarqo-4.5.2-r1", 0, 39, 3},   {"Tarqo-4.5.2-r1", "Tarqo-4.6.0-b1", 0, 45, 6},
    {"Tarqo-4.6.0-b1", "Tarqo-4.6.0-b2", 1, 22, 6},   {"Tarqo-4.6.0-b2", "Tarqo-4.6.0-r1", 0, 22, 2},
    {"Tarqo-4.6.0-r1", "Tarqo-4.6.1-r1", 0, 18, 1},   {"Tarqo-4.6.1-r1", "Tarqo-5.0.0-b1", 312, 86, 26},
    {"Tarqo-5.0.0-b1", "Tarqo-5.0.0-r1", 3, 40, 1},   {"Tarqo-5.0.0-r1", "Tarqo-5.1.0-r1", 0, 23, 0},
    {"Tarqo-5.1.0-r1", "Tarqo-5.5.0-b1", 0, 91, 12},  {"Tarqo-5.5.0-b1", "Tarqo-5.5.0-b2", 0, 28, 1},
    {"Tarqo-5.5.0-b2", "Tarqo-5.5.0-r1", 0, 32, 4},   {"Tarqo-5.5.0-r1", "Tarqo-6.0.0-b1", 12, 71, 14},
    {"Tarqo-6.0.0-b1", "Tarqo-6.0.0-b2", 0, 44, 10},  {"Tarqo-6.0.0-b2", "Tarqo-6.0.0-r1", 0, 61, 11},
    {"Tarqo-6.0.0-r1", "Tarqo-6.1.0-r1", 0, 62, 11},  {"Tarqo-6.1.0-r1", "Tarqo-6.5.0-b1", 3, 98, 36},
    {"Tarqo-6.5.0-b1", "Tarqo-6.5.0-r1", 0, 110, 10},
};

// Per step: whether it has a custom step function, and the rows (1-based) that have version functions.
struct StepFunctions
{
    // Does not cover CARRYING_STEP; hasCustomFunction adds that one.
    bool m_custom;
    std::set<int> m_rowsWithFunctions;
};

// Parallel to STEPS: entry i describes step i, and the size of its set must equal
// STEPS[i].m_rowsWithFunctions. Entry 6, for example, has a custom function and 11 rows, matching
// the 11 in the step from "Tarqo-3.3.0-r1" to "Tarqo-4.0.0-b1".
const StepFunctions FUNCTIONS[] = {
    {false, {7, 9, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 36, 40}},
    {false, {1, 2, 4, 9, 10, 12, 15}},
    {false, {2}},
    {false, {1, 2, 3}},
    {false, {}},
    {false, {}},
    {true, {5, 6, 17, 18, 19, 20, 21, 26, 27, 28, 29}},
    {true, {1,  2,  20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
            33, 34, 35, 36, 37, 38, 39, 40, 41, 45, 46, 47, 49, 50}},
    {false, {10, 11, 12, 13, 16, 17}},
    {true, {12, 13, 17}},
    {true, {12, 13}},
    {true, {10, 12, 27, 28, 30, 32}},
    {false, {1, 2, 4}},
    {false, {15, 20, 31, 35, 36, 39, 40, 75, 78, 79, 80, 81, 82, 83, 84, 85, 88, 90, 93, 95, 96}},
    {false, {25, 28, 30, 31}},
    {false, {17, 18}},
    {false, {24, 26, 27}},
    {false, {16, 18, 19, 21, 23, 36}},
    {false, {14, 15, 16, 17, 18, 19}},
    {false, {21, 22}},
    {true, {14}},
    {false,
     {2, 3, 15, 16, 18, 19, 20, 22, 23, 24, 25, 27, 28, 30, 31, 32, 34, 41, 42, 43, 44, 52, 61, 62, 64, 65}},
    {false, {40}},
    {false, {}},
    {false, {55, 56, 70, 73, 74, 75, 77, 78, 79, 87, 88, 89}},
    {false, {26}},
    {false, {18, 20, 23, 25}},
    {false, {4, 14, 15, 18, 19, 20, 40, 41, 43, 44, 46, 47, 53, 65}},
    {false, {4, 17, 19, 25, 32, 34, 35, 36, 43, 44}},
    {false, {17, 37, 40, 41, 42, 43, 44, 56, 58, 60, 61}},
    {true, {32, 43, 44, 45, 46, 47, 50, 51, 59, 60, 62}},
    {true, {18, 19, 20, 22, 23, 26, 27, 34, 37, 39, 41, 45, 46, 48, 52, 59, 60, 62,
            63, 64, 67, 70, 71, 72, 73, 75, 76, 77, 81, 83, 84, 85, 89, 96, 97, 98}},
    {true, {39, 73, 74, 81, 82, 97, 98, 108, 109, 110}},
};

// Rows (step, 1-based row) whose functions carry a member's value over, or say that it is lost, where the
// tables of the steps had none, and the one step whose own function notes what such a function needs.
const std::pair<int, int> CARRYING_ROWS[] = {
    {7, 62},  {15, 15}, {24, 82}, {26, 30}, {26, 31}, {26, 32}, {27, 59}, {28, 30}, {29, 27}, {29, 28},
    {29, 45}, {30, 33}, {10, 14}, {13, 94}, {22, 23}, {24, 84}, {25, 17}, {25, 23}, {26, 17}, {26, 21},
    {0, 3},   {1, 5},   {4, 9},   {7, 60},  {7, 63},  {7, 65},  {7, 66},  {7, 67},  {8, 23},  {9, 18},
    {9, 24},  {11, 29}, {11, 31}, {13, 87}, {13, 92}, {21, 55}, {24, 58}};
// FUNCTIONS[18] says false for the custom function, so this constant is what makes
// hasCustomFunction(18) true.
const int CARRYING_STEP = 18;
// The 37 pairs above bring this to 266 + 37 = 303. The sum holds only while no pair repeats a row
// that FUNCTIONS already lists, since rowsWithFunctions merges both into one set.
const int ROWS_WITH_FUNCTIONS = 266 + int(std::size(CARRYING_ROWS));

// The rows of step i that have version functions.
std::set<int> rowsWithFunctions(int i)
{
    // Works on a copy, so the carrying rows never get into FUNCTIONS, whose set sizes are compared
    // with STEPS on their own. For step 15 the copy {17, 18} becomes {15, 17, 18}.
    std::set<int> rows = FUNCTIONS[i].m_rowsWithFunctions;
    for (const std::pair<int, int>& carrying : CARRYING_ROWS)
    {
        if (carrying.first == i)
        {
            rows.insert(carrying.second);
        }
    }
    return rows;
}

bool hasCustomFunction(int i)
{
    return FUNCTIONS[i].m_custom || i == CARRYING_STEP;
}

// The entry with a null old name ends the array and is not counted, so the result is also the
// index of the terminator. A null array counts as empty.
int countRenames(const R::RenameEntry* renames)
{
    int n = 0;
    while (renames != nullptr && renames[n].m_oldName != nullptr)
    {
        n++;
    }
    return n;
}

// As with the renames, the result is the index of the terminating row, and a null array gives 0.
int countRows(const Row* rows)
{
    int n = 0;
    while (rows != nullptr && rows[n].m_oldClassName != nullptr)
    {
        n++;
    }
    return n;
}

// The terminators: a rename whose two names are null, a row whose five words are 0.
void expectTerminators(const Table& table, const std::string& where)
{
    // A failed ASSERT leaves only this helper, not the test that called it. A caller that goes on
    // reading the table has to cope with a null array itself, as countRows does.
    ASSERT_NE(table.m_renames, nullptr) << where;
    ASSERT_NE(table.m_patches, nullptr) << where;
    // The count is the terminator's index. Its old name is already known to be null, because that
    // is what ended the count, so only the new name is left to check; the row below is treated the
    // same way.
    const R::RenameEntry& lastRename = table.m_renames[countRenames(table.m_renames)];
    EXPECT_EQ(lastRename.m_newName, nullptr) << where;
    const Row& lastRow = table.m_patches[countRows(table.m_patches)];
    EXPECT_EQ(lastRow.m_oldSignature, 0u) << where;
    EXPECT_EQ(lastRow.m_newSignature, 0u) << where;
    EXPECT_EQ(lastRow.m_flags, 0u) << where;
    EXPECT_EQ(lastRow.m_versionFunction, nullptr) << where;
    EXPECT_EQ(table.m_next, nullptr) << where << ": no static table is linked behind another";
}

// Removed rows carry no signatures; every other row asks for its signatures to be computed.
void expectSignatureWords(const Row& row, const std::string& where)
{
    // A row with PATCH_REMOVE has no counterpart in the new release, so both words are 0. For
    // every other row 0xFFFFFFFF stands in both places, and a real signature written into the
    // table would fail here.
    const tqUint32 expected = (row.m_flags & R::PATCH_REMOVE) != 0 ? 0u : 0xFFFFFFFFu;
    EXPECT_EQ(row.m_oldSignature, expected) << where;
    EXPECT_EQ(row.m_newSignature, expected) << where;
}
} // namespace

TEST(UpdateStepTablesTest, TheStepsFormOneChainFromTheOldestReleaseToTheCurrentOne)
{
    // After the loop this is the number of steps found, since the array of step pointers ends with
    // a null.
    int count = 0;
    // The release at which the next step has to start. It begins at the oldest release and moves
    // to each step's target, so a gap or a swapped pair of steps shows up at the first step that
    // does not fit.
    const char* tag = "Tarqo-3.0.0";
    for (; R::StaticSteps[count] != nullptr; ++count)
    {
        // Stops the test before STEPS is read past its last entry if the program has more steps
        // than expected.
        ASSERT_LT(count, 33);
        const Step& step = *R::StaticSteps[count];
        EXPECT_STREQ(step.m_fromVersion, tag) << "step " << count;
        EXPECT_STREQ(step.m_fromVersion, STEPS[count].m_from);
        EXPECT_STREQ(step.m_toVersion, STEPS[count].m_to);
        tag = step.m_toVersion;
    }
    EXPECT_EQ(count, 33);
    EXPECT_STREQ(tag, "Tarqo-6.5.0-r1");
    // Pins both ends to the step objects themselves, which the version strings alone would not do.
    EXPECT_EQ(R::StaticSteps[32], &tqCompat_tq650b1_tq650r1::Step);
    EXPECT_EQ(R::StaticSteps[0], &tqCompat_tq300_tq310::Step);
}

TEST(UpdateStepTablesTest, EveryStepHasItsRenamesRowsAndTerminators)
{
    for (int i = 0; i < 33; ++i)
    {
        const std::string where = "step " + std::to_string(i);
        const Step& step = *R::StaticSteps[i];
        ASSERT_NE(step.m_stepTable, nullptr) << where;
        const Table& table = *step.m_stepTable;
        EXPECT_EQ(countRenames(table.m_renames), STEPS[i].m_renames) << where;
        EXPECT_EQ(countRows(table.m_patches), STEPS[i].m_rows) << where;
        expectTerminators(table, where);
        ASSERT_NE(table.m_targetRegistry, nullptr) << where;
        // The registry must be the one of the release the step leads to, checked by name and then
        // by its place in the list.
        EXPECT_STREQ(table.m_targetRegistry->getName(), step.m_toVersion) << where;
        // The registries have one more entry than the steps, so step i targets entry i + 1. Step 0
        // targets entry 1, the one named "Tarqo-3.1.0".
        EXPECT_EQ(table.m_targetRegistry, R::StaticClassRegistries[i + 1]) << where;
        for (int r = 0; r < countRows(table.m_patches); ++r)
        {
            // The loop index is 0-based; the message adds 1 to give the row number used in
            // FUNCTIONS.
            expectSignatureWords(table.m_patches[r], where + " row " + std::to_string(r + 1));
        }
    }
}

TEST(UpdateStepTablesTest, RowFlagsOverAllStepsAndTheOneHomogeneousArrayRowPerStep)
{
    // Counts rows by the whole flag word, not by single bits, so a row with two flags gets a key
    // of its own.
    std::map<tqUint32, int> byFlags;
    int renames = 0;
    int rows = 0;
    for (int i = 0; i < 33; ++i)
    {
        const Table& table = *R::StaticSteps[i]->m_stepTable;
        renames += countRenames(table.m_renames);
        int homogeneous = 0;
        for (const Row* row = table.m_patches; row->m_oldClassName != nullptr; ++row)
        {
            rows++;
            byFlags[row->m_flags]++;
            if ((row->m_flags & R::PATCH_FIX_HOMOGENEOUS_ARRAYS) != 0)
            {
                // Such a row must carry this flag and no other, which is why it is compared as a
                // whole word and not only masked.
                homogeneous++;
                EXPECT_STREQ(row->m_oldClassName, "tqxVertexBuffer") << "step " << i;
                EXPECT_EQ(row->m_flags, tqUint32(R::PATCH_FIX_HOMOGENEOUS_ARRAYS)) << "step " << i;
            }
        }
        EXPECT_EQ(homogeneous, 1) << "step " << i;
    }
    EXPECT_EQ(renames, 348);
    EXPECT_EQ(rows, 1400);
    // The nine counts add up to 1400, the number of rows. Keys 40, 34 and 36 are 8, 2 and 4 each
    // combined with 32, and the 33 rows under 64 are the one vertex buffer row of each step.
    const std::map<tqUint32, int> expected = {{2, 210}, {4, 9},   {8, 682}, {16, 98}, {32, 340},
                                              {64, 33}, {40, 18}, {34, 8},  {36, 2}};
    EXPECT_EQ(byFlags, expected);
}

TEST(UpdateStepTablesTest, RowsAndRenamesThatTheStepsSingleOut)
{
    struct Case
    {
        int m_step;
        int m_row; // 1-based
        const char* m_class;
        tqUint32 m_flags;
    };
    // Spot checks of name, flags and position together. Moving a row breaks its case even if the
    // totals of the step stay the same.
    const Case cases[] = {
        {0, 1, "tqConstraintInstance", R::PATCH_IN_PLACE},
        {0, 40, "tqxNode", R::PATCH_MANUAL | R::PATCH_FIX_VARIANTS},
        {0, 42, "tqxVertexBuffer", R::PATCH_FIX_HOMOGENEOUS_ARRAYS},
        {6, 7, "tqxMaterial", R::PATCH_IN_PLACE | R::PATCH_FIX_VARIANTS},
        {7, 48, "tqRigidMotion", R::PATCH_REMOVE},
        {8, 11, "tqShape", R::PATCH_COPY},
        {13, 80, "tqbCharacterSetup", R::PATCH_COPY}, // the old name; the rename gives the new class
        {15, 12, "tqxAttributeHolder", R::PATCH_FIX_VARIANTS},
        {16, 16, "tqRemoveTerminalsMosaModifier", R::PATCH_COPY}, // before its base
        {16, 17, "tqMosaModifier", R::PATCH_REMOVE},
        {21, 2, "tqRootLevelContainer", R::PATCH_MANUAL | R::PATCH_FIX_VARIANTS},
        {27, 16, "tqxVertexBuffer", R::PATCH_FIX_HOMOGENEOUS_ARRAYS},
        {31, 89, "tqdShape", R::PATCH_COPY | R::PATCH_FIX_VARIANTS},
        {32, 36, "tqpEntity", R::PATCH_COPY},
        {32, 110, "tqcToolNamedObjectReference", R::PATCH_COPY},
    };
    for (const Case& c : cases)
    {
        // Turns the 1-based row number into an index: row 40 of step 0 is m_patches[39].
        const Row& row = R::StaticSteps[c.m_step]->m_stepTable->m_patches[c.m_row - 1];
        EXPECT_STREQ(row.m_oldClassName, c.m_class) << "step " << c.m_step << " row " << c.m_row;
        EXPECT_EQ(row.m_flags, c.m_flags) << "step " << c.m_step << " row " << c.m_row;
    }

    const R::RenameEntry* step21 = R::StaticSteps[21]->m_stepTable->m_renames;
    // The set drops repeated pairs, so the 312 entries that countRenames finds in step 21 leave
    // 284 different ones.
    std::set<std::pair<std::string, std::string>> distinct;
    for (int i = 0; step21[i].m_oldName != nullptr; ++i)
    {
        distinct.insert({step21[i].m_oldName, step21[i].m_newName});
    }
    EXPECT_EQ(distinct.size(), 312u - 28u) << "28 pairs stand twice";
    EXPECT_EQ(distinct.count({"tqShape", "tqpShape"}), 1u);
    EXPECT_EQ(distinct.count({"tqSkeleton", "tqaSkeleton"}), 1u);
    EXPECT_EQ(distinct.count({"tqbGeneratorOutputGeneratorOutputTrack", "tqbGeneratorOutputTrack"}), 1u);
}

TEST(UpdateStepTablesTest, TheScratchBufferTableStandsApartFromTheLastStep)
{
    const Table& scratch = tqCompat_tq650b1_tq650r1::ScratchBufferTable;
    // The table holds a single rename, and its single copy row goes by the old name of that
    // rename.
    EXPECT_EQ(countRenames(scratch.m_renames), 1);
    ASSERT_EQ(countRows(scratch.m_patches), 1);
    expectTerminators(scratch, "scratch-buffer table");
    EXPECT_STREQ(scratch.m_renames[0].m_oldName, "tqcBufferDefinition");
    EXPECT_STREQ(scratch.m_renames[0].m_newName, "tqcScratchBufferDefinition");
    EXPECT_STREQ(scratch.m_patches[0].m_oldClassName, "tqcBufferDefinition");
    EXPECT_EQ(scratch.m_patches[0].m_flags, tqUint32(R::PATCH_COPY));
    expectSignatureWords(scratch.m_patches[0], "scratch-buffer row");
    EXPECT_EQ(scratch.m_targetRegistry, R::StaticSteps[32]->m_stepTable->m_targetRegistry);
    // Follows m_next as well, so the scratch table may be neither the step's own table nor one
    // linked behind it.
    for (const Table* t = R::StaticSteps[32]->m_stepTable; t != nullptr; t = t->m_next)
    {
        EXPECT_NE(t, &scratch) << "applied only by the step's own function";
    }
}

// Functions land step by step; each one must stand where its step has one.
TEST(UpdateStepTablesTest, FunctionsStandOnlyWhereTheStepsHaveThem)
{
    for (int i = 0; i < 33; ++i)
    {
        const Step& step = *R::StaticSteps[i];
        // Guards the hand-written lists against each other before the program's tables are looked
        // at: a row number left out of FUNCTIONS changes the set's size.
        EXPECT_EQ(int(FUNCTIONS[i].m_rowsWithFunctions.size()), STEPS[i].m_rowsWithFunctions) << "step " << i;
        // Checked in one direction only: a function must stand where one is expected, but a
        // missing one passes here. The test that follows demands that they are all present.
        if (step.m_customFunction != nullptr)
        {
            EXPECT_TRUE(hasCustomFunction(i)) << "step " << i;
        }
        const Row* rows = step.m_stepTable->m_patches;
        const std::set<int> withFunctions = rowsWithFunctions(i);
        for (int r = 0; rows[r].m_oldClassName != nullptr; ++r)
        {
            if (rows[r].m_versionFunction != nullptr)
            {
                EXPECT_EQ(withFunctions.count(r + 1), 1u)
                    << "step " << i << " row " << r + 1 << " " << rows[r].m_oldClassName;
            }
        }
    }
    // Sums the sizes of the merged sets. A carrying pair listed twice, or one that FUNCTIONS
    // already has, would be merged away and leave the sum below 303.
    int marked = 0;
    for (int i = 0; i < 33; ++i)
    {
        marked += int(rowsWithFunctions(i).size());
    }
    EXPECT_EQ(marked, ROWS_WITH_FUNCTIONS);
}

// With every step built, the functions stand exactly where the steps have them: each marked row has its
// version function, 266 rows in all and the carrying rows, and the custom functions stand at steps 6, 7,
// 9, 10, 11, 18, 20, 30, 31 and 32 alone.
TEST(UpdateStepTablesTest, EveryMarkedRowAndEveryCustomStepHasItsFunction)
{
    // Written out separately from FUNCTIONS and CARRYING_STEP, so the tables of the program and
    // hasCustomFunction are both held against an independent list.
    const std::set<int> customSteps = {6, 7, 9, 10, 11, 18, 20, 30, 31, 32};
    int withFunction = 0;
    for (int i = 0; i < 33; ++i)
    {
        const Step& step = *R::StaticSteps[i];
        EXPECT_EQ(step.m_customFunction != nullptr, customSteps.count(i) == 1) << "step " << i;
        EXPECT_EQ(hasCustomFunction(i), customSteps.count(i) == 1) << "step " << i;
        const Row* rows = step.m_stepTable->m_patches;
        int count = 0;
        while (rows[count].m_oldClassName != nullptr)
        {
            count++;
        }
        for (int r : rowsWithFunctions(i))
        {
            // Keeps rows[r - 1] inside the table: with count rows, the highest valid row number is
            // count itself.
            ASSERT_LE(r, count) << "step " << i;
            EXPECT_NE(rows[r - 1].m_versionFunction, nullptr)
                << "step " << i << " row " << r << " " << rows[r - 1].m_oldClassName;
        }
        for (int r = 0; r < count; ++r)
        {
            // Counts functions on all rows, marked or not. As every marked row was just required
            // to have one, a total of 303 leaves no room for a function on an unmarked row.
            withFunction += rows[r].m_versionFunction != nullptr ? 1 : 0;
        }
    }
    EXPECT_EQ(withFunction, ROWS_WITH_FUNCTIONS);
}
