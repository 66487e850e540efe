// One class of a table: its enums, member table, defaults and descriptor, after its parent and member
// classes.

#include "Common/Compat/tqClassTableWriter.h"

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Common/Compat/tqClassTableText.h"

using tqClassTableText::nameOf;
using tqClassTableText::text;

namespace
{
void appendText(tqArray<char>& to, const tqArray<char>& text)
{
    // The stream adds to what the array already holds; the definitions of successive classes build
    // up this way.
    tqOstream out(to);
    out.write(text.begin(), text.getSize());
}

// The chain index of a declared member: the ancestors' members come first.
int chainIndexOf(const tqClass& klass, int declaredIndex)
{
    // With 7 members in the chain, 3 of them declared here, declared index 1 gives 7 - 3 + 1 = 5.
    return klass.getNumMembers() - klass.getNumDeclaredMembers() + declaredIndex;
}

tqBool hasDefault(const tqClass& klass, int declaredIndex)
{
    const void* address = nullptr;
    const tqClassMember* member = nullptr;
    // getDefaultAddress counts along the whole chain, hence the conversion. The address and member
    // it fills in are not used; only success matters.
    return klass.getDefaultAddress(chainIndexOf(klass, declaredIndex), address, member) == TQ_SUCCESS;
}
} // namespace

void tqClassTableWriter::writeClass(const tqClass& klass)
{
    const char* name = nameOf(klass);
    if (tqClassTableText::contains(m_writtenClasses, name))
    {
        return;
    }
    // Marked before any recursion, so a class with a member of its own class, or two classes that
    // refer to each other, end here on the second visit.
    m_writtenClasses.insert(name, 1);

    const tqClass* parent = klass.getParent();
    // Such a class gets no extern line and no definition, yet the walk goes on to its parent,
    // which may be listed.
    if (tqClassTableText::isNotSerializable(klass))
    {
        if (parent != nullptr)
        {
            writeClass(*parent);
        }
        return;
    }
    {
        // The stream is closed before the recursion below opens others on the same buffer.
        tqOstream declarations(m_declarations);
        tqClassTableText::writeExternLine(declarations, klass);
    }
    // The walk stops at an unlisted class: its extern line is enough for references to it, and its
    // own parent and member classes are not visited from here.
    if (!isListed(name))
    {
        return;
    }
    if (parent != nullptr)
    {
        // The parent's definitions usually land before this class. If a member of the parent led
        // here, the parent is already marked and its text follows later; the extern lines let
        // either order compile.
        writeClass(*parent);
    }

    // Member classes are written while the member table is built, so the class's own text is kept
    // apart and appended after theirs.
    tqArray<char> classText;
    {
        tqOstream out(classText);
        if (klass.getNumDeclaredEnums() > 0)
        {
            writeEnums(out, klass);
        }
        tqArray<int> defaultIndices;
        if (klass.getNumDeclaredMembers() > 0)
        {
            writeMembers(out, klass, defaultIndices);
            if (!defaultIndices.isEmpty())
            {
                writeDefaults(out, klass, defaultIndices);
            }
        }
        // The descriptor names the defaults object only when writeDefaults was called, so both
        // depend on the same list being filled.
        writeDescriptor(out, klass, !defaultIndices.isEmpty());
    }
    appendText(m_definitions, classText);
}

void tqClassTableWriter::writeEnums(tqOstream& out, const tqClass& klass)
{
    // One loop feeds three texts, which are kept apart so that the output has all the item arrays,
    // then the block whose rows name them, then the pointers into that block.
    tqArray<char> items;
    tqArray<char> block;
    tqArray<char> definitions;
    {
        tqOstream itemsOut(items);
        tqOstream blockOut(block);
        tqOstream definitionsOut(definitions);
        blockOut.printf("\tstatic const tqInternalClassEnum %sEnums[] =\r\n\t{\r\n", nameOf(klass));
        for (int i = 0; i < klass.getNumDeclaredEnums(); ++i)
        {
            const tqClassEnum& enumClass = klass.getDeclaredEnum(i);
            const char* emitted = getEnumName(&enumClass);
            if (tqClassTableText::contains(m_emittedEnums, emitted))
            {
                continue;
            }
            m_emittedEnums.insert(emitted, 1);
            writeEnumItems(itemsOut, enumClass, emitted);
            // The quoted name is the enum's own, while the items array carries the emitted one:
            // enum Bar of class Foo gives {"Bar", FooBarEnumItems, and so on.
            blockOut.printf("\t\t{\"%s\", %sEnumItems, %d, TQ_NULL, %d },\r\n", text(enumClass.getName()),
                            emitted, enumClass.getNumItems(), int(enumClass.m_flags));
            definitionsOut.printf("\textern const tqClassEnum* %sEnum = "
                                  "reinterpret_cast<const tqClassEnum*>(&%sEnums[%d]);\r\n",
                                  emitted, nameOf(klass), i);
        }
        blockOut << "\t};\r\n";
    }
    out.write(items.begin(), items.getSize());
    out.write(block.begin(), block.getSize());
    out.write(definitions.begin(), definitions.getSize());
}

void tqClassTableWriter::writeEnumItems(tqOstream& out, const tqClassEnum& enumClass, const char* emittedName)
{
    // The emitted name must be the one used in the enum's row, which refers to this array.
    out.printf("\tstatic const tqInternalClassEnumItem %sEnumItems[] =\r\n\t{\r\n", text(emittedName));
    for (int i = 0; i < enumClass.getNumItems(); ++i)
    {
        const tqClassEnumItem& item = enumClass.getItem(i);
        out.printf("\t\t{%d, \"%s\"},\r\n", item.getValue(), text(item.getName()));
    }
    out << "\t};\r\n";
}

void tqClassTableWriter::writeMembers(tqOstream& out, const tqClass& klass, tqArray<int>& defaultIndices)
{
    out.printf("\tstatic tqInternalClassMember %sClass_Members[] =\r\n\t{\r\n", nameOf(klass));
    for (int i = 0; i < klass.getNumDeclaredMembers(); ++i)
    {
        // This can write whole member classes, but they go to m_definitions and not to out, so the
        // table being written here is not broken up.
        writeMemberLine(out, klass.getDeclaredMember(i));
        if (hasDefault(klass, i))
        {
            // The indices are declared ones and come out ascending, as writeDefaults expects.
            defaultIndices.pushBack(i);
        }
    }
    out << "\t};\r\n";
}

void tqClassTableWriter::writeMemberLine(tqOstream& out, const tqClassMember& member)
{
    tqCharString classRef("TQ_NULL");
    const tqClass* memberClass = member.getClass();
    if (memberClass != nullptr)
    {
        // A class that is not serializable has no extern line to refer to, so the field stays
        // TQ_NULL. It is still passed to writeClass for the sake of its parent.
        if (!tqClassTableText::isNotSerializable(*memberClass))
        {
            classRef.printf("&%sClass", nameOf(*memberClass));
        }
        writeClass(*memberClass);
    }
    tqCharString enumRef("TQ_NULL");
    if (member.getEnumClass() != nullptr)
    {
        // An enum named FooBar gives FooBarEnum, the pointer that nameDeclaredEnums declared.
        enumRef.printf("%sEnum", getEnumName(member.getEnumClass()));
    }
    out.printf("\t\t{ \"%s\", %s, %s, tqClassMember::%s, tqClassMember::%s, %d, %d, 0, TQ_NULL },\r\n",
               text(member.getName()), classRef.cString(), enumRef.cString(), getTypeItemName(member.m_type),
               getTypeItemName(member.m_subtype), int(member.m_cArraySize), int(member.m_flags));
}

void tqClassTableWriter::writeDescriptor(tqOstream& out, const tqClass& klass, tqBool hasDefaults) const
{
    const char* name = nameOf(klass);
    // Each field starts as TQ_NULL or 0 and names a table only under the condition on which
    // writeClass wrote that table. The two sets of conditions must change together.
    tqCharString parentField("TQ_NULL");
    if (klass.getParent() != nullptr)
    {
        parentField.printf("&%sClass", nameOf(*klass.getParent()));
    }
    tqCharString enumsField("TQ_NULL");
    if (klass.getNumDeclaredEnums() > 0)
    {
        enumsField.printf("reinterpret_cast<const tqClassEnum*>(%sEnums)", name);
    }
    tqCharString membersField("TQ_NULL");
    tqCharString memberCountField("0");
    if (klass.getNumDeclaredMembers() > 0)
    {
        membersField.printf("reinterpret_cast<const tqClassMember*>(%sClass_Members)", name);
        // The count is written as a sizeof expression, so the compiler takes it from the rows of
        // the member table. It needs the array itself, which therefore has to stand above the
        // descriptor in the same file.
        memberCountField.printf("int(sizeof(%sClass_Members)/sizeof(tqInternalClassMember))", name);
    }
    tqCharString defaultsField("TQ_NULL");
    if (hasDefaults)
    {
        defaultsField.printf("&%s_Default", name);
    }
    // The object size is left 0: the release's registry computes it when first used.
    out.printf("\ttqClass %sClass(\r\n"
               "\t\t\"%s\",\r\n" // name
               "\t\t%s,\r\n"     // parent
               "\t\t0,\r\n"      // object size
               "\t\t%s,\r\n"     // implemented interfaces
               "\t\t%d,\r\n"
               "\t\t%s,\r\n" // enums
               "\t\t%d,\r\n"
               "\t\t%s,\r\n" // members
               "\t\t%s,\r\n"
               "\t\t%s\r\n" // defaults
               "\t);\r\n",
               name, name, parentField.cString(), "TQ_NULL", klass.getNumDeclaredInterfaces(),
               enumsField.cString(), klass.getNumDeclaredEnums(), membersField.cString(),
               memberCountField.cString(), defaultsField.cString());
}
