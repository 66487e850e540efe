#pragma once
// The file system on the runtime's buffered files and the system's folder listing. Every file opens
// through tqOpenRegularFile: a reader or writer of anything but a regular file is not ok, and a reader
// of openReader takes files of any size its int positions reach.

#include "Common/Base/System/Io/FileSystem/tqFileSystem.h"

class tqNativeFileSystem : public tqFileSystem
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SYSTEM);

    tqStreamReader* openReader(const char* name) override;
    tqStreamWriter* openWriter(const char* name) override;
    tqResult listDirectory(const char* path, Entries& entries) override;
    tqStreamReader* openRegularReader(const char* name, tqInt64 maxSize, tqFileRefusal& refusal) override;
    tqStreamWriter* openRegularWriter(const char* name, tqFileRefusal& refusal) override;

    // Copies name with its NUL into buffer. Names stay Linux paths; a "\" written by code that thinks
    // in Windows separators becomes "/".
    static const char* copyPath(const char* name, tqArray<char>& buffer);

    static tqResult listDirectoryImpl(const char* path, Entries& entries);
};
