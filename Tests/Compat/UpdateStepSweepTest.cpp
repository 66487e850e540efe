#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Compat/Support/tqCompatTestSystem.h"
#include "Compat/Support/tqMemberPairTable.h"
#include "Compat/Support/tqMemberPairs.h"
#include "Compat/Support/tqMemberSweep.h"
#include "Compat/Support/tqMiniReleases.h"
#include "Compat/Support/tqSceneReadingProgram.h"

// Every row of every step over one zero-filled object of the row's class, run through the engine as a
// loaded file would be: the object must end with the step's class for it and be treated by the memory
// rule of the row's flags. Rows count once the class tables of both releases of the step describe the
// class, so the sweep grows as the tables and the version functions land. The same rows, zero-filled and
// with every member filled, must lose no value without a warning that names the member. And where a
// newer release names members that the older one does not, the old members that are gone and the new
// ones that no other input reaches pair up: each gone member is carried into its new members or said to
// be lost, as the table of pairs in tqMemberPairTable.h records.

namespace
{
typedef tqVersionRegistry R;
typedef tqVersionRegistry::ClassPatch Row;
typedef tqVersionRegistry::StepTable Table;
typedef tqVersionRegistry::VersionStep Step;
typedef tqMemberPairTable::Pair Pair;
using tqMemberPairTable::CARRIED;
using tqMemberPairTable::PAIRS;
using tqMemberPairTable::REPORTED;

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

std::vector<std::string> words(const char* text)
{
    std::vector<std::string> list;
    std::istringstream in(text);
    for (std::string word; in >> word;)
    {
        list.push_back(word);
    }
    return list;
}

bool contains(const std::vector<std::string>& list, const std::string& word)
{
    return std::find(list.begin(), list.end(), word) != list.end();
}

// One conversion of a filled object of a row's class, its gone members (of reset, all when null)
// set back to their defaults first.
struct FilledRun
{
    tqMiniFile m_file;
    const char* m_before = nullptr; // the object as it was loaded, not converted
    const char* m_after = nullptr;
    std::vector<std::string> m_reports;
};

bool runFilled(tqVersionRegistry& versions, const Step& step, const tqClass& oldClass,
               const tqClass& newClass, bool resetGone, const std::vector<std::string>* reset,
               tqCollectedReports& reports, FilledRun& run)
{
    run.m_before = static_cast<const char*>(tqMemberSweep::addFilled(run.m_file, &oldClass, "before", false));
    char* object = static_cast<char*>(tqMemberSweep::addFilled(run.m_file, &oldClass, "object", true));
    if (resetGone)
    {
        tqMemberPairs::resetGoneMembers(object, oldClass, newClass, 0, reset);
    }
    reports.m_texts.clear();
    if (tqVersionUtil::updateBetweenVersions(run.m_file.m_objects, *run.m_file.m_tracker, versions,
                                             step.m_fromVersion, step.m_toVersion) != TQ_SUCCESS ||
        run.m_file.m_objects.getSize() != 1 || run.m_file.m_objects[0].m_class != &newClass)
    {
        return false; // sweepRow reports it
    }
    run.m_after = static_cast<const char*>(run.m_file.m_objects[0].m_object);
    run.m_reports = reports.m_texts;
    return true;
}

// Whether the new member at path holds other values after two conversions.
bool differs(const FilledRun& a, const FilledRun& b, const tqClass& newClass, const std::string& path)
{
    const char* holderA = nullptr;
    const char* holderB = nullptr;
    const tqClassMember* member = nullptr;
    if (!tqMemberPairs::resolve(a.m_after, newClass, path, holderA, member) ||
        !tqMemberPairs::resolve(b.m_after, newClass, path, holderB, member))
    {
        return false;
    }
    return !tqMemberPairs::sameMember(holderA, holderB, *member, 0);
}

// What the pairs sweep found: each table entry met, and every fault.
struct PairsFound
{
    std::set<const Pair*> m_met;
    std::vector<std::string> m_faults;
    int m_classes = 0;
};
PairsFound* s_pairsFound = nullptr;

void checkPair(tqVersionRegistry& versions, const Step& step, const tqClass& oldClass,
               const tqClass& newClass, const Pair& pair, const tqMemberPairs::Sides& sides,
               const FilledRun& plain, tqCollectedReports& reports)
{
    const std::string where = std::string(step.m_fromVersion) + " " + pair.m_class + " " + pair.m_old + ": ";
    std::vector<std::string>& faults = s_pairsFound->m_faults;
    for (const std::string& n : words(pair.m_new))
    {
        if (!contains(sides.m_fresh, n))
        {
            faults.push_back(where + n + " is no new member that only the gone members reach");
        }
    }
    for (const std::string& o : words(pair.m_old))
    {
        const tqMemberPairs::Gone* gone = nullptr;
        for (const tqMemberPairs::Gone& g : sides.m_gone)
        {
            gone = g.m_path == o ? &g : gone;
        }
        if (gone == nullptr)
        {
            faults.push_back(where + o + " is no gone member that held a value");
            continue;
        }
        if (pair.m_outcome == REPORTED &&
            !tqMemberSweep::isReported({gone->m_class, gone->m_class, gone->m_member, o}, plain.m_reports))
        {
            faults.push_back(where + o + " is lost without a report naming " + gone->m_class +
                             "::" + gone->m_member);
        }
        if (pair.m_outcome == CARRIED)
        {
            const std::vector<std::string> only = {o};
            FilledRun without;
            bool fed = false;
            if (runFilled(versions, step, oldClass, newClass, true, &only, reports, without))
            {
                for (const std::string& n : words(pair.m_new))
                {
                    fed = fed || differs(plain, without, newClass, n);
                }
            }
            if (!fed)
            {
                faults.push_back(where + o + " carries into none of " + pair.m_new);
            }
        }
    }
}

// The gone and new members of one row's class, checked against the table of pairs.
void sweepPairs(tqVersionRegistry& versions, const Step& step, const Row& row, const tqClass& oldClass,
                tqCollectedReports& reports)
{
    const tqClassNameRegistry* target = versions.getClassNameRegistry(step.m_toVersion);
    const tqClass* newClass =
        target != nullptr ? target->getClassByName(renamed(*step.m_stepTable, row.m_oldClassName)) : nullptr;
    if ((row.m_flags & R::PATCH_REMOVE) != 0 || droppedByStep(step, oldClass) || newClass == nullptr)
    {
        return;
    }
    FilledRun plain;
    FilledRun bare;
    if (!runFilled(versions, step, oldClass, *newClass, false, nullptr, reports, plain) ||
        !runFilled(versions, step, oldClass, *newClass, true, nullptr, reports, bare))
    {
        return;
    }
    tqMemberPairs::Sides sides;
    tqMemberPairs::findSides(plain.m_before, oldClass, plain.m_after, bare.m_after, *newClass, "", 0, sides);
    if (sides.m_gone.empty() || sides.m_fresh.empty())
    {
        return;
    }
    s_pairsFound->m_classes++;
    std::vector<std::string> covered;
    for (const Pair& pair : PAIRS)
    {
        if (std::strcmp(pair.m_fromVersion, step.m_fromVersion) == 0 &&
            std::strcmp(pair.m_class, row.m_oldClassName) == 0)
        {
            s_pairsFound->m_met.insert(&pair);
            checkPair(versions, step, oldClass, *newClass, pair, sides, plain, reports);
            const std::vector<std::string> old = words(pair.m_old);
            covered.insert(covered.end(), old.begin(), old.end());
        }
    }
    for (const tqMemberPairs::Gone& gone : sides.m_gone)
    {
        if (!contains(covered, gone.m_path))
        {
            std::string fresh;
            for (const std::string& f : sides.m_fresh)
            {
                fresh += " " + f;
            }
            s_pairsFound->m_faults.push_back(std::string(step.m_fromVersion) + " " + row.m_oldClassName +
                                             " " + gone.m_path +
                                             ": a pair the table lacks (new members:" + fresh + ")");
        }
    }
}

// What one row of one step did with its class's gone members; see sweepPairs below.
typedef void (*PairSweep)(tqVersionRegistry& versions, const Step& step, const Row& row,
                          const tqClass& oldClass, tqCollectedReports& reports);

// The rows of every step swept over the versions' registries; the count of rows swept per step.
std::vector<int> sweepEveryStep(tqVersionRegistry& versions, tqCollectedReports* reports = nullptr,
                                std::vector<std::string>* silent = nullptr, PairSweep pairs = nullptr)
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
                if (pairs != nullptr)
                {
                    pairs(versions, step, *row, *oldClass, *reports);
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

// Every old member that a step's newer release does not name, in a class whose newer form has members
// that no other input reaches, is carried into its new members or said to be lost: as the table of
// pairs records for each, and no pair stands outside it.
TEST(UpdateStepSweepTest, EveryGoneMemberIsCarriedOrReported)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    PairsFound found;
    s_pairsFound = &found;
    sweepEveryStep(*tqSingleton<tqVersionRegistry>::s_instance, &system.m_reports, nullptr, &sweepPairs);
    s_pairsFound = nullptr;
    for (const std::string& fault : found.m_faults)
    {
        ADD_FAILURE() << fault;
    }
    for (const Pair& pair : PAIRS)
    {
        EXPECT_EQ(found.m_met.count(&pair), 1u)
            << pair.m_fromVersion << " " << pair.m_class << " " << pair.m_old << ": no such pair any more";
    }
    RecordProperty("classesWithPairs", found.m_classes);
    RecordProperty("pairs", int(std::size(PAIRS)));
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
