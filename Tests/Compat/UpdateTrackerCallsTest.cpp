/*
 * Applies one step's table to five linked objects and pins down the exact sequence of tracker
 * calls, then the state those calls leave. A recording tracker sits between the update and the
 * file's own tracker: it turns each call into a line of text and forwards it, so the update works
 * as usual while being logged. Addresses differ from run to run, so the log uses the names given
 * to the file's objects and numbers new blocks by arrival. The same naming is used afterwards to
 * check where objects ended up.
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

// Logs every call, naming objects by the file's names and new blocks in order of arrival ("block1" ...),
// and passes it on to the file's packfile tracker.
class RecordingTracker : public tqObjectUpdateTracker
{
public:
    explicit RecordingTracker(tqMiniFile& file) : m_file(file) {}

    void addAllocation(void* block) override
    {
        m_log.push_back("addAllocation " + name(block));
        m_file.m_tracker->addAllocation(block);
    }
    void addChunk(void* address, tqInt32 size, tqInt32 memoryClass) override
    {
        // The block is stored before the log line is built, since name() finds new memory through
        // this list; the other way round the first block would log as "?" instead of "block1".
        m_blocks.push_back({static_cast<char*>(address), size});
        m_log.push_back("addChunk " + name(address) + " " + std::to_string(size) + " " +
                        std::to_string(memoryClass));
        m_file.m_tracker->addChunk(address, size, memoryClass);
    }
    void objectPointedBy(void* newObject, void* location) override
    {
        m_log.push_back("objectPointedBy " + name(newObject) + " " + name(location));
        m_file.m_tracker->objectPointedBy(newObject, location);
    }
    void replaceObject(void* oldObject, void* newObject, const tqClass* newClass) override
    {
        // A removal passes null for both the new object and its class, giving a line such as
        // "replaceObject g null null".
        m_log.push_back("replaceObject " + name(oldObject) + " " + name(newObject) + " " +
                        (newClass != nullptr ? newClass->getName() : "null"));
        m_file.m_tracker->replaceObject(oldObject, newObject, newClass);
    }
    void addFinish(void* object, const char* className) override
    {
        m_log.push_back("addFinish " + name(object) + " " + className);
        m_file.m_tracker->addFinish(object, className);
    }
    void removeFinish(void* object) override
    {
        m_log.push_back("removeFinish " + name(object));
        m_file.m_tracker->removeFinish(object);
    }

    // Tries the file's names first, by exact address, then the recorded blocks by range. A pointer
    // into the middle of one of the file's own objects therefore matches neither and gives "?".
    std::string name(const void* p) const
    {
        if (p == nullptr)
        {
            return "null";
        }
        auto it = m_file.m_names.find(p);
        if (it != m_file.m_names.end())
        {
            return it->second;
        }
        for (size_t b = 0; b < m_blocks.size(); ++b)
        {
            const char* c = static_cast<const char*>(p);
            // The end is exclusive: in a 16-byte block, offset 8 gives "block2+8", while offset 16
            // is already outside.
            if (c >= m_blocks[b].m_start && c < m_blocks[b].m_start + m_blocks[b].m_size)
            {
                const std::string block = "block" + std::to_string(b + 1);
                return c == m_blocks[b].m_start ? block
                                                : block + "+" + std::to_string(c - m_blocks[b].m_start);
            }
        }
        return "?";
    }

    struct Block
    {
        char* m_start;
        tqInt32 m_size;
    };
    tqMiniFile& m_file;
    std::vector<Block> m_blocks;
    std::vector<std::string> m_log;
};
} // namespace

TEST(UpdateTrackerCallsTest, TheTrackerSeesEveryBlockAndPointerOfAStepInOrder)
{
    tqSerializeTestSystem system;
    tqMiniReleases releases;
    releases.registerCurrentClasses();
    tqMiniFile file;
    const tqMiniRelease& first = releases.m_first;
    const tqMiniRelease& second = releases.m_second;
    void* p = file.add(first.m_point, "p");  // converted in place, and grows
    void* h = file.add(first.m_holder, "h"); // no row
    void* n = file.add(first.m_named, "n");  // no row, renamed
    void* g = file.add(first.m_gone, "g");   // removed
    void* r = file.add(first.m_ref, "r");    // copied
    // These two pointers are what the copy of r must carry over: one to an object that stays put,
    // one to an object that moves.
    file.point(r, first.m_ref, "target", h);
    file.point(r, first.m_ref, "other", p);
    tqMemberAccess(p, *first.m_point, "x").asReal() = 1.5f;

    const R::RenameEntry renames[] = {{"tqOldName", "tqNewName"}, {nullptr, nullptr}};
    // Three of the five objects have a row, one for each way of patching; the row with a null name
    // ends the list.
    const Row rows[] = {{0, 0, R::PATCH_IN_PLACE, "tqPoint", nullptr},
                        {0, 0, R::PATCH_COPY, "tqRef", nullptr},
                        {0, 0, R::PATCH_REMOVE, "tqGone", nullptr},
                        {0, 0, 0, nullptr, nullptr}};
    const Table table = {renames, rows, nullptr, nullptr};
    RecordingTracker tracker(file);
    ASSERT_EQ(
        tqVersionUtil::applyUpdateDescription(file.m_objects, tracker, &table, releases.m_secondRegistry),
        TQ_SUCCESS);

    // The order matters for p: the copy's second pointer is first reported as aiming at the old p,
    // and the later replacement of p by block1 is what redirects it. If p were replaced before
    // that pointer was reported, the tracker could not know of it.
    const std::vector<std::string> expected = {
        // the patched objects in index order: the point gets a block of its own size
        "addChunk block1 16 5", "removeFinish block1", "addFinish block1 tqPoint", "removeFinish g",
        // the copies, in one block, and the pointers they hold (r's target and other)
        "addChunk block2 16 5", "objectPointedBy h block2", "objectPointedBy p block2+8",
        // the objects without a row
        "removeFinish n", "addFinish n tqNewName",
        // replacements of the copy and the grown point, then the removal
        "replaceObject r block2 tqRef", "replaceObject p block1 tqPoint", "replaceObject g null null"};
    EXPECT_EQ(tracker.m_log, expected);

    // The outcome, as the packfile tracker holds it.
    ASSERT_EQ(file.m_objects.getSize(), 4);
    // The array began as p, h, n, g, r. Removing g at index 3 moves r from index 4 into its place,
    // leaving four entries.
    const tqVariant rNow = file.m_objects[3]; // the last entry took the removed object's place
    EXPECT_EQ(tracker.name(rNow.m_object), "block2");
    EXPECT_EQ(rNow.m_class, second.m_ref);
    // h has no row and never moves, so the copied pointer still holds its original address.
    EXPECT_EQ(tqMemberAccess(rNow, "target").asPointer(), h);
    EXPECT_EQ(tracker.name(tqMemberAccess(rNow, "other").asPointer()), "block1") << "the grown point";
    // The test set x on the old object, so reading 1.5 here shows the value was carried into the
    // larger block.
    EXPECT_EQ(tqMemberAccess(file.m_objects[0], "x").asReal(), 1.5f);
    EXPECT_EQ(tqMemberAccess(file.m_objects[0], "y").asReal(), 2.5f);
    struct Finish
    {
        const void* m_object;
        const char* m_className;
    };
    // Objects still in use must have a finish name under their present address, and the three
    // addresses given up must have none. The log holds no finish call for h, so its entry is the
    // one it had before the step.
    const Finish finishes[] = {{file.m_objects[0].m_object, "tqPoint"},
                               {h, "tqHolder"},
                               {n, "tqNewName"},
                               {rNow.m_object, "tqRef"},
                               {p, nullptr},
                               {g, nullptr},
                               {r, nullptr}};
    for (const Finish& f : finishes)
    {
        const char* recorded = file.m_tracker->getFinishClassName(f.m_object);
        // Null is turned into "none" on both sides because a string can't be built from a null
        // pointer.
        EXPECT_EQ(std::string(recorded != nullptr ? recorded : "none"),
                  std::string(f.m_className != nullptr ? f.m_className : "none"))
            << tracker.name(f.m_object);
    }
}
