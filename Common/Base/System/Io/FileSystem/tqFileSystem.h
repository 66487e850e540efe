#pragma once
// The singleton through which the library opens files and lists folders, so that a program can put
// its own storage behind every file access.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Object/tqReferencedObject.h"
#include "Common/Base/Object/tqSingleton.h"

class tqFileRefusal;
class tqStreamReader;
class tqStreamWriter;

class tqFileSystem : public tqReferencedObject, public tqSingleton<tqFileSystem>
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SYSTEM);

    struct Entry
    {
        enum
        {
            F_ISFILE = 1,
            F_ISDIR = 2
        };
        char* m_name;            // owned copy (memory class 23)
        tqUint32 m_lastModified; // seconds since 1970-01-01 UTC; 0 for folders
        tqUint32 m_flags;

        tqBool isFile() const { return (m_flags & F_ISFILE) != 0; }
        tqBool isDir() const { return (m_flags & F_ISDIR) != 0; }
    };

    // What listDirectory found; owns the names.
    struct Entries
    {
        Entries() {}
        ~Entries() { clear(); }
        Entries(const Entries&) = delete;
        Entries& operator=(const Entries&) = delete;

        void addFile(const char* name, tqUint32 lastModified);
        void addDirectory(const char* name);
        void clear();

        tqArray<Entry> m_entries;
    };

    typedef tqResult (*ListDirectoryFunction)(const char* path, Entries& entries);
    // Turns a name into the form the system expects, in buffer; returns the converted text.
    typedef const char* (*ConvertPathFunction)(const char* name, tqArray<char>& buffer);
    typedef const char* (*NormalizePathFunction)(const char* path, tqArray<char>& buffer);

    // Never null: a file that cannot be opened gives a stream whose isOk is false (null only when memory
    // runs out). The caller owns the stream's first reference.
    virtual tqStreamReader* openReader(const char* name) = 0;
    virtual tqStreamWriter* openWriter(const char* name) = 0;
    // TQ_FAILURE, with nothing added, for a path that is not a folder.
    virtual tqResult listDirectory(const char* path, Entries& entries) = 0;

    // For a file the program reads or writes for itself: as openReader and openWriter, but only a
    // regular file opens, for reading only one of at most maxSize bytes (TQ_FILE_ANY_SIZE: no limit),
    // and refusal says why another did not, naming it. What these give here comes from openReader and
    // openWriter, and can only say that the file did not open; the native file system checks the file
    // (tqOpenRegularFile), and so do its own openReader and openWriter. A file system that replaces
    // the native one's openReader or openWriter replaces these too.
    virtual tqStreamReader* openRegularReader(const char* name, tqInt64 maxSize, tqFileRefusal& refusal);
    virtual tqStreamWriter* openRegularWriter(const char* name, tqFileRefusal& refusal);

    // "\" becomes "/", "/./" becomes "/" and a leading "./" goes. When that changes anything, the
    // result is in buffer; otherwise path itself is returned.
    static const char* normalizePath(const char* path, tqArray<char>& buffer);

    static ListDirectoryFunction s_listDirectoryFunction;
    static ConvertPathFunction s_convertPathFunction;
    static NormalizePathFunction s_normalizePathFunction;
};
