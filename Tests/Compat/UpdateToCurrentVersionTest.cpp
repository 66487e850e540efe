#include <gtest/gtest.h>

#include <string>

#include "Common/Serialize/Packfile/tqPackfileReader.h"
#include "Compat/Support/tqMiniReleases.h"

namespace
{
typedef tqVersionRegistry R;
typedef tqVersionRegistry::ClassPatch Row;
typedef tqVersionRegistry::StepTable Table;
typedef tqVersionRegistry::VersionStep Step;

// A reader that has loaded a file already: its objects, tracker and contents version.
class LoadedReader : public tqPackfileReader
{
public:
    // Keeps a reference, so the file has to outlive the reader; the test declares the file first
    // for that reason.
    explicit LoadedReader(tqMiniFile& file) : m_file(file) {}

    tqResult loadEntireFile(tqStreamReader*) override { return TQ_FAILURE; }
    void* getContentsWithRegistry(const char*, const tqTypeInfoRegistry*) override { return nullptr; }
    const char* getContentsClassName() const override { return nullptr; }
    tqArray<tqVariant>& getLoadedObjects() override { return m_file.m_objects; }
    tqVariant getTopLevelObject() override { return tqVariant(); }
    tqObjectUpdateTracker& getUpdateTracker() override { return *m_file.m_tracker; }
    tqPackfileData* getPackfileData() override { return m_file.m_data; }

    tqMiniFile& m_file;
};
} // namespace

TEST(UpdateToCurrentVersionTest, TagsAndObjectsDecideWhatRuns)
{
    struct Case
    {
        const char* m_tag; // null: none set
        // False leaves the object array empty, and the per-object checks at the end then have
        // nothing to visit.
        bool m_withObjects;
        bool m_missingClass; // the file holds an object of a class no later release has
        tqResult m_result;
    };
    const Case cases[] = {
        {"Tarqo-6.5.0-r1", false, false, TQ_SUCCESS}, // current: nothing runs, no objects needed
        {"Tarqo-6.5.0-r1", true, true, TQ_SUCCESS},   // nor is any class looked up
        {"Mini-1", false, false, TQ_FAILURE},         // an older tag without objects
        {"Mini-9", true, false, TQ_FAILURE},          // an unknown tag: objects untouched
        {nullptr, true, false, TQ_FAILURE},           {"Mini-1", true, true, TQ_FAILURE}, // a failing step
        {"Mini-1", true, false, TQ_SUCCESS},                                              // both steps
        {"Mini-2", true, false, TQ_SUCCESS}, // the last step only
    };
    for (const Case& c : cases)
    {
        // The two flags print as words, so the row for Mini-1 with objects and no missing class
        // shows as "Mini-1 truefalse".
        SCOPED_TRACE(testing::Message() << (c.m_tag != nullptr ? c.m_tag : "(none)") << " " << c.m_withObjects
                                        << c.m_missingClass);
        tqSerializeTestSystem system;
        tqMiniReleases releases;
        releases.registerCurrentClasses();
        tqMiniFile file;
        // Only "Mini-2" gets objects of the second release. The current tag gets first-release
        // objects too, so a success that leaves their classes alone shows that the tag by itself
        // stopped the work.
        const tqMiniRelease& loaded =
            c.m_tag != nullptr && std::string(c.m_tag) == "Mini-2" ? releases.m_second : releases.m_first;
        if (c.m_withObjects)
        {
            file.add(loaded.m_named, "named");
            file.add(c.m_missingClass ? releases.m_first.m_gone : loaded.m_point, "other");
        }
        LoadedReader reader(file);
        if (c.m_tag != nullptr)
        {
            reader.setContentsVersion(c.m_tag);
        }
        const R::RenameEntry renames[] = {{"tqOldName", "tqNewName"}, {nullptr, nullptr}};
        const Table firstTable = {renames, nullptr, nullptr, nullptr};
        const Table secondTable = {nullptr, nullptr, nullptr, nullptr};
        // The steps chain by tag: this one ends at "Mini-2", where the next begins.
        const Step first = {"Mini-1", "Mini-2", &firstTable, nullptr};
        const Step second = {"Mini-2", "Tarqo-6.5.0-r1", &secondTable, nullptr};
        const Step* const steps[] = {&first, &second, nullptr};
        tqClassNameRegistry* const registries[] = {releases.m_firstRegistry, releases.m_secondRegistry,
                                                   nullptr};
        tqVersionRegistry versions(steps, registries);
        // Taken before the call, because the update rewrites entries of the file's own array.
        tqArray<tqVariant> before = file.m_objects;

        EXPECT_EQ(tqVersionUtil::updateToCurrentVersion(reader, versions), c.m_result);
        const std::string tagAfter =
            reader.getContentsVersion() != nullptr ? reader.getContentsVersion() : "(none)";
        if (c.m_result == TQ_SUCCESS)
        {
            EXPECT_EQ(tagAfter, "Tarqo-6.5.0-r1");
        }
        else
        {
            EXPECT_EQ(tagAfter, c.m_tag != nullptr ? c.m_tag : "(none)")
                << "a failure keeps the contents version";
        }
        // The result is tested first because the row with a null tag expects failure, and building
        // a string from null is undefined.
        const bool converted = c.m_result == TQ_SUCCESS && std::string(c.m_tag) != "Tarqo-6.5.0-r1";
        for (tqInt32 i = 0; i < before.getSize(); ++i)
        {
            EXPECT_EQ(file.m_objects[i].m_object, before[i].m_object)
                << "no row: every object stays where it is";
            if (converted)
            {
                EXPECT_EQ(file.m_objects[i].m_class,
                          i == 0 ? releases.m_current.m_named : releases.m_current.m_point);
            }
            else if (c.m_tag == nullptr || std::string(c.m_tag) != "Mini-1")
            {
                // Reached for the current tag and for failures other than "Mini-1"; a failed
                // "Mini-1" run has only its addresses checked.
                EXPECT_EQ(file.m_objects[i].m_class, before[i].m_class) << "untouched";
            }
        }
        if (converted)
        {
            // Index 0 exists here, as both converting rows add objects, and its finish name must
            // be the new one whichever step the run began at.
            EXPECT_STREQ(file.m_tracker->getFinishClassName(file.m_objects[0].m_object), "tqNewName");
        }
    }
}
