#pragma once
// Textures of an exported scene: a file the scene refers to, or the file's bytes inside the scene.

#include "Common/Base/tqBaseTypes.h"

class tqClass;

struct tqxTextureFile
{
    static const tqClass* staticClass();

    const char* m_filename;
    const char* m_name;
    const char* m_originalFilename;
};

struct tqxTextureInplace
{
    static const tqClass* staticClass();

    char m_fileType[4]; // the file's extension, not terminated when it has four characters
    tqUint8* m_data;
    tqInt32 m_numData;
    const char* m_name;
    const char* m_originalFilename;
};
