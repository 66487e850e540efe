#pragma once
// The file system on the runtime's buffered files and the system's folder listing.

#include "Common/Base/System/Io/FileSystem/tqFileSystem.h"

class tqNativeFileSystem : public tqFileSystem
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SYSTEM);

    tqStreamReader* openReader(const char* name) override;
    tqStreamWriter* openWriter(const char* name) override;
    tqResult listDirectory(const char* path, Entries& entries) override;

    // Copies name with its NUL into buffer. Names stay Linux paths; a "\" written by code that thinks
    // in Windows separators becomes "/".
    static const char* copyPath(const char* name, tqArray<char>& buffer);

    static tqResult listDirectoryImpl(const char* path, Entries& entries);
};
