#pragma once
// The fixed records at the start of a binary packfile: the file header and one header per section. They
// hold no pointers, so their layout is the same on every platform.

#include "Common/Base/tqBaseTypes.h"

class tqClass;

struct tqPackfileHeader
{
    static const tqClass* staticClass();

    tqInt32 m_magic[2];
    tqInt32 m_userTag;
    tqInt32 m_fileVersion;
    tqUint8 m_layoutRules[4]; // bytes in a pointer, little-endian, reuse padding, empty base
    tqInt32 m_numSections;
    tqInt32 m_contentsSectionIndex;
    tqInt32 m_contentsSectionOffset;
    tqInt32 m_contentsClassNameSectionIndex;
    tqInt32 m_contentsClassNameSectionOffset;
    char m_contentsVersion[16];
    tqInt32 m_pad[2];
};

struct tqPackfileSectionHeader
{
    static const tqClass* staticClass();

    char m_sectionTag[19];
    char m_nullByte;
    tqInt32 m_absoluteDataStart;
    tqInt32 m_localFixupsOffset;
    tqInt32 m_globalFixupsOffset;
    tqInt32 m_virtualFixupsOffset;
    tqInt32 m_exportsOffset;
    tqInt32 m_importsOffset;
    tqInt32 m_endOffset;
};

static_assert(sizeof(tqPackfileHeader) == 64, "the file header is 64 bytes on every platform");
static_assert(sizeof(tqPackfileSectionHeader) == 48, "a section header is 48 bytes on every platform");
