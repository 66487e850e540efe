#pragma once
// Descriptors of the layouts in which class descriptions are stored in files: five of the first
// generation (36-byte class record) and five of the second (48-byte class record). Each set refers only
// to its own descriptors. Readers read stored class descriptions through them into live descriptor
// records, so on this host they carry the sizes and offsets of the live records (tqClass, tqClassMember,
// tqClassEnum, tqClassEnumItem): a stored has-vtable flag lands in the slot of the defaults pointer.

#include "Common/Base/Reflection/Class/tqClass.h"

extern tqClass tqOldClassClassWithVtable;
extern tqClass tqOldClassClassWithDefaults;
extern tqClass tqOldClassMemberClass;
extern tqClass tqOldClassEnumItemClass;
extern tqClass tqOldClassEnumClass;

extern tqClass tqXmlClassClassWithVtable;
extern tqClass tqXmlClassClassWithDefaults;
extern tqClass tqXmlClassMemberClass;
extern tqClass tqXmlClassEnumItemClass;
extern tqClass tqXmlClassEnumClass;

// The items of tqClassMember::Type (TYPE_VOID 0 to TYPE_MAX 32), shared by every descriptor that
// declares that enum.
extern const tqClassEnumItem tqClassMemberTypeItems[tqClassMember::TYPE_MAX + 1];
