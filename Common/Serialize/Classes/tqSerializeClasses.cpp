#include "Common/Serialize/Classes/tqSerializeClasses.h"

// Descriptors of the current release, "Tarqo-6.5.0-r1", as constant-initialised data. Sizes and
// offsets are those of the C++ types on this host (sizeof and offsetof).

#include <cstddef>

#include "Common/Base/Reflection/tqInternalClass.h"
#include "Common/Serialize/Packfile/Binary/tqPackfileHeader.h"
#include "Common/Serialize/Util/tqRootLevelContainer.h"

#define TQ_MEMBER_OFFSET(TYPE, FIELD) tqUint16(offsetof(TYPE, FIELD))
#define TQ_ARRAY_COUNT(ARRAY) tqInt32(sizeof(ARRAY) / sizeof((ARRAY)[0]))

// Offsets in classes with a virtual table are what this compiler gives them; they are fixed by the ABI.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

typedef tqClassMember M;

namespace
{

tqInternalClassMember s_tqRootLevelContainerNamedVariantMembers[] = {
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqRootLevelContainer::NamedVariant, m_name), nullptr},
    {"className", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqRootLevelContainer::NamedVariant, m_className), nullptr},
    {"variant", nullptr, nullptr, M::TYPE_VARIANT, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqRootLevelContainer::NamedVariant, m_variant), nullptr},
};

tqInternalClassMember s_tqRootLevelContainerMembers[] = {
    {"namedVariants", &tqRootLevelContainerNamedVariantClass, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0,
     0, TQ_MEMBER_OFFSET(tqRootLevelContainer, m_namedVariants), nullptr},
};

tqInternalClassMember s_tqPackfileHeaderMembers[] = {
    {"magic", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 2, 0,
     TQ_MEMBER_OFFSET(tqPackfileHeader, m_magic), nullptr},
    {"userTag", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqPackfileHeader, m_userTag), nullptr},
    {"fileVersion", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqPackfileHeader, m_fileVersion), nullptr},
    {"layoutRules", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 4, 0,
     TQ_MEMBER_OFFSET(tqPackfileHeader, m_layoutRules), nullptr},
    {"numSections", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqPackfileHeader, m_numSections), nullptr},
    {"contentsSectionIndex", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqPackfileHeader, m_contentsSectionIndex), nullptr},
    {"contentsSectionOffset", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqPackfileHeader, m_contentsSectionOffset), nullptr},
    {"contentsClassNameSectionIndex", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqPackfileHeader, m_contentsClassNameSectionIndex), nullptr},
    {"contentsClassNameSectionOffset", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqPackfileHeader, m_contentsClassNameSectionOffset), nullptr},
    {"contentsVersion", nullptr, nullptr, M::TYPE_CHAR, M::TYPE_VOID, 16, 0,
     TQ_MEMBER_OFFSET(tqPackfileHeader, m_contentsVersion), nullptr},
    {"pad", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 2, 0, TQ_MEMBER_OFFSET(tqPackfileHeader, m_pad),
     nullptr},
};

tqInternalClassMember s_tqPackfileSectionHeaderMembers[] = {
    {"sectionTag", nullptr, nullptr, M::TYPE_CHAR, M::TYPE_VOID, 19, 0,
     TQ_MEMBER_OFFSET(tqPackfileSectionHeader, m_sectionTag), nullptr},
    {"nullByte", nullptr, nullptr, M::TYPE_CHAR, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqPackfileSectionHeader, m_nullByte), nullptr},
    {"absoluteDataStart", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqPackfileSectionHeader, m_absoluteDataStart), nullptr},
    {"localFixupsOffset", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqPackfileSectionHeader, m_localFixupsOffset), nullptr},
    {"globalFixupsOffset", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqPackfileSectionHeader, m_globalFixupsOffset), nullptr},
    {"virtualFixupsOffset", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqPackfileSectionHeader, m_virtualFixupsOffset), nullptr},
    {"exportsOffset", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqPackfileSectionHeader, m_exportsOffset), nullptr},
    {"importsOffset", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqPackfileSectionHeader, m_importsOffset), nullptr},
    {"endOffset", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
     TQ_MEMBER_OFFSET(tqPackfileSectionHeader, m_endOffset), nullptr},
};

} // namespace

constinit tqClass tqRootLevelContainerNamedVariantClass("tqRootLevelContainerNamedVariant", nullptr,
                                                        sizeof(tqRootLevelContainer::NamedVariant), nullptr,
                                                        0, nullptr, 0,
                                                        s_tqRootLevelContainerNamedVariantMembers, 3, nullptr,
                                                        nullptr, 0, 0);
constinit tqClass tqRootLevelContainerClass("tqRootLevelContainer", nullptr, sizeof(tqRootLevelContainer),
                                            nullptr, 0, nullptr, 0, s_tqRootLevelContainerMembers, 1, nullptr,
                                            nullptr, 0, 0);
constinit tqClass tqPackfileHeaderClass("tqPackfileHeader", nullptr, sizeof(tqPackfileHeader), nullptr, 0,
                                        nullptr, 0, s_tqPackfileHeaderMembers, 11, nullptr, nullptr, 0, 0);
constinit tqClass tqPackfileSectionHeaderClass("tqPackfileSectionHeader", nullptr,
                                               sizeof(tqPackfileSectionHeader), nullptr, 0, nullptr, 0,
                                               s_tqPackfileSectionHeaderMembers, 9, nullptr, nullptr, 0, 0);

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

const tqClass* tqPackfileSectionHeader::staticClass()
{
    return &tqPackfileSectionHeaderClass;
}
