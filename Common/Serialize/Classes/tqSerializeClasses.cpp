/*
 * Describes the root-level container and the two packfile header records as reflected classes, so
 * that generic code can walk their fields without knowing the C++ types. Private member tables
 * hold the rows, the class objects wrap them, and the staticClass functions at the end hand out
 * the addresses of those objects. The container leads to its named variants through a simple array
 * of structs, while the header records hold only numbers and characters and refer to no other
 * class.
 */
#include "Common/Serialize/Classes/tqSerializeClasses.h"

// Descriptors of the current release, "Tarqo-6.5.0-r1", as constant-initialised data. Sizes and
// offsets are those of the C++ types on this host (sizeof and offsetof).

#include <cstddef>

#include "Common/Base/Reflection/tqInternalClass.h"
#include "Common/Serialize/Packfile/Binary/tqPackfileHeader.h"
#include "Common/Serialize/Util/tqRootLevelContainer.h"

typedef tqClassMember M;

namespace
{

// The two strings and the variant are separate rows, so the class name stored beside the variant
// is ordinary text to generic code. The variant has no class in its row, as what it refers to can
// differ from one element to the next.
tqInternalClassMember s_tqRootLevelContainerNamedVariantMembers[] = {
    TQ_MEMBER("name", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0, tqRootLevelContainer::NamedVariant,
              m_name),
    TQ_MEMBER("className", nullptr, nullptr, TYPE_CSTRING, TYPE_VOID, 0, 0,
              tqRootLevelContainer::NamedVariant, m_className),
    TQ_MEMBER("variant", nullptr, nullptr, TYPE_VARIANT, TYPE_VOID, 0, 0, tqRootLevelContainer::NamedVariant,
              m_variant),
};

// The single row must name the element class, because a simple array of structs gives no other
// hint of how its elements are laid out.
tqInternalClassMember s_tqRootLevelContainerMembers[] = {
    TQ_MEMBER("namedVariants", &tqRootLevelContainerNamedVariantClass, nullptr, TYPE_SIMPLEARRAY, TYPE_STRUCT,
              0, 0, tqRootLevelContainer, m_namedVariants),
};

// The number after the two types is the length of a C array, with 0 for a single value: magic is
// two integers and contentsVersion is 16 characters. No row depends on the pointer size, so the
// record has the same shape on each platform: 8 + 4 + 4 + 4 + 5 * 4 + 16 + 8 = 64 bytes. A field
// added or resized here has to keep step with the C++ struct.
tqInternalClassMember s_tqPackfileHeaderMembers[] = {
    TQ_MEMBER("magic", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 2, 0, tqPackfileHeader, m_magic),
    TQ_MEMBER("userTag", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqPackfileHeader, m_userTag),
    TQ_MEMBER("fileVersion", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqPackfileHeader, m_fileVersion),
    TQ_MEMBER("layoutRules", nullptr, nullptr, TYPE_UINT8, TYPE_VOID, 4, 0, tqPackfileHeader, m_layoutRules),
    TQ_MEMBER("numSections", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqPackfileHeader, m_numSections),
    TQ_MEMBER("contentsSectionIndex", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqPackfileHeader,
              m_contentsSectionIndex),
    TQ_MEMBER("contentsSectionOffset", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqPackfileHeader,
              m_contentsSectionOffset),
    TQ_MEMBER("contentsClassNameSectionIndex", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0,
              tqPackfileHeader, m_contentsClassNameSectionIndex),
    TQ_MEMBER("contentsClassNameSectionOffset", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0,
              tqPackfileHeader, m_contentsClassNameSectionOffset),
    TQ_MEMBER("contentsVersion", nullptr, nullptr, TYPE_CHAR, TYPE_VOID, 16, 0, tqPackfileHeader,
              m_contentsVersion),
    TQ_MEMBER("pad", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 2, 0, tqPackfileHeader, m_pad),
};

// The tag's 19 characters and nullByte fill exactly 20 bytes, so the integers after them start on
// a 4-byte boundary without padding. Seven of those follow, which gives 20 + 28 = 48 bytes. A tag
// that uses all 19 characters has no room for its own terminator and relies on nullByte being
// zero.
tqInternalClassMember s_tqPackfileSectionHeaderMembers[] = {
    TQ_MEMBER("sectionTag", nullptr, nullptr, TYPE_CHAR, TYPE_VOID, 19, 0, tqPackfileSectionHeader,
              m_sectionTag),
    TQ_MEMBER("nullByte", nullptr, nullptr, TYPE_CHAR, TYPE_VOID, 0, 0, tqPackfileSectionHeader, m_nullByte),
    TQ_MEMBER("absoluteDataStart", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqPackfileSectionHeader,
              m_absoluteDataStart),
    TQ_MEMBER("localFixupsOffset", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqPackfileSectionHeader,
              m_localFixupsOffset),
    TQ_MEMBER("globalFixupsOffset", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqPackfileSectionHeader,
              m_globalFixupsOffset),
    TQ_MEMBER("virtualFixupsOffset", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqPackfileSectionHeader,
              m_virtualFixupsOffset),
    TQ_MEMBER("exportsOffset", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqPackfileSectionHeader,
              m_exportsOffset),
    TQ_MEMBER("importsOffset", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqPackfileSectionHeader,
              m_importsOffset),
    TQ_MEMBER("endOffset", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, tqPackfileSectionHeader,
              m_endOffset),
};

} // namespace

// The name is one flat word although the C++ type is nested in the container, so a lookup by name
// must use this spelling without a scope operator.
constinit tqClass tqRootLevelContainerNamedVariantClass(
    "tqRootLevelContainerNamedVariant", nullptr, sizeof(tqRootLevelContainer::NamedVariant), nullptr, 0,
    nullptr, 0, s_tqRootLevelContainerNamedVariantMembers,
    TQ_ARRAY_COUNT(s_tqRootLevelContainerNamedVariantMembers), nullptr, nullptr, 0, 0);
// Uses the element class above only by address, through its member row, so the order of these
// definitions does not matter.
constinit tqClass tqRootLevelContainerClass("tqRootLevelContainer", nullptr, sizeof(tqRootLevelContainer),
                                            nullptr, 0, nullptr, 0, s_tqRootLevelContainerMembers,
                                            TQ_ARRAY_COUNT(s_tqRootLevelContainerMembers), nullptr, nullptr,
                                            0, 0);
// Both header descriptors take the host's sizeof, which matches the 64 and 48 bytes of their rows
// as long as the structs gain no padding.
constinit tqClass tqPackfileHeaderClass("tqPackfileHeader", nullptr, sizeof(tqPackfileHeader), nullptr, 0,
                                        nullptr, 0, s_tqPackfileHeaderMembers,
                                        TQ_ARRAY_COUNT(s_tqPackfileHeaderMembers), nullptr, nullptr, 0, 0);
constinit tqClass tqPackfileSectionHeaderClass("tqPackfileSectionHeader", nullptr,
                                               sizeof(tqPackfileSectionHeader), nullptr, 0, nullptr, 0,
                                               s_tqPackfileSectionHeaderMembers,
                                               TQ_ARRAY_COUNT(s_tqPackfileSectionHeaderMembers), nullptr,
                                               nullptr, 0, 0);

// Returns the same address on each call, so callers may compare descriptors by pointer. The object
// is static and must not be freed.
const tqClass* tqRootLevelContainer::NamedVariant::staticClass()
{
    return &tqRootLevelContainerNamedVariantClass;
}

const tqClass* tqRootLevelContainer::staticClass()
{
    return &tqRootLevelContainerClass;
}

const tqClass* tqPackfileHeader::staticClass()
{
    return &tqPackfileHeaderClass;
}

// Constant initialisation makes this usable from other static initialisers too.
const tqClass* tqPackfileSectionHeader::staticClass()
{
    return &tqPackfileSectionHeaderClass;
}
