/*
 * Runs small hand-built sets of objects through tqVersionUtil::updateBetweenVersions and checks
 * what the engine did to the object list, the pointers and the tracker. All but the last test fill
 * a Conversion's tqMiniFile with objects of the first mini release, describe the step in a Table
 * of renames and Rows, and call run(), which builds the version chain and converts the list in
 * place. Version functions get no context argument, so they report through the global
 * s_versionCalls, which run() clears first. Each run needs a new Conversion, since the objects
 * have changed class afterwards. The last test builds its own chain because it needs a custom step
 * function.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Compat/Support/tqMiniReleases.h"

namespace
{
typedef tqVersionRegistry R;
typedef tqVersionRegistry::ClassPatch Row;
typedef tqVersionRegistry::StepTable Table;
typedef tqVersionRegistry::VersionStep Step;

// Row lists carry no length, so each list given to the engine ends in this row with its null class
// name. Without it the search for a row would run past the array.
const Row END_OF_ROWS = {0, 0, 0, nullptr, nullptr};

// What the version functions of a test were called with.
struct VersionCall
{
    tqVariant m_old;
    tqVariant m_new;
};
// Shared by the tests that pass recordVersionCall in a row. It holds the calls of the latest run()
// only.
std::vector<VersionCall> s_versionCalls;

// Stores the two variants by value, so a test can still compare addresses and classes after the
// engine has moved or dropped the object.
void recordVersionCall(tqVariant& oldObject, tqVariant& newObject, tqObjectUpdateTracker&)
{
    s_versionCalls.push_back({oldObject, newObject});
}

// A converted file with its releases: one step from "Mini-1" to "Mini-2" with the given table, one step
// on to the current release with an empty one.
struct Conversion
{
    Conversion() { m_releases.registerCurrentClasses(); }

    // Builds a two-step chain on the stack and converts m_file's objects through it. With the
    // default toVersion the second step does not run, so objects end in the classes of second();
    // passing "Tarqo-6.5.0-r1" runs both steps and they end in the current classes.
    tqResult run(const Table* firstTable, const char* toVersion = "Mini-2")
    {
        s_versionCalls.clear();
        const Step first = {"Mini-1", "Mini-2", firstTable, nullptr};
        const Step second = {"Mini-2", "Tarqo-6.5.0-r1", &m_emptyTable, nullptr};
        // Both lists end in a null pointer, as they are passed without a count. The step pointers
        // refer to locals, so the registry built from them must not outlive this call.
        const Step* const steps[] = {&first, &second, nullptr};
        tqClassNameRegistry* const registries[] = {m_releases.m_firstRegistry, m_releases.m_secondRegistry,
                                                   nullptr};
        tqVersionRegistry versions(steps, registries);
        return tqVersionUtil::updateBetweenVersions(m_file.m_objects, *m_file.m_tracker, versions, "Mini-1",
                                                    toVersion);
    }

    const tqMiniRelease& first() const { return m_releases.m_first; }
    const tqMiniRelease& second() const { return m_releases.m_second; }

    // Members are built in this order and destroyed in reverse, so the system exists before the
    // releases and the file and outlives them both.
    tqSerializeTestSystem m_system;
    tqMiniReleases m_releases;
    tqMiniFile m_file;
    // No renames, no rows and no following table. Objects that go through such a step still get
    // the class of the next release, which is how the second step reaches the current classes.
    Table m_emptyTable = {nullptr, nullptr, nullptr, nullptr};
};

// Looks the member up through the class stored in the variant, so it reads the right offset before
// and after a conversion.
void* pointerOf(const tqVariant& v, const char* member)
{
    return tqMemberAccess(v, member).asPointer();
}
} // namespace

// One tqHolder gets a row with the flags of the case, while a tqPoint and a tqRef have no row.
// Each case checks the holder's address, its new member, the classes stored inside it and the
// pointer held by the ref.
TEST(UpdateEngineTest, EveryPatchFlagAndCombination)
{
    struct Case
    {
        tqUint32 m_flags;
        bool m_copied;
        bool m_removed;
        // The address stays as in the manual case, but the new member gets its default. That
        // default is what tells the two apart.
        bool m_inPlace;
        bool m_variantsRetargeted;
        bool m_arraysRetargeted;
    };
    // Each line gives the flags and their expected effects. Where flags conflict, manual beats in
    // place and copy, and remove beats copy. For the removal lines the last three columns are not
    // read, since the loop goes on to the next case.
    const Case cases[] = {
        {R::PATCH_MANUAL, false, false, false, false, false},
        {R::PATCH_IN_PLACE, false, false, true, false, false},
        {R::PATCH_COPY, true, false, false, false, false},
        {R::PATCH_REMOVE, false, true, false, false, false},
        {R::PATCH_FIX_VARIANTS, false, false, false, true, false},
        {R::PATCH_FIX_HOMOGENEOUS_ARRAYS, false, false, false, false, true},
        {R::PATCH_MANUAL | R::PATCH_FIX_VARIANTS, false, false, false, true, false},  // 34
        {R::PATCH_IN_PLACE | R::PATCH_FIX_VARIANTS, false, false, true, true, false}, // 36
        {R::PATCH_COPY | R::PATCH_FIX_VARIANTS, true, false, false, true, false},     // 40
        {R::PATCH_MANUAL | R::PATCH_IN_PLACE, false, false, false, false, false},     // manual wins
        {R::PATCH_MANUAL | R::PATCH_COPY, false, false, false, false, false},
        {0, false, false, false, false, false}, // no layout step: only the class changes
        {R::PATCH_REMOVE | R::PATCH_COPY | R::PATCH_FIX_VARIANTS, false, true, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flags " << c.m_flags);
        Conversion conversion;
        tqMiniFile& file = conversion.m_file;
        const tqMiniRelease& first = conversion.first();
        const tqMiniRelease& second = conversion.second();
        // Equal sizes mean that the new layout fits the old block, with the new member "extra"
        // lying in the first release's tail padding. The cases that keep the address read "extra"
        // from that old memory, so a larger new layout would make them read past the end of h.
        ASSERT_EQ(first.m_holder->getObjectSize(), 48);
        ASSERT_EQ(second.m_holder->getObjectSize(), 48);

        void* p = file.add(first.m_point, "p");
        void* h = file.add(first.m_holder, "h", true, 0x55); // the tail padding reads 0x55555555
        void* r = file.add(first.m_ref, "r");
        void* vertices = file.addElements(first.m_point, 2, "vertices");
        tqMemberAccess(h, *first.m_holder, "id").asInt32() = 31;
        file.holdVariant(h, first.m_holder, "item", p, first.m_point);
        // The array member is filled by hand: slot 0 holds the element class, slot 1 the elements,
        // and the count follows as an int32 after two pointers, which is byte 16 with 8-byte
        // pointers.
        tqMemberAccess array(h, *first.m_holder, "vertices");
        array.asPointer(0) = const_cast<tqClass*>(first.m_point);
        array.asPointer(1) = vertices;
        *reinterpret_cast<tqInt32*>(static_cast<char*>(array.getAddress()) + 2 * sizeof(void*)) = 2;
        // One pointer leads to the object under test and one to an object that stays in place. The
        // first must follow or be cleared, and the second must not change.
        file.point(r, first.m_ref, "target", h);
        file.point(r, first.m_ref, "other", p);

        const Row rows[] = {{0, 0, c.m_flags, "tqHolder", &recordVersionCall}, END_OF_ROWS};
        const Table table = {nullptr, rows, nullptr, nullptr};
        ASSERT_EQ(conversion.run(&table), TQ_SUCCESS);

        // Fatal, because the checks below index the first call.
        ASSERT_EQ(s_versionCalls.size(), 1u) << "removed objects' functions run too";
        // The old variant still names the original address and class, even when the holder has
        // been copied. Only the address is compared; the old memory is not read.
        EXPECT_EQ(s_versionCalls[0].m_old.m_object, h);
        EXPECT_EQ(s_versionCalls[0].m_old.m_class, first.m_holder);
        EXPECT_EQ(pointerOf(file.find("r"), "other"), p);
        EXPECT_EQ(file.find("p").m_class, second.m_point) << "an object without a row gets its new class";
        EXPECT_EQ(file.find("r").m_class, second.m_ref);
        if (c.m_removed)
        {
            EXPECT_EQ(file.names(), (std::vector<std::string>{"p", "r"}))
                << "the last entry moved into the gap";
            EXPECT_EQ(pointerOf(file.find("r"), "target"), nullptr);
            EXPECT_EQ(file.m_tracker->getFinishClassName(h), nullptr);
            // For a removed object the function gets the old memory as its new object too, as
            // there is no converted one to pass.
            EXPECT_EQ(s_versionCalls[0].m_new.m_object, h);
            continue;
        }
        ASSERT_EQ(file.m_objects.getSize(), 3);
        // A converted object keeps its place in the list, so the holder is still entry 1 between p
        // and r.
        const tqVariant now = file.m_objects[1];
        EXPECT_EQ(now.m_class, second.m_holder);
        EXPECT_EQ(s_versionCalls[0].m_new.m_object, now.m_object);
        EXPECT_EQ(s_versionCalls[0].m_new.m_class, second.m_holder);
        EXPECT_EQ(now.m_object != h, c.m_copied);
        EXPECT_EQ(pointerOf(file.find("r"), "target"), now.m_object) << "every holder points at the object";
        EXPECT_STREQ(file.m_tracker->getFinishClassName(now.m_object), "tqHolder");
        EXPECT_EQ(tqMemberAccess(now, "id").asInt32(), 31);
        const tqInt32 extra = tqMemberAccess(now, "extra").asInt32();
        // 7 means that the engine set the default. 0x55555555 is the fill pattern of four 0x55
        // bytes, which shows that the memory was left as it was.
        EXPECT_EQ(extra, c.m_copied || c.m_inPlace ? 7 : 0x55555555) << "the new member's default";
        const tqVariant& item = tqMemberAccess(now, "item").asVariant();
        EXPECT_EQ(item.m_object, p);
        // The point itself always gets its new class, but the class pointer stored beside it in
        // the variant is changed only with PATCH_FIX_VARIANTS. Without the flag the variant goes
        // on naming the first release's class.
        EXPECT_EQ(item.m_class, c.m_variantsRetargeted ? second.m_point : first.m_point);
        tqMemberAccess nowArray(now, "vertices");
        EXPECT_EQ(nowArray.asPointer(0), c.m_arraysRetargeted ? second.m_point : first.m_point);
        EXPECT_EQ(*reinterpret_cast<tqInt32*>(static_cast<char*>(nowArray.getAddress()) + 2 * sizeof(void*)),
                  2);
        if (!c.m_copied)
        {
            EXPECT_EQ(nowArray.asPointer(1), vertices) << "memory kept";
        }
    }
}

// The rigid body matches both rows, its own and that of its base tqBody, so the order of the rows
// decides between them. The renamed object matches only the base row.
TEST(UpdateEngineTest, RowsApplyToDerivedClassesTheFirstInTableOrderWinning)
{
    struct Case
    {
        bool m_derivedRowFirst;
        tqUint32 m_rigidFlags; // the flags of the row that the rigid body gets
    };
    // With the derived row first the rigid body is handled manually and keeps its address. With
    // the base row first PATCH_COPY applies to it, and its own row is never reached.
    const Case cases[] = {{true, R::PATCH_MANUAL}, {false, R::PATCH_COPY}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_derivedRowFirst);
        Conversion conversion;
        tqMiniFile& file = conversion.m_file;
        const tqMiniRelease& first = conversion.first();
        void* rigid = file.add(first.m_rigidBody, "rigid");
        void* body = file.add(first.m_body, "body");
        void* named = file.add(first.m_named, "named");
        // Too large for 32 bits, so a copy that moved only half of the member would show.
        tqMemberAccess(named, *first.m_named, "value").asInt64() = 1234567890123ll;

        const Row derivedRow = {0, 0, R::PATCH_MANUAL, "tqRigidBody", nullptr};
        const Row baseRow = {0, 0, R::PATCH_COPY, "tqBody", nullptr};
        const Row rows[] = {c.m_derivedRowFirst ? derivedRow : baseRow,
                            c.m_derivedRowFirst ? baseRow : derivedRow, END_OF_ROWS};
        const R::RenameEntry renames[] = {{"tqOldName", "tqNewName"}, {nullptr, nullptr}};
        const Table table = {renames, rows, nullptr, nullptr};
        ASSERT_EQ(conversion.run(&table), TQ_SUCCESS);

        EXPECT_EQ(file.m_objects[0].m_class, conversion.second().m_rigidBody);
        EXPECT_EQ(file.m_objects[0].m_object != rigid, c.m_rigidFlags == R::PATCH_COPY);
        // Holds for both orders: a row for a derived class does not match an object of the base
        // class.
        EXPECT_NE(file.m_objects[1].m_object, body) << "the base row copies the base";
        // The base row copies the renamed derived object into the class of its own new name.
        const tqVariant nowNamed = file.m_objects[2];
        EXPECT_EQ(nowNamed.m_class, conversion.second().m_named);
        EXPECT_NE(nowNamed.m_object, named);
        EXPECT_EQ(tqMemberAccess(nowNamed, "value").asInt64(), 1234567890123ll);
        EXPECT_EQ(tqMemberAccess(nowNamed, "scale").asReal(), 3.0f);
        EXPECT_STREQ(file.m_tracker->getFinishClassName(nowNamed.m_object), "tqNewName");
    }
}

TEST(UpdateEngineTest, RenamedObjectsWithoutARowGetTheNewClassAndFinishRecord)
{
    Conversion conversion;
    tqMiniFile& file = conversion.m_file;
    void* named = file.add(conversion.first().m_named, "named");
    void* point = file.add(conversion.first().m_point, "point");
    // A later table of the chain renames the same class again and wins; its row list is searched first.
    const R::RenameEntry overwritten[] = {{"tqOldName", "tqBody"}, {nullptr, nullptr}};
    const R::RenameEntry renames[] = {{"tqOldName", "tqNewName"}, {nullptr, nullptr}};
    const Row laterRows[] = {{0, 0, R::PATCH_MANUAL, "tqPoint", &recordVersionCall}, END_OF_ROWS};
    const Row rows[] = {{0, 0, R::PATCH_COPY, "tqPoint", nullptr}, END_OF_ROWS};
    Table later = {renames, laterRows, nullptr, nullptr};
    // The fourth field links to the later table. For tqOldName the chain holds two renames, tqBody
    // here and tqNewName later; for tqPoint it holds a copy row here and a manual row later.
    const Table table = {overwritten, rows, nullptr, &later};
    ASSERT_EQ(conversion.run(&table), TQ_SUCCESS);

    EXPECT_EQ(file.m_objects[0].m_object, named) << "no row: the memory stays";
    EXPECT_EQ(file.m_objects[0].m_class, conversion.second().m_named);
    EXPECT_STREQ(file.m_tracker->getFinishClassName(named), "tqNewName");
    // An unchanged address proves that the manual row was used, as the copy row would have moved
    // the point.
    EXPECT_EQ(file.m_objects[1].m_object, point) << "the later table's manual row";
    EXPECT_STREQ(file.m_tracker->getFinishClassName(point), "tqPoint");
    // The one call comes from the later table's point row; the renamed object has no row and so no
    // function to run.
    EXPECT_EQ(s_versionCalls.size(), 1u);
}

TEST(UpdateEngineTest, RemovalsMoveTheLastEntryIntoEachGapAndClearEveryPointer)
{
    Conversion conversion;
    tqMiniFile& file = conversion.m_file;
    const tqMiniRelease& first = conversion.first();
    // Two holders at entries 0 and 2 make the order of removal visible. Going from the back gives
    // r3 p1 r4; going from the front would give r4 p1 r3, and closing gaps by shifting would give
    // p1 r3 r4.
    void* h0 = file.add(first.m_holder, "h0");
    file.add(first.m_point, "p1");
    void* h2 = file.add(first.m_holder, "h2");
    void* r3 = file.add(first.m_ref, "r3");
    void* r4 = file.add(first.m_ref, "r4");
    file.point(r3, first.m_ref, "target", h0);
    file.point(r4, first.m_ref, "target", h2);
    void* outside = nullptr; // a pointer held outside the loaded objects, recorded like theirs
    file.m_tracker->objectPointedBy(h2, &outside);

    const Row rows[] = {{0, 0, R::PATCH_REMOVE, "tqHolder", nullptr}, END_OF_ROWS};
    const Table table = {nullptr, rows, nullptr, nullptr};
    ASSERT_EQ(conversion.run(&table), TQ_SUCCESS);
    // [h0 p1 h2 r3 r4]: h2 goes first and r4 takes its place, then h0 and r3 takes its place.
    EXPECT_EQ(file.names(), (std::vector<std::string>{"r3", "p1", "r4"}));
    EXPECT_EQ(pointerOf(file.find("r3"), "target"), nullptr);
    EXPECT_EQ(pointerOf(file.find("r4"), "target"), nullptr);
    EXPECT_EQ(outside, nullptr);
}

TEST(UpdateEngineTest, EveryHolderOfACopiedObjectPointsAtTheCopy)
{
    Conversion conversion;
    tqMiniFile& file = conversion.m_file;
    const tqMiniRelease& first = conversion.first();
    void* h = file.add(first.m_holder, "h");
    void* hv = file.add(first.m_holder, "hv");
    void* r = file.add(first.m_ref, "r");
    void* p = file.add(first.m_point, "p");
    // The pointer to h lies inside hv, which is copied as well. The engine must update it in the
    // copy of hv; a change made only in the old hv would be lost.
    file.holdVariant(hv, first.m_holder, "item", h, first.m_holder);
    file.point(r, first.m_ref, "target", h);
    file.point(r, first.m_ref, "other", p);
    file.m_tracker->setTopLevelObject(h, "tqHolder");

    // Holders, refs and points are all copied; the point grows and is copied into its new layout.
    const Row rows[] = {{0, 0, R::PATCH_COPY, "tqHolder", nullptr},
                        {0, 0, R::PATCH_COPY, "tqRef", nullptr},
                        {0, 0, R::PATCH_COPY, "tqPoint", nullptr},
                        END_OF_ROWS};
    const Table table = {nullptr, rows, nullptr, nullptr};
    // Taken before the run, so that the difference counts the blocks allocated by the step.
    const tqInt32 numChunks = file.m_data->m_chunks.getSize();
    ASSERT_EQ(conversion.run(&table), TQ_SUCCESS);
    EXPECT_EQ(file.m_data->m_chunks.getSize(), numChunks + 1) << "all copies of a step in one block";

    const tqVariant hNow = file.m_objects[0];
    const tqVariant hvNow = file.m_objects[1];
    const tqVariant rNow = file.m_objects[2];
    const tqVariant pNow = file.m_objects[3];
    for (const tqVariant& v : {hNow, hvNow, rNow, pNow})
    {
        EXPECT_GE(static_cast<char*>(v.m_object), static_cast<char*>(file.m_data->m_chunks.back().m_address));
    }
    EXPECT_EQ(tqMemberAccess(hvNow, "item").asVariant().m_object, hNow.m_object) << "inside another copy";
    EXPECT_EQ(pointerOf(rNow, "target"), hNow.m_object);
    EXPECT_EQ(pointerOf(rNow, "other"), pNow.m_object);
    EXPECT_EQ(file.m_tracker->getTopLevelObject(), hNow.m_object);
    EXPECT_EQ(tqMemberAccess(pNow, "y").asReal(), 2.5f);
    EXPECT_EQ(pNow.m_class->getObjectSize(), 16);
}

// The class tqGone has no counterpart in the second release. When that is noticed depends on the
// row: before the copies, after them, or not at all.
TEST(UpdateEngineTest, AClassTheTargetLacksFailsTheStepAndStopsTheChain)
{
    struct Case
    {
        tqUint32 m_goneFlags; // 1: no row
        tqResult m_result;
        // Blocks added to the file's data by the whole run. The copied holder accounts for the
        // single block; the second step has no rows and adds none.
        int m_blocksMade;
    };
    const Case cases[] = {
        {1, TQ_FAILURE, 1},               // an object without a row: found after the copies were made
        {R::PATCH_COPY, TQ_FAILURE, 0},   // a patched object: found before any copy
        {R::PATCH_REMOVE, TQ_SUCCESS, 1}, // removed objects are not looked up
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_goneFlags);
        Conversion conversion;
        tqMiniFile& file = conversion.m_file;
        const tqMiniRelease& first = conversion.first();
        file.add(first.m_point, "p");
        file.add(first.m_gone, "g");
        file.add(first.m_holder, "h");
        const Row goneRow = {0, 0, c.m_goneFlags, "tqGone", nullptr};
        // For the case without a row the list ends after the holder's row, and the second end row
        // is simply not reached.
        const Row rows[] = {{0, 0, R::PATCH_COPY, "tqHolder", nullptr},
                            c.m_goneFlags == 1 ? END_OF_ROWS : goneRow,
                            END_OF_ROWS};
        const Table table = {nullptr, rows, nullptr, nullptr};
        const tqInt32 numChunks = file.m_data->m_chunks.getSize();

        const tqResult result = conversion.run(&table, "Tarqo-6.5.0-r1");
        EXPECT_EQ(result, c.m_result);
        EXPECT_EQ(file.m_data->m_chunks.getSize(), numChunks + c.m_blocksMade);
        if (c.m_result == TQ_FAILURE)
        {
            EXPECT_EQ(file.m_objects[1].m_class, nullptr);
            // The entries are p, g, h. Without a row for g, p has already changed class when g
            // fails. With a copy row the lookup fails before any entry is handled, so p keeps its
            // first class. In neither case does p reach the current class, which shows that the
            // second step did not run.
            EXPECT_EQ(file.m_objects[0].m_class,
                      c.m_goneFlags == 1 ? conversion.second().m_point : first.m_point)
                << "objects handled before keep their new classes";
        }
        else
        {
            ASSERT_EQ(file.m_objects.getSize(), 2) << "the removed object's entry took the last one";
            EXPECT_EQ(file.m_objects[0].m_class, conversion.m_releases.m_current.m_point) << "both steps ran";
            EXPECT_EQ(file.m_objects[1].m_class, conversion.m_releases.m_current.m_holder);
        }
    }
}

TEST(UpdateEngineTest, CustomStepFunctionsReplaceTheGenericStep)
{
    // Static because a member function of a local struct can use only static variables of the
    // enclosing function, and the step function has no argument to carry a counter.
    static int s_calls;
    struct Custom
    {
        static tqResult fail(tqArray<tqVariant>&, tqObjectUpdateTracker&)
        {
            s_calls++;
            return TQ_FAILURE;
        }
    };
    tqSerializeTestSystem system;
    tqMiniReleases releases;
    releases.registerCurrentClasses();
    tqMiniFile file;
    // Conversion is not used here, as its run() sets the function of both steps to null.
    file.add(releases.m_first.m_point, "p");
    const Table table = {nullptr, nullptr, nullptr, nullptr};
    const Step first = {"Mini-1", "Mini-2", &table, &Custom::fail};
    const Step second = {"Mini-2", "Tarqo-6.5.0-r1", &table, nullptr};
    const Step* const steps[] = {&first, &second, nullptr};
    tqClassNameRegistry* const registries[] = {releases.m_firstRegistry, releases.m_secondRegistry, nullptr};
    tqVersionRegistry versions(steps, registries);
    s_calls = 0;
    // The custom function's failure ends the chain at once. A null target version means the end of
    // the chain, as the second call below shows by reaching the current class.
    EXPECT_EQ(
        tqVersionUtil::updateBetweenVersions(file.m_objects, *file.m_tracker, versions, "Mini-1", nullptr),
        TQ_FAILURE);
    EXPECT_EQ(s_calls, 1);
    EXPECT_EQ(file.m_objects[0].m_class, releases.m_first.m_point) << "the generic step did not run";
    // Starting at "Mini-2" skips the failing step. The point still has its first class and goes
    // straight to the current one.
    EXPECT_EQ(
        tqVersionUtil::updateBetweenVersions(file.m_objects, *file.m_tracker, versions, "Mini-2", nullptr),
        TQ_SUCCESS);
    EXPECT_EQ(file.m_objects[0].m_class, releases.m_current.m_point);
}
