#pragma once
// Writes the C++ source form of a class table from live class descriptors: a header that declares the
// classes, and a source file that defines their member tables, enums, default values and descriptors
// and a static class-name registry over them. A development tool kept beside the version conversion;
// the program itself never calls it.
//
// The text is fixed byte for byte: lines end in CR LF, indentation is by tabs, and the namespace always
// carries the digits of the current release tag. Classes[] follows the order of the caller's list (pass
// a sorted list to get a sorted table). Enums that members use but no listed class declares are only
// referred to by their own name; their definitions must come from elsewhere. VersionString and
// ClassVersion are declared, never defined: the file that includes the output defines them.
//
// Each class name is written once per call, whether it stands twice in the list or is met again as a
// parent or member class. A class with FLAGS_NOT_SERIALIZABLE is left out altogether (its parent is
// still written); a class met as parent or member class but not listed is declared, not defined.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"

class tqClass;
class tqClassEnum;
class tqOstream;
class tqTypedUnion;

class tqClassTableWriter
{
public:
    // TQ_FAILURE, writing nothing, when classes (null-terminated) or registryName is null. guard may be
    // null for a header without include guard.
    static tqResult writeHeader(tqOstream& out, const char* guard, const tqClass* const* classes,
                                const char* registryName);
    // TQ_FAILURE, writing nothing, when classes or registryName is null. includeFile may be null.
    static tqResult writeSource(tqOstream& out, const tqClass* const* classes, const char* includeFile,
                                const char* registryName);

    // The context of one source: the caller's null-terminated list, which must outlive it.
    explicit tqClassTableWriter(const tqClass* const* classes);
    ~tqClassTableWriter();
    tqClassTableWriter(const tqClassTableWriter&) = delete;
    tqClassTableWriter& operator=(const tqClassTableWriter&) = delete;

    // Appends the class's extern line to the declarations and, for a listed class, its parent, its
    // member classes and then its own definitions to the definitions.
    void writeClass(const tqClass& klass);

    static void writeEnumItems(tqOstream& out, const tqClassEnum& enumClass, const char* emittedName);
    // defaultIndices: the declared indices of the members that have a default, ascending.
    static void writeDefaults(tqOstream& out, const tqClass& klass, const tqArray<int>& defaultIndices);
    // The C++ initialiser of a default value, or nothing for a type without one (pointers, strings,
    // arrays, structs). Enum and flags values are written in their storage type.
    static void formatDefaultValue(tqOstream& out, const tqClassMember& member, const tqTypedUnion& value);

private:
    // Source steps that precede the classes: every enum of a listed class is named class name + enum
    // name, and its extern line goes to out; enums that only members use keep their own name.
    void nameDeclaredEnums(tqOstream& out);
    void nameUndeclaredEnums();

    void writeEnums(tqOstream& out, const tqClass& klass);
    void writeMembers(tqOstream& out, const tqClass& klass, tqArray<int>& defaultIndices);
    void writeDescriptor(tqOstream& out, const tqClass& klass, tqBool hasDefaults) const;
    void writeMemberLine(tqOstream& out, const tqClassMember& member);

    tqBool isListed(const char* className) const;
    void setEnumName(const tqClassEnum* enumClass, const tqCharString& name);
    // The name under which an enum is emitted; its own name when it was never given one.
    const char* getEnumName(const tqClassEnum* enumClass) const;
    const char* getTypeItemName(int type) const;

    const tqClassEnum* m_typeEnum; // tqClassMember::Type, for type and subtype item names
    const tqClass* const* m_classes;
    int m_numClasses;
    tqStringMap m_listedNames;

    tqArray<char> m_declarations;
    tqArray<char> m_definitions;

    // Enum pointer to an index into m_enumNameTexts. The texts are never changed once added, so their
    // bytes stay put when the array grows and may key m_emittedEnums.
    tqPtrHashMap m_enumNames;
    tqArray<tqCharString> m_enumNameTexts;
    tqStringMap m_emittedEnums;
    tqStringMap m_writtenClasses; // keyed by the descriptors' own name texts
};
