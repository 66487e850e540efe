#pragma once
// The interface through which loaded packfile data is reached: load a whole file from a stream, get
// the loaded objects and the top-level object, keep the release tag of the loaded data (the contents
// version) for the version conversion, and finally hand out the finished contents and the packfile data
// that owns all loaded memory. Also tells binary from XML packfiles by their first bytes.
//
// Calling order: construct; loadEntireFile; bring the objects to the current release (which reads the
// contents version, the loaded objects and the update tracker, and sets the current tag on success);
// getPackfileData (add a reference to keep the loaded memory) and getContents; then release the reader.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"

class tqObjectUpdateTracker;
class tqPackfileData;
class tqStreamReader;
class tqTypeInfoRegistry;

class tqPackfileReader : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SERIALIZE);

    enum FileFormat
    {
        FORMAT_ERROR = 0, // fewer than 64 bytes could be read
        FORMAT_UNKNOWN = 1,
        FORMAT_BINARY = 2,
        FORMAT_XML = 3
    };

    // The binary packfile's two magic words, read little-endian from the first eight bytes.
    static const tqUint32 BINARY_MAGIC_0 = 0x57E0E057u;
    static const tqUint32 BINARY_MAGIC_1 = 0x10C0C010u;

    tqPackfileReader();
    ~tqPackfileReader() override;

    virtual tqResult loadEntireFile(tqStreamReader* reader) = 0;
    // The contents object when its class is className (any class for null), finished through the
    // registry when one is given; null otherwise.
    virtual void* getContentsWithRegistry(const char* className, const tqTypeInfoRegistry* registry) = 0;
    // getContentsWithRegistry with the built-in type registry's type-info registry.
    virtual void* getContents(const char* className);
    virtual const char* getContentsClassName() const = 0;
    // Every loaded data object with the class (of the loaded data's release) it was read with.
    virtual tqArray<tqVariant>& getLoadedObjects() = 0;
    virtual tqVariant getTopLevelObject() = 0;
    // Through it loaded objects are replaced.
    virtual tqObjectUpdateTracker& getUpdateTracker() = 0;
    // The release tag of the loaded data, null until a load or a caller sets it.
    virtual const char* getContentsVersion() const;
    // Keeps a copy of the tag, which must not be null.
    virtual void setContentsVersion(const char* version);
    virtual tqPackfileData* getPackfileData() = 0;

    // True when the contents version is the current release tag, byte for byte.
    tqBool isVersionUpToDate() const;
    // Warns (id 0x7AEF6C06) when the contents were not brought to the current release.
    void warnIfNotUpToDate() const;

    // Tells the format by the first 64 bytes and leaves the stream where it was. The reader must
    // support marks.
    static FileFormat detectFormat(tqStreamReader* reader);

    // Class descriptor -> done mark, shared by every class-metadata upgrade of one load.
    tqPtrHashMap m_updatedClasses;
    char* m_contentsVersion; // owned copy (memory class 23)
};
