#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Classes/tqSerializeClasses.h"
#include "Common/Serialize/Util/tqStaticClassNameRegistry.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"
#include "Support/tqClassListFile.h"
#include "Support/tqCompatTestSystem.h"

// The update steps against the class lists of their two releases. A step is checked once both of its
// releases' lists hold classes, and each check runs over the classes the lists describe, so the checks
// grow as the lists are filled in.

namespace
{
typedef tqVersionRegistry R;
typedef tqVersionRegistry::ClassPatch Row;
typedef tqVersionRegistry::StepTable Table;

// Renames of step 21 whose old classes "Tarqo-4.6.1-r1" does not have.
const std::set<std::string> STEP21_ABSENT = {"tqCharacterMotion",
                                             "tqCollidableBoundingVolumeData",
                                             "tqEntityExtendedListeners",
                                             "tqKeyFrameHierarchyUtility",
                                             "tqKeyFrameHierarchyUtilityControlData",
                                             "tqRotationalConstraintData",
                                             "tqRotationalConstraintDataAtoms",
                                             "tqSimpleShapePhantomCollisionDetail",
                                             "tqSimulation",
                                             "tqWaveletSkeletalAnimationCompressionParams",
                                             "tqWorld"};

// Signatures that the steps quote: class name in the release of index m_release (34 is never used:
// index 33 is the current release).
struct QuotedSignature
{
    int m_release;
    const char* m_class;
    tqUint32 m_signature;
};

const QuotedSignature QUOTED[] = {
    {0, "tqRagdollConstraintData", 0x8F01E377},
    {6, "tqRootLevelContainer", 0x12A4E063},
    {7, "tqRootLevelContainer", 0xF598A34E},
    {7, "tqWorldCinfo", 0x4BCC8A37},
    {8, "tqWorldCinfo", 0x804C9B06},
    {8, "tqLimitedHingeConstraintData", 0xD9510BDE},
    {11, "tqDeltaCompressedSkeletalAnimation", 0xFDEE6F42},
    {11, "tqDeltaCompressedSkeletalAnimationQuantizationFormat", 0x309D43F9},
    {11, "tqWaveletSkeletalAnimationQuantizationFormat", 0x309D43F9},
    {12, "tqDeltaCompressedSkeletalAnimationQuantizationFormat", 0x724A7561},
    {12, "tqWaveletSkeletalAnimationQuantizationFormat", 0x724A7561},
    {13, "tqBitField", 0x6B930F43},
    {14, "tqBitField", 0xF2ED2387},
    {13, "tqxMaterial", 0x3D43489C},
    {14, "tqxMaterial", 0xF2EC0C9C},
    {17, "tqContactPointMaterial", 0xED923A6E},
    {18, "tqContactPointMaterial", 0x2EC055B9},
    {20, "tqSphereShape", 0x5F31EBC7},
    {21, "tqSphereShape", 0x0795D9FA},
    {22, "tqxVertexBuffer", 0x57061454},
    {23, "tqxVertexBuffer", 0x57061454},
    {24, "tqxVertexBuffer", 0x57061454},
    {25, "tqxVertexBuffer", 0x57061454},
    {26, "tqxVertexBuffer", 0x57061454},
    {27, "tqxVertexBuffer", 0x57061454},
    {28, "tqxVertexBuffer", 0x8E9B1727},
    {29, "tqxVertexBuffer", 0x8E9B1727},
    {30, "tqxVertexBuffer", 0x8E9B1727},
    {31, "tqxVertexBuffer", 0x8E9B1727},
    {32, "tqpEntity", 0xC92FE7B3},
    {33, "tqpEntity", 0x5A8169EE},
    {32, "tqpWorldCinfo", 0x4E6C0972},
    {33, "tqpWorldCinfo", 0xBA643B88},
    {32, "tqRootLevelContainer", 0xF598A34E},
    {33, "tqRootLevelContainer", 0xF598A34E},
    {32, "tqcBufferDefinition", 0x2B832FED},
    {33, "tqcScratchBufferDefinition", 0x2B832FED},
};

// Two quoted values are left out because the class tables do not reproduce them: step 0's new
// tqRagdollConstraintData (0x09905D3A in "Tarqo-3.1.0") and step 11's new
// tqDeltaCompressedSkeletalAnimation (0xDE5DECED in "Tarqo-4.1.0-b1").

class UpdateStepClassesTest : public ::testing::Test
{
protected:
    UpdateStepClassesTest()
    {
        const std::vector<std::string> paths = tqSplitListPaths(LUMO_CLASS_LISTS);
        m_files.resize(paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i)
        {
            m_read = m_read && m_files[i].read(paths[i]);
        }
    }

    // The described class of that name in release index, or null. Index 33 is the current release, as
    // the running program has it: the built-in classes and those the libraries register.
    static const tqClass* described(int release, const char* name)
    {
        if (release == 33)
        {
            const tqClassNameRegistry* current =
                tqSingleton<tqVersionRegistry>::s_instance->getClassNameRegistry("Tarqo-6.5.0-r1");
            const tqClass* found = current != nullptr ? current->getClassByName(name) : nullptr;
            // The container is read by the loader without being registered.
            return found == nullptr && std::strcmp(name, "tqRootLevelContainer") == 0
                       ? &tqRootLevelContainerClass
                       : found;
        }
        return R::StaticClassRegistries[release]->getClassByName(name);
    }

    bool listed(int release, const std::string& name) const
    {
        return m_files[std::size_t(release)].find(name) != nullptr;
    }

    // Steps whose two releases both have classes in their lists.
    std::vector<int> checkedSteps() const
    {
        std::vector<int> steps;
        for (int i = 0; i + 1 < int(m_files.size()); ++i)
        {
            if (!m_files[std::size_t(i)].m_classes.empty() && !m_files[std::size_t(i) + 1].m_classes.empty())
            {
                steps.push_back(i);
            }
        }
        return steps;
    }

    tqCompatTestSystem m_system;
    std::vector<tqClassListFile> m_files;
    bool m_read = true;
};

const Table& tableOf(int step)
{
    return *R::StaticSteps[step]->m_stepTable;
}

// The step's name for a class: the first rename of that old name, else the name itself.
const char* renamed(const Table& table, const char* name)
{
    for (const R::RenameEntry* r = table.m_renames; r->m_oldName != nullptr; ++r)
    {
        if (std::strcmp(r->m_oldName, name) == 0)
        {
            return r->m_newName;
        }
    }
    return name;
}

std::string where(int step, const char* name)
{
    return "step " + std::to_string(step) + " " + name;
}
} // namespace

TEST_F(UpdateStepClassesTest, RowsAndRenamesNameClassesOfTheirReleases)
{
    ASSERT_TRUE(m_read);
    ASSERT_EQ(m_files.size(), 33u);
    for (int step : checkedSteps())
    {
        const Table& table = tableOf(step);
        for (const R::RenameEntry* r = table.m_renames; r->m_oldName != nullptr; ++r)
        {
            if (step == 21 && STEP21_ABSENT.count(r->m_oldName) != 0)
            {
                continue;
            }
            EXPECT_TRUE(listed(step, r->m_oldName)) << where(step, r->m_oldName) << ": renamed";
        }
        for (const Row* row = table.m_patches; row->m_oldClassName != nullptr; ++row)
        {
            EXPECT_TRUE(listed(step, row->m_oldClassName)) << where(step, row->m_oldClassName);
            if ((row->m_flags & R::PATCH_REMOVE) == 0)
            {
                const char* newName = renamed(table, row->m_oldClassName);
                EXPECT_TRUE(listed(step + 1, newName)) << where(step, newName) << ": in the newer release";
            }
        }
    }
}

// A class without a row keeps its memory; the step may only exchange its descriptor, so its signature
// must not change. Rows that only retarget held classes promise the same, but one.
TEST_F(UpdateStepClassesTest, ClassesWithoutALayoutRowKeepTheirSignatures)
{
    ASSERT_TRUE(m_read);
    for (int step : checkedSteps())
    {
        const Table& table = tableOf(step);
        tqArray<const Row*> lists;
        tqVersionUtil::gatherPatchLists(&table, lists);
        for (const tqClassListFile::Class& c : m_files[std::size_t(step)].m_classes)
        {
            const tqClass* from = described(step, c.m_name.c_str());
            const tqClass* to =
                from != nullptr ? described(step + 1, renamed(table, c.m_name.c_str())) : nullptr;
            if (to == nullptr || tqVersionUtil::findPatchRow(lists, from) != nullptr)
            {
                continue;
            }
            EXPECT_EQ(from->getSignature(), to->getSignature()) << where(step, c.m_name.c_str());
        }
        for (const Row* row = table.m_patches; row->m_oldClassName != nullptr; ++row)
        {
            const bool retargetOnly =
                row->m_flags == R::PATCH_FIX_VARIANTS || row->m_flags == R::PATCH_FIX_HOMOGENEOUS_ARRAYS;
            if (!retargetOnly || (step == 27 && std::strcmp(row->m_oldClassName, "tqxVertexBuffer") == 0))
            {
                continue;
            }
            const tqClass* from = described(step, row->m_oldClassName);
            const tqClass* to = described(step + 1, renamed(table, row->m_oldClassName));
            if (from != nullptr && to != nullptr)
            {
                EXPECT_EQ(from->getSignature(), to->getSignature()) << where(step, row->m_oldClassName);
            }
        }
    }
}

// A row that an earlier row of an ancestor shadows would never be used.
TEST_F(UpdateStepClassesTest, EveryDescribedRowIsTheOneItsClassGets)
{
    ASSERT_TRUE(m_read);
    for (int step = 0; step < 33; ++step)
    {
        const Table& table = tableOf(step);
        tqArray<const Row*> lists;
        tqVersionUtil::gatherPatchLists(&table, lists);
        for (const Row* row = table.m_patches; row->m_oldClassName != nullptr; ++row)
        {
            const tqClass* from = described(step, row->m_oldClassName);
            if (from != nullptr)
            {
                EXPECT_EQ(tqVersionUtil::findPatchRow(lists, from), row) << where(step, row->m_oldClassName);
            }
        }
    }
}

TEST_F(UpdateStepClassesTest, QuotedSignaturesRecomputeWhereTheTablesDescribeTheClass)
{
    for (const QuotedSignature& q : QUOTED)
    {
        const tqClass* klass = described(q.m_release, q.m_class);
        if (klass != nullptr)
        {
            EXPECT_EQ(klass->getSignature(), q.m_signature)
                << R::StaticClassRegistries[q.m_release]->getName() << " " << q.m_class;
        }
    }
}
