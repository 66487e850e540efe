#pragma once
// Describes the memory layout of one reflected class: name, parent, size, the enums and members it
// declares, defaults, attributes, flags and the version of the description. Descriptors are static data
// of a class table; they own nothing, and the constructor only stores its arguments, so a table of them
// is constant-initialised and may name parents and member classes defined further down.
//
// Members and enums of a class and its ancestors form one index space: the root's declared members take
// the first indices, this class's declared members the last.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"

class tqCustomAttributes;
class tqStreamWriter;
class tqTypedUnion;
class tqVariant;

class tqClass
{
public:
    enum SignatureFlags
    {
        SIGNATURE_LOCAL = 1 // this class only, without its ancestors
    };

    enum FlagValues
    {
        FLAGS_NONE = 0,
        FLAGS_NOT_SERIALIZABLE = 1
    };

    // implementedInterfaces is accepted and not kept: interfaces are counted, not described.
    constexpr tqClass(const char* name, const tqClass* parent, int objectSize,
                      const void* implementedInterfaces, int numImplementedInterfaces,
                      const tqClassEnum* declaredEnums, int numDeclaredEnums, tqClassMember* declaredMembers,
                      int numDeclaredMembers, const void* defaults, const tqCustomAttributes* attributes,
                      tqUint32 flags, int describedVersion)
        : m_name(name), m_parent(parent), m_objectSize(objectSize),
          m_numImplementedInterfaces(numImplementedInterfaces), m_declaredEnums(declaredEnums),
          m_numDeclaredEnums(numDeclaredEnums), m_declaredMembers(declaredMembers),
          m_numDeclaredMembers(numDeclaredMembers), m_defaults(defaults), m_attributes(attributes),
          m_flags(flags), m_describedVersion(describedVersion)
    {
        (void)implementedInterfaces;
    }

    // Fields of this class only.
    const char* getName() const { return m_name; }
    const tqClass* getParent() const { return m_parent; }
    int getObjectSize() const { return m_objectSize; }
    void setObjectSize(int size) { m_objectSize = size; }
    tqUint32& getFlags() { return m_flags; }
    const tqUint32& getFlags() const { return m_flags; }
    int getDescribedVersion() const { return m_describedVersion; }
    const void* getDefaults() const { return m_defaults; }
    const tqCustomAttributes* getAttributes() const { return m_attributes; }
    int getNumDeclaredInterfaces() const { return m_numImplementedInterfaces; }
    int getNumDeclaredEnums() const { return m_numDeclaredEnums; }
    // No range check.
    const tqClassEnum& getDeclaredEnum(int i) const { return m_declaredEnums[i]; }
    int getNumDeclaredMembers() const { return m_numDeclaredMembers; }
    // No range check.
    const tqClassMember& getDeclaredMember(int i) const { return m_declaredMembers[i]; }
    tqClassMember& getDeclaredMember(int i) { return m_declaredMembers[i]; }

    // The declared enum of that exact name, or null.
    const tqClassEnum* getDeclaredEnumByName(const char* name) const;
    // Declared index of the member of that exact name, or -1.
    int getDeclaredMemberIndexByName(const char* name) const;
    // The value of the class attribute of that name, or null.
    const tqVariant* getAttribute(const char* name) const;
    // Always null.
    const void* getInterface(int i) const;
    const void* getDeclaredInterface(int i) const;

    // Over this class and its ancestors.
    int getInheritanceDepth() const;
    int getNumInterfaces() const;
    tqBool hasVtable() const;
    // True when this class's name equals that of other or of one of other's ancestors. Names, not
    // addresses, are compared, so that descriptors of different releases match.
    tqBool isSuperClass(const tqClass& other) const;

    int getNumEnums() const;
    // The caller keeps i within 0 and getNumEnums() - 1.
    const tqClassEnum& getEnum(int i) const;
    const tqClassEnum* getEnumByName(const char* name) const;
    int getNumMembers() const;
    // The caller keeps i within 0 and getNumMembers() - 1.
    const tqClassMember& getMember(int i) const;
    tqClassMember& getMember(int i);
    // Name lookups return the first match from the root, which is the one declared nearest the root.
    const tqClassMember* getMemberByName(const char* name) const;
    int getMemberIndexByName(const char* name) const;

    // Default values. The defaults block holds one i32 per declared member (the byte offset of its
    // default from the block start, or -1), then the values.
    // Address and descriptor of the default of member i of the chain; fails for an index outside the
    // chain, a declaring class without defaults block, or a member without default.
    tqResult getDefaultAddress(int i, const void*& address, const tqClassMember*& member) const;
    // Writes the default's bytes to the writer with one write call.
    tqResult getDefault(int i, tqStreamWriter* writer) const;
    tqResult getDeclaredDefault(int declaredIndex, tqStreamWriter* writer) const;
    tqResult getDefault(int i, tqTypedUnion& value) const;
    tqResult getDeclaredDefault(int declaredIndex, tqTypedUnion& value) const;

    // CRC-32 of the class stream of this class and, unless SIGNATURE_LOCAL is set, of each ancestor.
    tqUint32 getSignature(int signatureFlags = 0) const;
    // Writes the class stream of this class alone.
    void writeSignature(tqStreamWriter* writer) const;

    // Declared as separate pointer and count fields (not nested records), so that the C++ layout
    // follows the structure layout's simple-array rule on every host.
    const char* m_name;
    const tqClass* m_parent;
    tqInt32 m_objectSize;
    tqInt32 m_numImplementedInterfaces;
    const tqClassEnum* m_declaredEnums;
    tqInt32 m_numDeclaredEnums;
    tqClassMember* m_declaredMembers;
    tqInt32 m_numDeclaredMembers;
    const void* m_defaults;
    const tqCustomAttributes* m_attributes;
    tqUint32 m_flags;
    tqInt32 m_describedVersion;

private:
    // The class of the chain that declares member (or enum) i, and i's index within it; null when no
    // class does.
    const tqClass* findMemberOwner(int i, int& local) const;
    const tqClass* findEnumOwner(int i, int& local) const;
    // The class of the chain that lies depth steps below the root (0 is the root).
    const tqClass* getChainClass(int depthFromRoot) const;
    tqResult getDefaultAddressOf(const tqClass* owner, int local, const void*& address) const;
    static tqResult fillTypedDefault(const void* address, const tqClassMember& member, tqTypedUnion& value);
};
