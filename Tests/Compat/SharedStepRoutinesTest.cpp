/*
 * Exercises the shared helpers of the version steps: renaming class names held in named variants,
 * flattening chained rename tables, walking two arrays in step, testing ancestry by name and
 * reading enum items by name. The fixture registers descriptors whose member offsets point into
 * plain structs of the test, so the helpers reach those structs through reflection alone. Its
 * tracker records each added allocation and forwards it to the mini file. Most tests run a table
 * of cases, resetting the shared or output state before each call so that one case cannot colour
 * the next.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Compat/Support/tqMiniReleases.h"

// The routines that the older steps share, over descriptors laid out like C++ structs of the test.

namespace
{
typedef tqClassMember M;
typedef tqVersionRegistry::RenameEntry Rename;
typedef tqVersionRegistry::StepTable Table;

// Laid out freely: the helpers find the fields through the offsets the fixture registers with
// offsetof, so a field added here needs no change elsewhere unless a descriptor should show it.
struct NamedVariant
{
    char* m_name;
    char* m_className;
    tqVariant m_variant;
};

// Only the offset of m_entries is registered, as a TYPE_SIMPLEARRAY member. The count has no
// member of its own, so it has to stay directly behind the pointer.
struct Container
{
    NamedVariant* m_entries;
    tqInt32 m_count;
};

// Keeps the blocks handed to the tracker and passes them on to the file, which frees them.
class AllocationTracker : public tqObjectUpdateTracker
{
public:
    explicit AllocationTracker(tqMiniFile& file) : m_file(file) {}
    void addAllocation(void* block) override
    {
        m_allocations.push_back(block);
        // Forwarding is what gives the block an owner. The vector above only remembers addresses
        // for comparison and frees nothing.
        m_file.m_tracker->addAllocation(block);
    }
    void addChunk(void* address, tqInt32 size, tqInt32 memoryClass) override
    {
        m_file.m_tracker->addChunk(address, size, memoryClass);
    }
    void objectPointedBy(void* newObject, void* location) override
    {
        m_file.m_tracker->objectPointedBy(newObject, location);
    }
    void replaceObject(void* oldObject, void* newObject, const tqClass* newClass) override
    {
        m_file.m_tracker->replaceObject(oldObject, newObject, newClass);
    }
    void addFinish(void* object, const char* className) override
    {
        m_file.m_tracker->addFinish(object, className);
    }
    void removeFinish(void* object) override { m_file.m_tracker->removeFinish(object); }

    // Held by reference, so the file has to outlive the tracker.
    tqMiniFile& m_file;
    std::vector<void*> m_allocations;
};

class SharedStepRoutinesTest : public ::testing::Test
{
protected:
    // m_tracker binds to m_file, which works because m_file is declared before it; members are
    // built in order of declaration, whatever the initializer list says.
    SharedStepRoutinesTest() : m_tracker(m_file)
    {
        m_entryClass = m_set.addClass("tqRootLevelContainerNamedVariant", nullptr, sizeof(NamedVariant));
        m_set.addMember(m_entryClass, "name", M::TYPE_CSTRING, M::TYPE_VOID, nullptr, nullptr, 0, 0,
                        offsetof(NamedVariant, m_name));
        m_set.addMember(m_entryClass, "className", M::TYPE_CSTRING, M::TYPE_VOID, nullptr, nullptr, 0, 0,
                        offsetof(NamedVariant, m_className));
        m_set.addMember(m_entryClass, "variant", M::TYPE_VARIANT, M::TYPE_VOID, nullptr, nullptr, 0, 0,
                        offsetof(NamedVariant, m_variant));
        m_containerClass = m_set.addClass("tqRootLevelContainer", nullptr, sizeof(Container));
        m_set.addMember(m_containerClass, "namedVariants", M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, m_entryClass,
                        nullptr, 0, 0, offsetof(Container, m_entries));
        // Adds no members and keeps the size of its parent, so an object of this class differs
        // from a plain container in its descriptor alone.
        m_derivedContainerClass = m_set.addClass("tqDerivedContainer", m_containerClass, sizeof(Container));
    }

    // Declared first so that it is built before the file, the tracker and the class set, and
    // destroyed after them.
    tqSerializeTestSystem m_system;
    tqMiniFile m_file;
    AllocationTracker m_tracker;
    tqTestClassSet m_set;
    tqClass* m_entryClass;
    tqClass* m_containerClass;
    tqClass* m_derivedContainerClass;
};

// Building a std::string from a null pointer is undefined, so null gets a printable text that the
// expected values can name too.
std::string text(const char* s)
{
    return s != nullptr ? s : "(null)";
}

// Lets a literal sit in a char* field. The characters must not be written to, so a rename has to
// replace the pointer and leave the old text as it is.
char* name(const char* s)
{
    return const_cast<char*>(s);
}
} // namespace

TEST_F(SharedStepRoutinesTest, NamedVariantsTakeTheFirstMatchingNewNameAsACopyOwnedByTheFile)
{
    // "tqA" is listed twice. The first match counts, so an entry named "tqA" becomes "tqB" and not
    // "tqZ". The pair of nulls ends the list.
    const Rename renames[] = {{"tqA", "tqB"}, {"tqC", "tqD"}, {"tqA", "tqZ"}, {nullptr, nullptr}};
    const Rename noRenames[] = {{nullptr, nullptr}};
    struct Case
    {
        const char* m_what;
        const Rename* m_renames;
        std::vector<std::string> m_entries; // class names after, for "tqA", "tqC", "tqE", null
        std::string m_loose;                // the loose entry's class name after ("tqC" before)
        std::string m_inDerived;            // an entry of a class derived from the container ("tqA")
    };
    const Case cases[] = {
        {"renamed", renames, {"tqB", "tqD", "tqE", "(null)"}, "tqD", "tqA"},
        {"empty list", noRenames, {"tqA", "tqC", "tqE", "(null)"}, "tqC", "tqA"},
        {"null list", nullptr, {"tqA", "tqC", "tqE", "(null)"}, "tqC", "tqA"},
    };
    for (const Case& c : cases)
    {
        const char* const before[] = {"tqA", "tqC", "tqE", nullptr};
        // Built anew for each case, since a rename changes the class name pointers in place.
        NamedVariant entries[4] = {};
        for (int i = 0; i < 4; ++i)
        {
            entries[i].m_className = name(before[i]);
        }
        Container container = {entries, 4};
        NamedVariant loose = {nullptr, name("tqC"), tqVariant()};
        NamedVariant derivedEntry = {nullptr, name("tqA"), tqVariant()};
        Container derived = {&derivedEntry, 1};
        tqArray<tqVariant> objects;
        objects.pushBack(tqVariant(&container, m_containerClass));
        // An entry handed over directly, outside any container, is renamed as well.
        objects.pushBack(tqVariant(&loose, m_entryClass));
        objects.pushBack(tqVariant(&derived, m_derivedContainerClass));
        // A variant with neither object nor class has to be passed over without being followed.
        objects.pushBack(tqVariant(nullptr, nullptr));
        // The tracker is shared by the cases, so blocks noted for an earlier case would spoil the
        // comparison below.
        m_tracker.m_allocations.clear();

        tqVersionUtil::renameVariantClassNames(objects, c.m_renames, m_tracker);

        std::vector<std::string> after;
        std::vector<void*> renamed;
        for (int i = 0; i < 4; ++i)
        {
            after.push_back(text(entries[i].m_className));
            // Compares pointers, not text: an entry that was left alone still holds the very
            // literal it was given, while a renamed one holds a new block.
            if (entries[i].m_className != before[i])
            {
                renamed.push_back(entries[i].m_className);
            }
        }
        // Appended after the container's entries because the objects are listed in that order and
        // the comparison with the tracker is ordered. The "renamed" case thus expects three
        // blocks: for the entries "tqB" and "tqD", then "tqD" for the loose entry.
        if (loose.m_className != before[1])
        {
            renamed.push_back(loose.m_className);
        }
        EXPECT_EQ(after, c.m_entries) << c.m_what;
        EXPECT_EQ(text(loose.m_className), c.m_loose) << c.m_what;
        EXPECT_EQ(text(derivedEntry.m_className), c.m_inDerived)
            << c.m_what << ": only the class of that name";
        EXPECT_EQ(m_tracker.m_allocations, renamed) << c.m_what << ": every new name is a block of its own";
        // The new names must be copies. A pointer into the rename table itself would hand the file
        // a literal to free.
        for (void* p : renamed)
        {
            EXPECT_NE(p, static_cast<const void*>(renames[0].m_newName));
            EXPECT_NE(p, static_cast<const void*>(renames[1].m_newName));
        }
        EXPECT_STREQ(before[0], "tqA") << "the old text is not touched";
    }
}

TEST_F(SharedStepRoutinesTest, AnEntryWithoutAClassNameMemberIsLeftAlone)
{
    // Shares its name with the fixture's entry class but lacks the "className" member. The variant
    // carries this descriptor directly, so the fixture's class plays no part.
    tqClass* bare = m_set.addClass("tqRootLevelContainerNamedVariant", nullptr, sizeof(NamedVariant));
    m_set.addMember(bare, "name", M::TYPE_CSTRING, M::TYPE_VOID, nullptr, nullptr, 0, 0,
                    offsetof(NamedVariant, m_name));
    // Both fields hold "tqA", a name the list does rename, so a write to either field would show
    // up.
    NamedVariant entry = {name("tqA"), name("tqA"), tqVariant()};
    const Rename renames[] = {{"tqA", "tqB"}, {nullptr, nullptr}};
    tqVersionUtil::renameVariantClassName(tqVariant(&entry, bare), renames, m_tracker);
    EXPECT_STREQ(entry.m_name, "tqA");
    EXPECT_STREQ(entry.m_className, "tqA");
    EXPECT_TRUE(m_tracker.m_allocations.empty());
}

TEST_F(SharedStepRoutinesTest, RenameMapsOverAChainOfTables)
{
    // Within one table the later pair wins here, unlike in the variant renames above: "tqA" maps
    // to "tqB" and then to "tqX".
    const Rename first[] = {{"tqA", "tqB"}, {"tqC", "tqD"}, {"tqA", "tqX"}, {nullptr, nullptr}};
    const Rename second[] = {{"tqC", "tqY"}, {"tqE", "tqF"}, {nullptr, nullptr}};
    Table last = {second, nullptr, nullptr, nullptr};
    // Has no renames of its own but still links to the last table, so the walk must go on past a
    // null list.
    Table middle = {nullptr, nullptr, nullptr, &last};
    // From here the walk runs first, middle, last. "tqC" gets "tqD" from the first table and "tqY"
    // from the last, and "tqY" stays.
    Table head = {first, nullptr, nullptr, &middle};
    struct Case
    {
        const Table* m_table;
        std::map<std::string, std::string> m_expected;
    };
    const Case cases[] = {
        {&head, {{"tqA", "tqX"}, {"tqC", "tqY"}, {"tqE", "tqF"}}}, // later renames overwrite
        {&last, {{"tqC", "tqY"}, {"tqE", "tqF"}}},
        {&middle, {{"tqC", "tqY"}, {"tqE", "tqF"}}}, // a table without renames adds none
        {nullptr, {}},
    };
    for (const Case& c : cases)
    {
        tqStringMap map;
        // Must be gone afterwards: the whole map is compared, so a leftover key would fail every
        // case, the one with a null table included.
        map.insert("tqStale", 1);
        tqStringMap& built = tqVersionUtil::buildRenameMap(map, c.m_table);
        EXPECT_EQ(&built, &map);
        std::map<std::string, std::string> got;
        for (tqStringMap::Iterator it = map.getIterator(); map.isValid(it); it = map.getNext(it))
        {
            // The map stores plain integers; here each value is the address of the new name's
            // text.
            got[map.getKey(it)] = reinterpret_cast<const char*>(map.getValue(it));
        }
        EXPECT_EQ(got, c.m_expected);
    }
}

namespace
{
// One call of the callback as it was seen, copied out because the variants are only passed to it
// by reference.
struct Visit
{
    const void* m_old;
    const tqClass* m_oldClass;
    const void* m_new;
    const tqClass* m_newClass;
};

// Returns ten times the number of calls so far, which tells the last result from a sum: three
// calls return 10, 20 and 30, and the walk must yield 30, not 60. The user pointer has to be a
// vector of Visit.
int recordVisit(tqVariant& oldElement, tqVariant& newElement, void* user)
{
    std::vector<Visit>& visits = *static_cast<std::vector<Visit>*>(user);
    visits.push_back({oldElement.m_object, oldElement.m_class, newElement.m_object, newElement.m_class});
    return int(visits.size()) * 10;
}

// The old and new owners use different array kinds on purpose, so the walk has to read pointer and
// count through each member's own type.
struct ArrayHolder
{
    tqArray<char> m_array;
};
struct SimpleArrayHolder
{
    void* m_data;
    tqInt32 m_count;
};
} // namespace

TEST_F(SharedStepRoutinesTest, ElementPairsAreAddressedByEachArraysOwnElementSize)
{
    // The element sizes differ, 8 against 24 bytes, so stepping both arrays by one size would give
    // wrong addresses from the second element on.
    tqClass* oldElement = m_set.addClass("tqOldElement", nullptr, 8);
    tqClass* newElement = m_set.addClass("tqNewElement", nullptr, 24);
    tqClass* oldOwner = m_set.addClass("tqOldOwner", nullptr, sizeof(ArrayHolder));
    m_set.addMember(oldOwner, "items", M::TYPE_ARRAY, M::TYPE_STRUCT, oldElement, nullptr, 0, 0, 0);
    tqClass* newOwner = m_set.addClass("tqNewOwner", nullptr, sizeof(SimpleArrayHolder));
    m_set.addMember(newOwner, "items", M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, newElement, nullptr, 0, 0, 0);

    struct Case
    {
        int m_oldCount;
        int m_newCount;
        int m_visits;
        int m_result;
    };
    const Case cases[] = {
        {3, 3, 3, 30},
        {0, 3, 0, 0},  // an empty old array calls nothing
        {3, 2, 2, 20}, // a shorter new array ends the walk at its end
        {1, 1, 1, 10},
    };
    for (const Case& c : cases)
    {
        // Room for three elements in every case, whatever count the array reports, so the
        // addresses compared stay inside the storage.
        std::vector<char> oldStorage(8 * 3);
        std::vector<char> newStorage(24 * 3);
        ArrayHolder oldObject;
        // The array borrows the vector's memory and must not free it; the vector remains the
        // owner.
        oldObject.m_array.setDataUserFree(oldStorage.data(), c.m_oldCount, 3);
        SimpleArrayHolder newObject = {newStorage.data(), c.m_newCount};
        std::vector<Visit> visits;
        const int result = tqVersionUtil::forEachElementPair(tqMemberAccess(&oldObject, *oldOwner, "items"),
                                                             tqMemberAccess(&newObject, *newOwner, "items"),
                                                             &recordVisit, &visits);
        EXPECT_EQ(result, c.m_result) << c.m_oldCount << " " << c.m_newCount;
        // Stops the test on a wrong count, as the loop below indexes the visits by the expected
        // number.
        ASSERT_EQ(int(visits.size()), c.m_visits);
        for (int i = 0; i < c.m_visits; ++i)
        {
            // For i = 2 the old element lies at byte 16 and the new one at byte 48.
            EXPECT_EQ(visits[i].m_old, oldStorage.data() + 8 * i);
            EXPECT_EQ(visits[i].m_new, newStorage.data() + 24 * i);
            EXPECT_EQ(visits[i].m_oldClass, oldElement);
            EXPECT_EQ(visits[i].m_newClass, newElement);
        }
    }
}

TEST_F(SharedStepRoutinesTest, AncestryByName)
{
    tqClass* base = m_set.addClass("tqbNode");
    tqClass* middle = m_set.addClass("tqbModifier", base);
    tqClass* leaf = m_set.addClass("tqbTimerModifier", middle);
    // Begins with "tqbNode" but has no parent, so a comparison by prefix would wrongly call it
    // derived.
    tqClass* other = m_set.addClass("tqbNodeX");
    struct Case
    {
        const tqClass* m_class;
        const char* m_name;
        bool m_derived;
    };
    const Case cases[] = {
        {leaf, "tqbTimerModifier", true}, // the class itself
        {leaf, "tqbModifier", true},      {leaf, "tqbNode", true},  {middle, "tqbTimerModifier", false},
        {other, "tqbNode", false},        {leaf, "tqbnode", false}, {nullptr, "tqbNode", false},
        {leaf, nullptr, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(bool(tqVersionUtil::isDerivedFrom(c.m_class, c.m_name)), c.m_derived)
            << (c.m_class != nullptr ? c.m_class->getName() : "null") << " " << text(c.m_name);
    }
}

TEST_F(SharedStepRoutinesTest, TypeEnumValuesAndANameTheEnumLacks)
{
    tqClass* atom = m_set.addClass("tqAtom", nullptr, 4);
    const tqClassEnum* types =
        m_set.addEnum(atom, "AtomType", {{0, "TYPE_BRIDGE"}, {7, "TYPE_SET_LOCAL_TRANSFORMS"}});
    // The enum's values come from the descriptor while the member is stored as a 16-bit integer,
    // hence the subtype.
    m_set.addMember(atom, "type", M::TYPE_ENUM, M::TYPE_INT16, nullptr, types, 0, 0, 0);
    tqClass* plain = m_set.addClass("tqPlain", nullptr, 4);
    m_set.addMember(plain, "type", M::TYPE_INT32, M::TYPE_VOID, nullptr, nullptr, 0, 0, 0);
    tqClass* none = m_set.addClass("tqNone", nullptr, 4);
    // All zero, so the stored type is 0. Asking for "TYPE_SET_LOCAL_TRANSFORMS" must still give 7:
    // the value comes from the enum's definition, not from the object.
    char object[4] = {};
    struct Case
    {
        const tqClass* m_class;
        const char* m_item;
        tqResult m_result;
        int m_value; // -5 where the value must be untouched
    };
    const Case cases[] = {
        {atom, "TYPE_SET_LOCAL_TRANSFORMS", TQ_SUCCESS, 7},
        {atom, "type_set_local_transforms", TQ_SUCCESS, 7}, // names compare without regard to case
        {atom, "TYPE_BRIDGE", TQ_SUCCESS, 0},
        {atom, "TYPE_PULLEY", TQ_FAILURE, -5}, // not an item of the enum
        {atom, nullptr, TQ_FAILURE, -5},
        {plain, "TYPE_BRIDGE", TQ_FAILURE, -5}, // the member has no enum
        {none, "TYPE_BRIDGE", TQ_FAILURE, -5},  // no member "type"
    };
    for (const Case& c : cases)
    {
        // No item has the value -5, so finding it afterwards proves that a failed lookup wrote
        // nothing.
        int value = -5;
        EXPECT_EQ(tqVersionUtil::getTypeEnumValue(tqVariant(object, c.m_class), c.m_item, value), c.m_result)
            << c.m_class->getName() << " " << text(c.m_item);
        EXPECT_EQ(value, c.m_value) << c.m_class->getName() << " " << text(c.m_item);
    }
}
