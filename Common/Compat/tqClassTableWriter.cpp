// The header and the frame of the source: includes, namespace, extern lines, enum naming and Classes[].

#include "Common/Compat/tqClassTableWriter.h"

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Common/Compat/tqClassTableText.h"
#include "Common/Serialize/Classes/tqBaseClasses.h"
#include "Common/Serialize/Version/tqVersionUtil.h"

namespace
{
// The current release tag without "Tarqo", dashes and dots: "Tarqo-6.5.0-r1" gives "650r1".
tqCharString versionDigits()
{
    return tqCharString(tqVersionUtil::getCurrentVersion())
        .replace(tqCharString("Tarqo"), tqCharString(""))
        .replace(tqCharString("-"), tqCharString(""))
        .replace(tqCharString("."), tqCharString(""));
}

// Includes, the namespace opening and the three extern lines, shared by header and source.
void writePreamble(tqOstream& out, const char* digits, const char* registryName)
{
    out << "#include <Common/Base/Reflection/tqClass.h>\r\n"
           "#include <Common/Base/Reflection/tqInternalClassMember.h>\r\n"
           "\r\n"
           "#include <Common/Compat/tqTarqoAllClasses.h>\r\n"
           "\r\n";
    out.printf("namespace tqTarqo%sClasses\r\n{\r\n", digits);
    // A const object at namespace scope is local to its file in C++ unless it was declared extern
    // before. This line is therefore what lets other files link to the registry that
    // writeClassesArray defines.
    out.printf("\textern const char VersionString[];\r\n\textern const int ClassVersion;\r\n"
               "\textern const tqStaticClassNameRegistry %s;\r\n",
               registryName);
    out << "\r\n";
}

// True the first time a class name is met in seen.
tqBool firstTime(tqStringMap& seen, const tqClass& klass)
{
    // Classes are compared by name and not by address, so two descriptors with one name count as
    // the same class. Classes without a name all share the empty text.
    const char* name = tqClassTableText::nameOf(klass);
    if (tqClassTableText::contains(seen, name))
    {
        return false;
    }
    seen.insert(name, 1);
    return true;
}

void writeClassesArray(tqOstream& out, const tqClass* const* classes, const char* registryName)
{
    // The list A, B, A gives &AClass, &BClass, TQ_NULL. The closing TQ_NULL also keeps the array
    // from being empty when no class qualifies.
    out << "\tstatic tqClass* const Classes[] =\r\n\t{\r\n";
    tqStringMap seen;
    for (const tqClass* const* c = classes; *c != nullptr; ++c)
    {
        // The flag is tested first, so a class that is left out does not use up its name in seen.
        if (!tqClassTableText::isNotSerializable(**c) && firstTime(seen, **c))
        {
            out.printf("\t\t&%sClass,\r\n", tqClassTableText::nameOf(**c));
        }
    }
    out << "\t\tTQ_NULL\r\n\t};\r\n\r\n";
    out.printf("\tconst tqStaticClassNameRegistry %s(Classes, ClassVersion, VersionString);\r\n",
               registryName);
}

void appendText(tqOstream& out, const tqArray<char>& text)
{
    out.write(text.begin(), text.getSize());
}
} // namespace

tqResult tqClassTableWriter::writeHeader(tqOstream& out, const char* guard, const tqClass* const* classes,
                                         const char* registryName)
{
    // Tested before the first write, so a failed call leaves the stream as it was.
    if (classes == nullptr || registryName == nullptr)
    {
        return TQ_FAILURE;
    }
    const tqCharString digits = versionDigits();
    if (guard != nullptr)
    {
        out.printf("#ifndef %s\r\n#define %s\r\n", guard, guard);
        out << "\r\n";
    }
    writePreamble(out, digits.cString(), registryName);
    tqStringMap seen;
    for (const tqClass* const* c = classes; *c != nullptr; ++c)
    {
        if (!tqClassTableText::isNotSerializable(**c) && firstTime(seen, **c))
        {
            tqClassTableText::writeExternLine(out, **c);
        }
    }
    out.printf("} // namespace tqTarqo%sClasses\r\n", digits.cString());
    if (guard != nullptr)
    {
        out.printf("#endif // %s", guard);
        out << "\r\n";
    }
    return TQ_SUCCESS;
}

tqResult tqClassTableWriter::writeSource(tqOstream& out, const tqClass* const* classes,
                                         const char* includeFile, const char* registryName)
{
    if (classes == nullptr || registryName == nullptr)
    {
        return TQ_FAILURE;
    }
    const tqCharString digits = versionDigits();
    if (includeFile != nullptr)
    {
        out << "#include <" << includeFile << ">\r\n";
    }
    writePreamble(out, digits.cString(), registryName);

    // The context gathers text in buffers because writeClass adds to declarations and definitions
    // in turn, while the file needs all the declarations first. Both enum naming steps must come
    // before the classes, whose member lines ask for the enum names.
    tqClassTableWriter context(classes);
    tqArray<char> enumDeclarations;
    {
        // The block ends the stream's life before its buffer is read below.
        tqOstream lines(enumDeclarations);
        context.nameDeclaredEnums(lines);
    }
    // Must follow nameDeclaredEnums: the first name given to an enum holds, so in the other order
    // a declared enum used by a member would keep its bare name.
    context.nameUndeclaredEnums();
    for (const tqClass* const* c = classes; *c != nullptr; ++c)
    {
        context.writeClass(**c);
    }

    // The extern lines come first because a parent or member field may take the address of a class
    // that is defined further down.
    appendText(out, context.m_declarations);
    out << "\r\n";
    if (!enumDeclarations.isEmpty())
    {
        appendText(out, enumDeclarations);
        out << "\r\n";
    }
    appendText(out, context.m_definitions);
    writeClassesArray(out, classes, registryName);
    out.printf("} // namespace tqTarqo%sClasses\r\n", digits.cString());
    return TQ_SUCCESS;
}

// Counts the list up to its null end; a null list counts as empty. If the Type enum is not found,
// m_typeEnum is null and getTypeItemName answers TYPE_MAX for every code.
tqClassTableWriter::tqClassTableWriter(const tqClass* const* classes)
    : m_typeEnum(tqClassMemberClass.getDeclaredEnumByName("Type")), m_classes(classes), m_numClasses(0)
{
    for (; m_classes != nullptr && m_classes[m_numClasses] != nullptr; ++m_numClasses)
    {
        // Names of classes that are not serializable go in as well; writeClass sorts those out
        // before it asks isListed.
        m_listedNames.insert(tqClassTableText::nameOf(*m_classes[m_numClasses]), 1);
    }
}

tqClassTableWriter::~tqClassTableWriter() {}

void tqClassTableWriter::nameDeclaredEnums(tqOstream& out)
{
    tqStringMap seen;
    for (int c = 0; c < m_numClasses; ++c)
    {
        const tqClass& klass = *m_classes[c];
        if (!firstTime(seen, klass))
        {
            continue;
        }
        for (int i = 0; i < klass.getNumDeclaredEnums(); ++i)
        {
            const tqClassEnum& enumClass = klass.getDeclaredEnum(i);
            tqCharString name;
            // Enum Bar of class Foo becomes FooBar, and its pointer is declared as FooBarEnum. The
            // class prefix keeps equal enum names of different classes apart.
            name.printf("%s%s", tqClassTableText::nameOf(klass), tqClassTableText::text(enumClass.getName()));
            setEnumName(&enumClass, name);
            out.printf("\textern const tqClassEnum* %sEnum;\r\n", name.cString());
        }
    }
}

void tqClassTableWriter::nameUndeclaredEnums()
{
    for (int c = 0; c < m_numClasses; ++c)
    {
        const tqClass& klass = *m_classes[c];
        if (tqClassTableText::isNotSerializable(klass))
        {
            continue;
        }
        for (int i = 0; i < klass.getNumDeclaredMembers(); ++i)
        {
            const tqClassEnum* enumClass = klass.getDeclaredMember(i).getEnumClass();
            // findKey gives a slot below the capacity for a key that is present, so a result at or
            // above it means the enum has no name yet.
            if (enumClass != nullptr && m_enumNames.findKey(tqUlong(enumClass)) >= m_enumNames.getCapacity())
            {
                const tqCharString name(tqClassTableText::text(enumClass->getName()));
                setEnumName(enumClass, name);
                // Marks the name as dealt with, so that writeEnums does not define an enum under
                // it. The key comes from the stored text because the local name ends with this
                // block.
                m_emittedEnums.insert(m_enumNameTexts.back().cString(), 1);
            }
        }
    }
}

tqBool tqClassTableWriter::isListed(const char* className) const
{
    // Goes by name, so a parent reached through another descriptor of a listed class still counts
    // as listed.
    return tqClassTableText::contains(m_listedNames, className);
}

void tqClassTableWriter::setEnumName(const tqClassEnum* enumClass, const tqCharString& name)
{
    // The first name given holds, so that an enum array shared by two classes is emitted once.
    if (m_enumNames.findKey(tqUlong(enumClass)) < m_enumNames.getCapacity())
    {
        return;
    }
    // The size before the push is the index the text will get: 0 for the first enum, 1 for the
    // second. Inserting after pushBack would point one entry too far.
    m_enumNames.insert(tqUlong(enumClass), tqUlong(m_enumNameTexts.getSize()));
    m_enumNameTexts.pushBack(name);
}

const char* tqClassTableWriter::getEnumName(const tqClassEnum* enumClass) const
{
    tqPtrHashMap::ValueType index = 0;
    // The map holds only an index; the text is fetched from m_enumNameTexts, and the pointer
    // returned belongs to this writer or to the enum itself.
    if (m_enumNames.get(tqUlong(enumClass), &index) == TQ_SUCCESS)
    {
        return m_enumNameTexts[int(index)].cString();
    }
    return tqClassTableText::text(enumClass->getName());
}

const char* tqClassTableWriter::getTypeItemName(int type) const
{
    const char* name = nullptr;
    // The result is printed after "tqClassMember::", so it has to be the name of an enumerator and
    // cannot be a number or an empty text.
    if (m_typeEnum != nullptr && m_typeEnum->getNameOfValue(type, &name) == TQ_SUCCESS && name != nullptr)
    {
        return name;
    }
    // Codes beyond the table read as TYPE_MAX, as the member type table treats them.
    return "TYPE_MAX";
}
