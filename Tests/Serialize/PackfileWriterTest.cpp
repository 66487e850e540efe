// The packfile writers' walk: pending order, sections by pointer and by class, imports, unregistered
// classes, duplicate metadata, listeners, dependencies and long chains.

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Base/Support/tqRecordingError.h"
#include "Tests/Base/Support/tqTestMemory.h"
#include "Tests/Serialize/Support/tqPackfileFixture.h"

#include "Common/Serialize/Copier/tqClassOfClasses.h"
#include "Common/Serialize/Packfile/tqPackfileWriter.h"
#include "Common/Serialize/Util/tqVtableClassRegistry.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{
// Feeds small object graphs with hand-built class descriptors to a packfile writer and checks what
// its walk gathered, before any bytes exist. A test sets up sections, imports, a registry or a
// listener, hands over a root object through one of the setContents calls, then looks host
// addresses up to get pending indices. Those indices lead to the records, which hold the section,
// the class and the object to write. Dependencies are keyed by host address and hold pending
// indices. Setup normally comes before the contents are set, because the walk runs inside that
// call.
typedef tqClassMember M;

// Exposes what the walk gathered.
class GatheringWriter : public tqPackfileWriter
{
public:
    // The tests stop at the gathered state and do not call this.
    tqResult save(tqStreamWriter*, const Options&) override { return TQ_SUCCESS; }

    // The index is preset to -100 so that an address the writer has no answer for can be told from
    // INDEX_NOT_WRITTEN and INDEX_IMPORT, which are the writer's own answers.
    int indexOf(const void* address) const
    {
        int index = -100;
        getPendingIndex(address, index);
        return index;
    }
    // A section of zero or more indexes the tag list. A negative one has no tag, so its number
    // comes back as text and shows up in a failed comparison. The argument must be a real position
    // in the pending list, so check an indexOf result before passing it on if the object may not
    // be pended.
    std::string sectionOf(int pendingIndex) const
    {
        const int s = m_pendingWrites[pendingIndex].m_section;
        return s >= 0 ? m_sectionTags[s] : std::to_string(s);
    }
    // Follows the address's chain in the dependency map. New values go to the front, so the result
    // runs against the order of discovery: a root that meets index 1 and then index 3 gives {3,
    // 1}. Two pointers to one target give two equal values, as nothing is merged.
    std::vector<int> dependenciesOf(const void* address) const
    {
        std::vector<int> v;
        for (int i = m_dependencies.getFirstIndex(tqUlong(address)); i >= 0; i = m_dependencies.getNext(i))
        {
            v.push_back(int(m_dependencies.getValue(i)));
        }
        return v;
    }
};

// Members are built from the top down, so the memory is there before the recorder and outlives it.
// The writers are locals of the test bodies and are gone before either.
class PackfileWriterTest : public ::testing::Test
{
protected:
    tqTestMemory m_memory;
    tqRecordingError m_errors;
};

// No import is declared here, so f.m_imported is pended like an ordinary object and takes index 3.
// The five records are the three objects plus the two class descriptors.
TEST_F(PackfileWriterTest, WalkOrderSectionsAndDependencies)
{
    tqPackfileFixture f;
    GatheringWriter w;
    // Descriptors are pended as objects whose class is the class of classes, so this one call
    // moves them to "__types__" while the plain objects stay in "__data__".
    w.setSectionForClass(*tqGetClassOfClasses(), "__types__");
    w.setContents(&f.m_root, s_fixtureRootClass);
    // Depth first: the root, the leaf, the leaf's class, the root's class.
    ASSERT_EQ(w.getPendingWrites().getSize(), 5);
    EXPECT_EQ(w.indexOf(&f.m_root), 0);
    EXPECT_EQ(w.indexOf(&f.m_leaf), 1);
    EXPECT_EQ(w.indexOf(&s_fixtureLeafClass), 2);
    EXPECT_EQ(w.indexOf(&f.m_imported), 3);
    EXPECT_EQ(w.indexOf(&s_fixtureRootClass), 4);
    EXPECT_EQ(w.sectionOf(0), "__data__");
    EXPECT_EQ(w.sectionOf(2), "__types__");
    EXPECT_EQ(w.getContentsIndex(), 0);
    EXPECT_EQ(w.getContentsClassIndex(), 4);
    EXPECT_EQ(w.getNumObjects(), 3);
    EXPECT_EQ(w.getNumClasses(), 2);
    // The newest dependency first; the root's class points at the leaf's class twice.
    EXPECT_EQ(w.dependenciesOf(&f.m_root), (std::vector<int>{3, 1}));
    EXPECT_EQ(w.dependenciesOf(&s_fixtureRootClass), (std::vector<int>{2, 2}));
    // The descriptors of the descriptor records are never pended.
    EXPECT_EQ(w.indexOf(tqGetClassOfClasses()), tqPackfileWriter::INDEX_NOT_WRITTEN);
    EXPECT_EQ(w.indexOf(tqGetClassMemberClass()), tqPackfileWriter::INDEX_NOT_WRITTEN);
    EXPECT_EQ(w.indexOf(tqGetClassEnumClass()), tqPackfileWriter::INDEX_NOT_WRITTEN);
}

// The graph is a chain: outer points at inner, and inner points at beyond. Importing the middle
// object has to cut the walk there.
TEST_F(PackfileWriterTest, ImportsAreNeitherWrittenNorWalked)
{
    tqFixtureLeaf beyond = {3};
    tqFixtureRoot inner = {&beyond, nullptr, nullptr};
    // The pointer is declared with the root class so that, without the import, the walk would go
    // on through inner and reach beyond.
    tqClassMember members[] = {
        {"root", &s_fixtureRootClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0, 0, nullptr}};
    tqClass outerClass("Outer", nullptr, sizeof(void*), nullptr, 0, nullptr, 0, members, 1, nullptr, nullptr,
                       0, 0);
    const void* outer = &inner;
    GatheringWriter w;
    w.addImport(&inner, "inner");
    w.setContents(&outer, outerClass);
    EXPECT_EQ(w.indexOf(&inner), tqPackfileWriter::INDEX_IMPORT);
    // Nothing but inner leads to beyond, so the writer has no entry for it, not even a negative
    // one.
    EXPECT_EQ(w.indexOf(&beyond), -100);
    // A pointer to an import yields no dependency, since there is no pending record for it to
    // name.
    EXPECT_TRUE(w.dependenciesOf(&outer).empty());

    // An import of an object already pending marks its record.
    GatheringWriter later;
    later.setContents(&outer, outerClass);
    // Here the walk has already run, with outer as record 0 and inner as record 1. The late import
    // cannot take the record out of the list, so it overwrites the record's section with
    // INDEX_IMPORT instead.
    later.addImport(&inner, "inner");
    EXPECT_EQ(later.getPendingWrites()[1].m_section, tqPackfileWriter::INDEX_IMPORT);

    // Contents that are imported leave the contents index at -1.
    GatheringWriter imported;
    imported.addImport(&outer, "outer");
    imported.setContents(&outer, outerClass);
    EXPECT_EQ(imported.getContentsIndex(), -1);
}

// A base class, a class derived from it, and a holder that reaches one object through both.
struct Base
{
    tqInt32 m_a;
};
// The base part sits at the start of the object, so a Derived* and a Base* to one object hold the
// same address and lead to the same pending entry.
struct Derived : Base
{
    tqInt32 m_b;
};
tqClassMember s_baseMembers[] = {{"a", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, 0, nullptr}};
tqClass s_baseClass("Base", nullptr, sizeof(Base), nullptr, 0, nullptr, 0, s_baseMembers, 1, nullptr, nullptr,
                    0, 0);
// Lists just the member that Derived adds; m_a comes from the parent descriptor. Derived has data
// in two classes and so is not standard layout, which is why the offsetof warning is switched off
// above.
tqClassMember s_derivedMembers[] = {
    {"b", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, tqUint16(offsetof(Derived, m_b)), nullptr}};
tqClass s_derivedClass("Derived", &s_baseClass, sizeof(Derived), nullptr, 0, nullptr, 0, s_derivedMembers, 1,
                       nullptr, nullptr, 0, 0);
// The order of the members matters: the walk takes m_asDerived first, and the last part of the
// test relies on that.
struct Holder
{
    Derived* m_asDerived;
    Base* m_asBase;
};
tqClassMember s_holderMembers[] = {
    {"asDerived", &s_derivedClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0, 0, nullptr},
    {"asBase", &s_baseClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
     tqUint16(offsetof(Holder, m_asBase)), nullptr}};
tqClass s_holderClass("Holder", nullptr, sizeof(Holder), nullptr, 0, nullptr, 0, s_holderMembers, 2, nullptr,
                      nullptr, 0, 0);

// No registry is given, so the walk knows an object just by the class its pointer declares. Both
// d1 and d2 are Derived, but d2 is reached through a Base pointer and counts as Base.
TEST_F(PackfileWriterTest, SectionsByClassFollowDerivedDeclaredClasses)
{
    Derived d1 = {}, d2 = {};
    Holder h = {&d1, &d2};
    GatheringWriter w;
    // d1 is declared as Derived, which has no section of its own, and gets "bases" through its
    // parent class. d2 matches directly.
    w.setSectionForClass(s_baseClass, "bases");
    w.setContents(&h, s_holderClass);
    EXPECT_EQ(w.sectionOf(w.indexOf(&d1)), "bases");
    EXPECT_EQ(w.sectionOf(w.indexOf(&d2)), "bases");

    // A section for the derived class does not apply to objects declared as the base.
    GatheringWriter byDerived;
    // The search goes from a class to its parent, not down to derived classes, so d2 falls back to
    // the default section.
    byDerived.setSectionForClass(s_derivedClass, "derived");
    byDerived.setContents(&h, s_holderClass);
    EXPECT_EQ(byDerived.sectionOf(byDerived.indexOf(&d1)), "derived");
    EXPECT_EQ(byDerived.sectionOf(byDerived.indexOf(&d2)), "__data__");

    // One object reached twice is pended once, with the first path's section and class.
    Holder same = {&d1, &d1};
    GatheringWriter once;
    once.setSectionForPointer(&d1, "pinned");
    once.setContents(&same, s_holderClass);
    const int index = once.indexOf(&d1);
    EXPECT_EQ(once.sectionOf(index), "pinned");
    EXPECT_EQ(once.getPendingWrites()[index].m_reachedClass, &s_derivedClass);
    // Counts over the records themselves, because a lookup by address gives one index even if the
    // object had been pended twice.
    int count = 0;
    for (const tqPackfileWriter::PendingWrite& p : once.getPendingWrites())
    {
        count += p.m_object == &d1 ? 1 : 0;
    }
    EXPECT_EQ(count, 1);
}

struct Virtual
{
    virtual ~Virtual() {}
    tqInt32 m_value = 4;
};
tqClassMember s_virtualMembers[] = {{"value", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
                                     tqUint16(offsetof(Virtual, m_value)), nullptr}};
tqClass s_virtualClass("Virtual", nullptr, sizeof(Virtual), nullptr, 1, nullptr, 0, s_virtualMembers, 1,
                       nullptr, nullptr, 0, 0);

// Runs the same object through an empty registry and then through one that knows its virtual
// table.
TEST_F(PackfileWriterTest, ExactClassesAndUnregisteredClasses)
{
    Virtual v;
    tqVtableClassRegistry registry;
    GatheringWriter unknown;
    // With a registry given, the exact class must be found from the object's virtual table. The
    // table is not registered yet, so v is left out with a warning that speaks of a derived class,
    // although v is exactly a Virtual.
    unknown.setContentsWithRegistry(&v, s_virtualClass, &registry, nullptr);
    EXPECT_EQ(unknown.indexOf(&v), tqPackfileWriter::INDEX_NOT_WRITTEN);
    ASSERT_EQ(unknown.getUnregistered().getSize(), 1);
    EXPECT_EQ(unknown.getContentsIndex(), -1);
    ASSERT_EQ(m_errors.m_reports.size(), 1u);
    EXPECT_EQ(m_errors.m_reports[0].kind, tqError::MESSAGE_WARNING);
    EXPECT_EQ(m_errors.m_reports[0].text,
              "Found an un-registered class derived from Virtual. Derived class will not be serialized "
              "unless added to "
              "class registry.\nAll saved pointers to this object will be set to NULL.\nSaved file will not "
              "generate "
              "warnings (or asserts) on load but NULL pointers may cause runtime crashes.");

    // The registry key is the virtual table pointer, read here from the first word of the object.
    registry.registerVtable(*reinterpret_cast<void* const*>(&v), &s_virtualClass);
    // A new writer is needed because the first one already holds v as not written.
    GatheringWriter known;
    known.setContentsWithRegistry(&v, s_virtualClass, &registry, nullptr);
    EXPECT_EQ(known.indexOf(&v), 0);
    EXPECT_EQ(known.getPendingWrites()[0].m_klass, &s_virtualClass);
}

// Two descriptors share the name Leaf but differ in their member. The walk keeps the one it meets
// first, reports the conflict and lets that one stand for both.
TEST_F(PackfileWriterTest, DuplicateDescriptorsStandForTheFirst)
{
    // A second descriptor named Leaf with another signature.
    tqClassMember otherMembers[] = {
        {"other", nullptr, nullptr, M::TYPE_INT16, M::TYPE_VOID, 0, 0, 0, nullptr}};
    tqClass otherLeaf("Leaf", nullptr, 4, nullptr, 0, nullptr, 0, otherMembers, 1, nullptr, nullptr, 0, 0);
    tqFixtureLeaf a = {1}, b = {2};
    // The two offsets match the slots of the pair array below: a at 0 and b one pointer further
    // on.
    tqClassMember members[] = {
        {"first", &s_fixtureLeafClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0, 0, nullptr},
        {"second", &otherLeaf, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0, sizeof(void*), nullptr}};
    tqClass pairClass("Pair", nullptr, 2 * sizeof(void*), nullptr, 0, nullptr, 0, members, 2, nullptr,
                      nullptr, 0, 0);
    const void* pair[2] = {&a, &b};
    GatheringWriter w;
    w.setContents(pair, pairClass);
    // Both addresses give one index, so pointers to either descriptor lead to the same record.
    EXPECT_EQ(w.indexOf(&otherLeaf), w.indexOf(&s_fixtureLeafClass));
    EXPECT_EQ(w.getNumClasses(), 2); // Leaf once, and Pair
    bool reported = false;
    // Searches the reports instead of expecting one at a fixed place, and matches the start of the
    // text so that the details after it may vary.
    for (const tqRecordingError::Report& r : m_errors.m_reports)
    {
        reported = reported || (r.id == 0x2518721C && r.kind == tqError::MESSAGE_ERROR &&
                                r.text.find("Conflicting metadata found for class Leaf.") == 0);
    }
    EXPECT_TRUE(reported);
}

// Acts by writing through the reference it is given: null drops the object and another address
// takes its place. The three addresses are compared or handed on, not owned.
class DroppingListener : public tqPackfileWriter::AddObjectListener
{
public:
    void addObjectCallback(const void*& object, const tqClass*& klass) override
    {
        if (klass == &s_fixtureLeafClass && object == m_drop)
        {
            object = nullptr;
        }
        // Tests the object as the first step left it. After a drop that is null, so a listener
        // whose m_replace is still null would match here and hand on m_replacement.
        if (object == m_replace)
        {
            object = m_replacement;
        }
    }
    const void* m_drop = nullptr;
    const void* m_replace = nullptr;
    const void* m_replacement = nullptr;
};

TEST_F(PackfileWriterTest, ListenersDropAndReplaceObjects)
{
    tqPackfileFixture f;
    tqFixtureLeaf stand = {9};
    DroppingListener listener;
    listener.m_drop = &f.m_leaf;
    listener.m_replace = &f.m_imported;
    listener.m_replacement = &stand;
    GatheringWriter w;
    w.setContents(&f.m_root, s_fixtureRootClass, &listener);
    EXPECT_EQ(w.indexOf(&f.m_leaf), tqPackfileWriter::INDEX_NOT_WRITTEN);
    // The original address still finds a record, and it is the record of the replacement. Pointers
    // to f.m_imported therefore resolve to stand, while m_reachedObject keeps the address that was
    // met first.
    const int index = w.indexOf(&f.m_imported);
    ASSERT_GE(index, 0);
    EXPECT_EQ(w.indexOf(&stand), index);
    EXPECT_EQ(w.getPendingWrites()[index].m_object, &stand);
    EXPECT_EQ(w.getPendingWrites()[index].m_reachedObject, &f.m_imported);
}

struct Link
{
    Link* m_next;
};
// The member table needs the address of the class and the class needs the table, so the class is
// declared before either is defined.
extern tqClass s_linkClass;
tqClassMember s_linkMembers[] = {
    {"next", &s_linkClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0, 0, nullptr}};
tqClass s_linkClass("Link", nullptr, sizeof(Link), nullptr, 0, nullptr, 0, s_linkMembers, 1, nullptr, nullptr,
                    0, 0);

// A walk that called itself for each link would need 50000 nested calls. Link i gets index i, as
// the last link and the dependency of link 100 show, so the class descriptor is not pended in the
// middle of the chain.
TEST_F(PackfileWriterTest, LongChainsDoNotRecurse)
{
    const int n = 50000;
    std::vector<Link> links(n);
    for (int i = 0; i < n; ++i)
    {
        // The vector has its full size before the first address is taken, so the links do not move
        // afterwards.
        links[size_t(i)].m_next = i + 1 < n ? &links[size_t(i) + 1] : nullptr;
    }
    GatheringWriter w;
    w.setContents(&links[0], s_linkClass);
    EXPECT_EQ(w.getNumObjects(), n);
    EXPECT_EQ(w.indexOf(&links[size_t(n) - 1]), n - 1);
    EXPECT_EQ(w.dependenciesOf(&links[100]), (std::vector<int>{101}));
}
} // namespace
