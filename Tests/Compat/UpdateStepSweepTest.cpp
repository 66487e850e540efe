#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Compat/Support/tqCompatTestSystem.h"
#include "Compat/Support/tqMemberSweep.h"
#include "Compat/Support/tqMiniReleases.h"
#include "Compat/Support/tqSceneReadingProgram.h"

// Every row of every step over one zero-filled object of the row's class, run through the engine as a
// loaded file would be: the object must end with the step's class for it and be treated by the memory
// rule of the row's flags. Rows count once the class tables of both releases of the step describe the
// class, so the sweep grows as the tables and the version functions land. The same rows, zero-filled and
// with every member filled, must lose no value without a warning that names the member.

namespace
{
typedef tqVersionRegistry R;
typedef tqVersionRegistry::ClassPatch Row;
typedef tqVersionRegistry::StepTable Table;
typedef tqVersionRegistry::VersionStep Step;

const char* renamed(const Table& table, const char* name)
{
    for (const R::RenameEntry* r = table.m_renames; r != nullptr && r->m_oldName != nullptr; ++r)
    {
        if (std::strcmp(r->m_oldName, name) == 0)
        {
            return r->m_newName;
        }
    }
    return name;
}

// Classes whose objects a step's own function drops before its table applies, with their derived classes.
struct DroppedClasses
{
    const char* m_fromVersion;
    const char* m_classes[5];
};
const DroppedClasses DROPPED[] = {
    {"Tarqo-6.0.0-r1",
     {"tqAabbUint32", "tqpCollidableBoundingVolumeData", "tqpCollidable", "tqdBreakableShapeConnection",
      nullptr}},
};

bool droppedByStep(const Step& step, const tqClass& oldClass)
{
    for (const DroppedClasses& d : DROPPED)
    {
        if (std::strcmp(d.m_fromVersion, step.m_fromVersion) != 0 || step.m_customFunction == nullptr)
        {
            continue;
        }
        for (const char* const* name = d.m_classes; *name != nullptr; ++name)
        {
            if (tqVersionUtil::isDerivedFrom(&oldClass, *name))
            {
                return true;
            }
        }
    }
    return false;
}

// Runs the step over one object of oldClass (the class of row) and checks what became of it.
void sweepRow(tqVersionRegistry& versions, const Step& step, const Row& row, const tqClass& oldClass)
{
    const std::string where = std::string(step.m_fromVersion) + " " + row.m_oldClassName;
    tqMiniFile file;
    void* original = file.add(&oldClass, "object");
    ASSERT_EQ(tqVersionUtil::updateBetweenVersions(file.m_objects, *file.m_tracker, versions,
                                                   step.m_fromVersion, step.m_toVersion),
              TQ_SUCCESS)
        << where;
    if ((row.m_flags & R::PATCH_REMOVE) != 0 || droppedByStep(step, oldClass))
    {
        EXPECT_EQ(file.m_objects.getSize(), 0) << where << ": removed";
        return;
    }
    ASSERT_EQ(file.m_objects.getSize(), 1) << where;
    const tqVariant& result = file.m_objects[0];
    const char* newName = renamed(*step.m_stepTable, row.m_oldClassName);
    const tqClassNameRegistry* target = versions.getClassNameRegistry(step.m_toVersion);
    ASSERT_NE(target, nullptr) << where;
    ASSERT_NE(result.m_class, nullptr) << where;
    EXPECT_STREQ(result.m_class->getName(), newName) << where;
    EXPECT_EQ(result.m_class, target->getClassByName(newName)) << where << ": the newer release's class";

    const tqUint32 layout = row.m_flags & (R::PATCH_MANUAL | R::PATCH_IN_PLACE | R::PATCH_COPY);
    if (layout == 0 || (layout & R::PATCH_MANUAL) != 0)
    {
        EXPECT_EQ(result.m_object, original) << where << ": keeps its memory";
    }
    else if ((layout & R::PATCH_COPY) != 0)
    {
        EXPECT_NE(result.m_object, original) << where << ": copied";
    }
    else if (result.m_class->getObjectSize() <= oldClass.getObjectSize())
    {
        EXPECT_EQ(result.m_object, original) << where << ": converted where it lies";
    }
    else
    {
        EXPECT_NE(result.m_object, original) << where << ": converted into a larger block";
    }
}
// Runs the step over one object of oldClass, zero-filled or with every member filled, and lists the
// members that lost their value without a report naming them.
void sweepLosses(tqVersionRegistry& versions, const Step& step, const Row& row, const tqClass& oldClass,
                 bool filled, tqCollectedReports& reports, std::vector<std::string>& silent)
{
    if ((row.m_flags & R::PATCH_REMOVE) != 0 || droppedByStep(step, oldClass))
    {
        return;
    }
    tqMiniFile file;
    void* before = nullptr;
    if (filled)
    {
        before = tqMemberSweep::addFilled(file, &oldClass, "before", false);
        tqMemberSweep::addFilled(file, &oldClass, "object", true);
    }
    else
    {
        before = file.add(&oldClass, "before", false);
        file.add(&oldClass, "object");
    }
    reports.m_texts.clear();
    if (tqVersionUtil::updateBetweenVersions(file.m_objects, *file.m_tracker, versions, step.m_fromVersion,
                                             step.m_toVersion) != TQ_SUCCESS ||
        file.m_objects.getSize() != 1 || file.m_objects[0].m_class == nullptr)
    {
        return; // sweepRow reports it
    }
    const tqVariant& result = file.m_objects[0];
    std::vector<tqMemberSweep::Loss> losses;
    tqMemberSweep::findLosses(static_cast<const char*>(before), oldClass,
                              static_cast<const char*>(result.m_object), *result.m_class, "", 0, losses);
    for (const tqMemberSweep::Loss& loss : losses)
    {
        if (!tqMemberSweep::isReported(loss, reports.m_texts))
        {
            silent.push_back(std::string(step.m_fromVersion) + " " + row.m_oldClassName +
                             (filled ? " filled " : " zeroed ") + loss.m_path + " (" + loss.m_sourceClass +
                             "::" + loss.m_member + ")");
        }
    }
}

// The rows of every step swept over the versions' registries; the count of rows swept per step.
std::vector<int> sweepEveryStep(tqVersionRegistry& versions, tqCollectedReports* reports = nullptr,
                                std::vector<std::string>* silent = nullptr)
{
    std::vector<int> swept;
    for (int i = 0; R::StaticSteps[i] != nullptr; ++i)
    {
        const Step& step = *R::StaticSteps[i];
        const tqClassNameRegistry* tables = R::StaticClassRegistries[i];
        const tqClassNameRegistry* loaded = versions.getClassNameRegistry(step.m_fromVersion);
        EXPECT_NE(loaded, nullptr) << step.m_fromVersion;
        swept.push_back(0);
        for (const Row* row = step.m_stepTable->m_patches;
             loaded != nullptr && row->m_oldClassName != nullptr; ++row)
        {
            const tqClass* oldClass = tables->getClassByName(row->m_oldClassName) != nullptr
                                          ? loaded->getClassByName(row->m_oldClassName)
                                          : nullptr;
            // A row whose class the newer release does not describe cannot be carried over: the step
            // would rightly fail for want of its target class.
            const bool removed = (row->m_flags & R::PATCH_REMOVE) != 0;
            const tqClassNameRegistry* target = versions.getClassNameRegistry(step.m_toVersion);
            const bool targetDescribed =
                removed ||
                (target != nullptr &&
                 target->getClassByName(renamed(*step.m_stepTable, row->m_oldClassName)) != nullptr);
            if (oldClass != nullptr && targetDescribed)
            {
                sweepRow(versions, step, *row, *oldClass);
                if (silent != nullptr)
                {
                    sweepLosses(versions, step, *row, *oldClass, false, *reports, *silent);
                    sweepLosses(versions, step, *row, *oldClass, true, *reports, *silent);
                }
                swept.back()++;
            }
        }
    }
    return swept;
}
} // namespace

// Every step has rows that both of its releases describe, the last one included.
TEST(UpdateStepSweepTest, EveryDescribedRowOfEveryStep)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    const std::vector<int> swept = sweepEveryStep(*tqSingleton<tqVersionRegistry>::s_instance);
    ASSERT_EQ(swept.size(), 33u);
    int total = 0;
    for (std::size_t i = 0; i < swept.size(); ++i)
    {
        EXPECT_GT(swept[i], 0) << "step " << i;
        total += swept[i];
    }
    RecordProperty("rowsSwept", total);
}

// Every class of every step, zero-filled and with every member filled: each member that both releases
// name and that held a value keeps one, or the conversion says which member of which class lost it.
TEST(UpdateStepSweepTest, NoMemberLosesItsValueSilently)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    std::vector<std::string> silent;
    sweepEveryStep(*tqSingleton<tqVersionRegistry>::s_instance, &system.m_reports, &silent);
    for (const std::string& loss : silent)
    {
        ADD_FAILURE() << "lost in silence: " << loss;
    }
    RecordProperty("silentLosses", int(silent.size()));
}

// In a program that adds the container and the scene types, the last step carries their rows too.
TEST(UpdateStepSweepTest, TheLastStepCarriesTheSceneRowsOfAProgramThatAddsThem)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    tqVersionRegistry& versions = *tqSingleton<tqVersionRegistry>::s_instance;
    const int plain = sweepEveryStep(versions).back();
    ASSERT_TRUE(tqAddSceneReadingTypes());
    tqVersionRegistry withSceneTypes; // its registries are built after the types were added
    const std::vector<int> swept = sweepEveryStep(withSceneTypes);
    ASSERT_EQ(swept.size(), 33u);
    EXPECT_GT(swept.back(), plain);
    const tqClassNameRegistry* current =
        withSceneTypes.getClassNameRegistry(tqVersionUtil::getCurrentVersion());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->getClassByName("tqRootLevelContainer"), &tqRootLevelContainerClass);
    RecordProperty("lastStepRowsSwept", swept.back());
}

// The sweep's own expectations, over synthetic releases whose rows take every memory rule.
TEST(UpdateStepSweepTest, TheSweepHoldsForEveryMemoryRule)
{
    tqSerializeTestSystem system;
    tqMiniReleases releases;
    releases.registerCurrentClasses();
    const R::RenameEntry renames[] = {{"tqOldName", "tqNewName"}, {nullptr, nullptr}};
    const Row rows[] = {
        {0, 0, R::PATCH_IN_PLACE, "tqPoint", nullptr},   // grows: a new block
        {0, 0, R::PATCH_IN_PLACE, "tqHolder", nullptr},  // the same size: where it lies
        {0, 0, R::PATCH_COPY, "tqOldName", nullptr},     // copied, renamed
        {0, 0, R::PATCH_MANUAL, "tqRigidBody", nullptr}, // before its base's row
        {0, 0, R::PATCH_FIX_VARIANTS, "tqBody", nullptr},
        {0, 0, R::PATCH_FIX_HOMOGENEOUS_ARRAYS, "tqRef", nullptr},
        {0, 0, R::PATCH_REMOVE, "tqGone", nullptr},
        {0, 0, 0, nullptr, nullptr},
    };
    Table table = {renames, rows, nullptr, nullptr};
    Table empty = {nullptr, nullptr, nullptr, nullptr};
    const Step first = {"Mini-1", "Mini-2", &table, nullptr};
    const Step second = {"Mini-2", "Tarqo-6.5.0-r1", &empty, nullptr};
    const Step* const steps[] = {&first, &second, nullptr};
    tqClassNameRegistry* const registries[] = {releases.m_firstRegistry, releases.m_secondRegistry, nullptr};
    tqVersionRegistry versions(steps, registries);
    int swept = 0;
    for (const Row* row = rows; row->m_oldClassName != nullptr; ++row)
    {
        const tqClass* oldClass = releases.m_firstRegistry->getClassByName(row->m_oldClassName);
        ASSERT_NE(oldClass, nullptr) << row->m_oldClassName;
        sweepRow(versions, first, *row, *oldClass);
        swept++;
    }
    EXPECT_EQ(swept, 7);
}
