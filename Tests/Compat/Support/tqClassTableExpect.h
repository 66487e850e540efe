/*
 * Checks a generated class table against the parsed list file with gtest expectations. The table
 * check collects the addresses of all listed descriptors, then goes from class to enums, members
 * and default offsets, testing links by address so that a descriptor of another release with the
 * same name does not pass. A recursive rule works out from the data alone which classes are
 * complete enough to be listed. The table check has to run before the registry is prepared and the
 * signature check after it.
 */
#pragma once
// Compares a release table, as built and before its first-use preparation, with the data file it was
// generated from: every descriptor, member, enum, item and default, the list order and which classes
// the list holds.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Serialize/Util/tqStaticClassNameRegistry.h"
#include "tqClassListFile.h"

namespace tqClassTableExpect
{
// The position in this list is the expected numeric type code, so the order matters: "VOID" is 0,
// "POINTER" 20 and "STRUCT" 25. An unknown name gives -1, which matches no position.
inline int typeCode(const std::string& name)
{
    static const char* const names[] = {"VOID",        "BOOL",
                                        "CHAR",        "INT8",
                                        "UINT8",       "INT16",
                                        "UINT16",      "INT32",
                                        "UINT32",      "INT64",
                                        "UINT64",      "REAL",
                                        "VECTOR4",     "QUATERNION",
                                        "MATRIX3",     "ROTATION",
                                        "QSTRANSFORM", "MATRIX4",
                                        "TRANSFORM",   "ZERO",
                                        "POINTER",     "FUNCTIONPOINTER",
                                        "ARRAY",       "INPLACEARRAY",
                                        "ENUM",        "STRUCT",
                                        "SIMPLEARRAY", "HOMOGENEOUSARRAY",
                                        "VARIANT",     "CSTRING",
                                        "ULONG",       "FLAGS"};
    for (int i = 0; i < int(sizeof(names) / sizeof(names[0])); ++i)
    {
        if (name == names[i])
        {
            return i;
        }
    }
    return -1;
}

// Completeness as the data defines it: described, own enums known, parents and classes held by value
// complete, every enum named by a member known.
class Completeness
{
public:
    // Keeps a reference, so the file has to outlive this object.
    explicit Completeness(const tqClassListFile& file) : m_file(file) {}

    bool enumKnown(const std::string& ref) const
    {
        // A member without an enum has nothing that could be unknown.
        if (ref.empty())
        {
            return true;
        }
        // Splits "tqAtom::AtomType" at position 6 into the owner "tqAtom" and the name "AtomType".
        // "::AtomType" has an empty owner and is sought among the free enums. Any other owner must
        // be a class of the file, since the result of find is used directly.
        const std::size_t colons = ref.find("::");
        const std::string owner = ref.substr(0, colons);
        const std::string name = ref.substr(colons + 2);
        const std::vector<tqClassListFile::Enum>& list =
            owner.empty() ? m_file.m_freeEnums : m_file.find(owner)->m_enums;
        for (const tqClassListFile::Enum& e : list)
        {
            if (e.m_name == name)
            {
                return e.m_known;
            }
        }
        return false;
    }

    // Follows parents and by-value members recursively. One incomplete class therefore makes every
    // class that derives from it or holds it by value incomplete too.
    bool complete(const std::string& name, int depth = 0) const
    {
        const tqClassListFile::Class* c = m_file.find(name);
        // The depth limit ends the recursion should classes contain each other in a circle; such
        // classes count as incomplete.
        if (c == nullptr || c->m_nameOnly || depth > 64)
        {
            return false;
        }
        for (const tqClassListFile::Enum& e : c->m_enums)
        {
            if (!e.m_known)
            {
                return false;
            }
        }
        if (!c->m_parent.empty() && !complete(c->m_parent, depth + 1))
        {
            return false;
        }
        for (const tqClassListFile::Member& m : c->m_members)
        {
            // A pointer needs only the name of its class, so neither a POINTER member nor an ARRAY
            // of POINTER depends on the target being complete. An ARRAY of STRUCT does.
            const bool byValue = !m.m_class.empty() && m.m_type != "POINTER" && m.m_subtype != "POINTER";
            // The enum is checked for pointer members as well, as that condition stands outside
            // byValue.
            if ((byValue && !complete(m.m_class, depth + 1)) || !enumKnown(m.m_enum))
            {
                return false;
            }
        }
        return true;
    }

private:
    const tqClassListFile& m_file;
};

// A failed ASSERT leaves only this function; the caller carries on with its remaining checks.
inline void expectEnum(const tqClassEnum* record, const tqClassListFile::Enum& data, const std::string& where)
{
    ASSERT_NE(record, nullptr) << where;
    EXPECT_STREQ(record->getName(), data.m_name.c_str()) << where;
    // Has to hold before the loop, which indexes both item lists with the same i.
    ASSERT_EQ(record->getNumItems(), int(data.m_items.size())) << where;
    for (int i = 0; i < record->getNumItems(); ++i)
    {
        EXPECT_EQ(record->getItem(i).getValue(), data.m_items[i].m_value) << where << " item " << i;
        EXPECT_STREQ(record->getItem(i).getName(), data.m_items[i].m_name.c_str()) << where << " item " << i;
    }
    EXPECT_EQ(record->m_attributes, nullptr) << where;
    EXPECT_EQ(record->m_flags, 0u) << where;
}

// Splits the reference as enumKnown does, but returns the enum itself, or null if the owner has
// none of that name. The pointer leads into the file's vectors.
inline const tqClassListFile::Enum* findDataEnum(const tqClassListFile& file, const std::string& ref)
{
    const std::size_t colons = ref.find("::");
    const std::string owner = ref.substr(0, colons);
    const std::vector<tqClassListFile::Enum>& list =
        owner.empty() ? file.m_freeEnums : file.find(owner)->m_enums;
    for (const tqClassListFile::Enum& e : list)
    {
        if (e.m_name == ref.substr(colons + 2))
        {
            return &e;
        }
    }
    return nullptr;
}

// The set holds the addresses of all descriptors in the release's list; where names the place in
// failure messages.
inline void expectMember(const tqClassMember& m, const tqClassListFile::Member& data,
                         const tqClassListFile& file, const std::set<const tqClass*>& listed,
                         const std::string& where)
{
    EXPECT_STREQ(m.getName(), data.m_name.c_str()) << where;
    EXPECT_EQ(int(m.m_type), typeCode(data.m_type)) << where;
    EXPECT_EQ(int(m.m_subtype), typeCode(data.m_subtype)) << where;
    EXPECT_EQ(int(m.m_cArraySize), data.m_arraySize) << where;
    EXPECT_EQ(int(m.m_flags), data.m_flags) << where;
    EXPECT_EQ(m.m_offset, 0) << where;
    EXPECT_EQ(m.m_attributes, nullptr) << where;
    if (data.m_class.empty())
    {
        EXPECT_EQ(m.m_class, nullptr) << where;
    }
    else
    {
        ASSERT_NE(m.m_class, nullptr) << where;
        EXPECT_STREQ(m.m_class->getName(), data.m_class.c_str()) << where;
        // A complete class must be the listed descriptor itself. An incomplete one is represented
        // by a descriptor outside the list that carries a name but no parent and no members.
        if (Completeness(file).complete(data.m_class))
        {
            EXPECT_EQ(listed.count(m.m_class), 1u) << where << ": the release's own listed descriptor";
        }
        else
        {
            EXPECT_EQ(listed.count(m.m_class), 0u) << where << ": a name-only descriptor";
            EXPECT_EQ(m.m_class->getParent(), nullptr) << where;
            EXPECT_EQ(m.m_class->getNumDeclaredMembers(), 0) << where;
        }
    }
    if (data.m_enum.empty())
    {
        EXPECT_EQ(m.m_enum, nullptr) << where;
    }
    else
    {
        // The enum found in the data is dereferenced at once, so a member's reference has to name
        // an enum that the file contains.
        expectEnum(m.m_enum, *findDataEnum(file, data.m_enum), where + " enum");
    }
}

// Offsets of the defaults block: -1 exactly for the members without a default, others inside the block
// after the offset table. The bytes themselves are checked against hand-made values by the tests.
inline void expectDefaultOffsets(const tqClass& d, const tqClassListFile::Class& c, const std::string& where)
{
    bool any = false;
    for (const tqClassListFile::Member& m : c.m_members)
    {
        any = any || !m.m_default.empty();
    }
    // A class in which no member has a default carries no block at all, rather than a table filled
    // with -1.
    if (!any)
    {
        EXPECT_EQ(d.getDefaults(), nullptr) << where;
        return;
    }
    ASSERT_NE(d.getDefaults(), nullptr) << where;
    const char* block = static_cast<const char*>(d.getDefaults());
    for (std::size_t i = 0; i < c.m_members.size(); ++i)
    {
        std::int32_t offset;
        // The table holds one 4-byte offset per declared member, in member order. Copying the
        // bytes avoids reading an int through a char pointer that may not be aligned.
        std::memcpy(&offset, block + 4 * i, 4);
        if (c.m_members[i].m_default.empty())
        {
            EXPECT_EQ(offset, -1) << where << " member " << c.m_members[i].m_name;
        }
        else
        {
            // Offsets count from the start of the block, so the values begin behind the table:
            // with three members it fills bytes 0 to 11 and no default may lie below 12.
            EXPECT_GE(offset, int(4 * c.m_members.size())) << where << " member " << c.m_members[i].m_name;
        }
    }
}

// Looks up the data by the descriptor's own name, so a listed class that the file does not know
// fails here at once.
inline void expectClass(const tqClass& d, const tqClassListFile& file, const std::set<const tqClass*>& listed)
{
    const std::string where = file.m_tag + " " + d.getName();
    const tqClassListFile::Class* c = file.find(d.getName());
    ASSERT_NE(c, nullptr) << where;
    if (c->m_parent.empty())
    {
        EXPECT_EQ(d.getParent(), nullptr) << where;
    }
    else
    {
        ASSERT_NE(d.getParent(), nullptr) << where;
        EXPECT_STREQ(d.getParent()->getName(), c->m_parent.c_str()) << where;
        // Comparing the name alone would accept an equally named parent from another release's
        // table.
        EXPECT_EQ(listed.count(d.getParent()), 1u) << where << ": parent of the same release";
    }
    // The list file gives no object sizes, so the record still holds 0 at this stage, as the
    // member offsets do.
    EXPECT_EQ(d.getObjectSize(), 0) << where;
    EXPECT_EQ(d.getNumDeclaredInterfaces(), c->m_interfaces) << where;
    EXPECT_EQ(d.getDescribedVersion(), c->m_describedVersion) << where;
    EXPECT_EQ(d.getAttributes(), nullptr) << where;
    EXPECT_EQ(d.getFlags(), 0u) << where;
    ASSERT_EQ(d.getNumDeclaredEnums(), int(c->m_enums.size())) << where;
    for (int i = 0; i < d.getNumDeclaredEnums(); ++i)
    {
        expectEnum(&d.getDeclaredEnum(i), c->m_enums[i], where + " enum " + std::to_string(i));
    }
    // Counts only the members the class declares itself, as the file does; inherited ones are
    // checked with the parent.
    ASSERT_EQ(d.getNumDeclaredMembers(), int(c->m_members.size())) << where;
    for (int i = 0; i < d.getNumDeclaredMembers(); ++i)
    {
        expectMember(d.getDeclaredMember(i), c->m_members[i], file, listed,
                     where + "::" + c->m_members[i].m_name);
    }
    expectDefaultOffsets(d, *c, where);
}

// The whole table against its file; the registry must not have been prepared yet.
inline void expectTableMatchesList(const tqStaticClassNameRegistry& registry, const tqClassListFile& file)
{
    // Ends the whole comparison if it fails, since the zero sizes and offsets expected further
    // down hold only for records as built.
    ASSERT_FALSE(registry.isReady()) << file.m_tag << ": compare the records as built";
    EXPECT_STREQ(registry.getName(), file.m_tag.c_str());
    EXPECT_EQ(registry.m_classVersion, file.m_classVersion) << file.m_tag;
    std::vector<const tqClass*> list;
    // The list ends with a null pointer; there is no separate count.
    for (const tqClass* const* c = registry.m_classes; *c != nullptr; ++c)
    {
        list.push_back(*c);
    }
    // Filled completely before any class is checked, because a parent or member class may stand
    // later in the list than the class that refers to it.
    const std::set<const tqClass*> listed(list.begin(), list.end());
    std::set<std::string> names;
    for (const tqClass* d : list)
    {
        // The insertion reports false for a name already present, which is how a duplicate is
        // noticed.
        EXPECT_TRUE(names.insert(d->getName()).second) << file.m_tag << " lists " << d->getName() << " twice";
        expectClass(*d, file, listed);
    }
    Completeness completeness(file);
    for (const tqClassListFile::Class& c : file.m_classes)
    {
        // Works in both directions: a complete class missing from the table fails, and so does an
        // incomplete one that is listed.
        EXPECT_EQ(names.count(c.m_name), completeness.complete(c.m_name) ? 1u : 0u)
            << file.m_tag << " " << c.m_name << ": listed exactly when described completely";
    }
    // Byte order of "<name>Class" (std::string compares as unsigned char); the first generation leads
    // with tqWorldObject.
    std::size_t first = 0;
    // Takes the leading class out of the order check. With first = 1 the loop starts at i = 2 and
    // compares positions 1 and 2; otherwise it starts with positions 0 and 1.
    if (file.m_classVersion == 1 && !list.empty() && std::strcmp(list[0]->getName(), "tqWorldObject") == 0)
    {
        first = 1;
    }
    for (std::size_t i = first + 1; i < list.size(); ++i)
    {
        // The suffix changes the order where one name begins another: "tqABClass" sorts before
        // "tqAClass" because 'B' is less than 'C', although "tqA" alone would come before "tqAB".
        EXPECT_LT(std::string(list[i - 1]->getName()) + "Class", std::string(list[i]->getName()) + "Class")
            << file.m_tag << " position " << i;
    }
}

// Quoted signatures are taken after the preparation, as the update steps take them.
inline void expectQuotedSignatures(const tqStaticClassNameRegistry& registry, const tqClassListFile& file)
{
    for (const tqClassListFile::Class& c : file.m_classes)
    {
        // Classes without a quoted signature are passed over, as the file holds no value to
        // compare with.
        if (c.m_hasSignature)
        {
            // Found by name through the registry, so a class with a quoted signature must also be
            // one the registry can return; a null result ends the check for the remaining classes.
            const tqClass* d = registry.getClassByName(c.m_name.c_str());
            ASSERT_NE(d, nullptr) << file.m_tag << " " << c.m_name;
            EXPECT_EQ(d->getSignature(), c.m_signature) << file.m_tag << " " << c.m_name;
        }
    }
}
} // namespace tqClassTableExpect
