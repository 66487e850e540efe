#pragma once
// Reads a whole XML packfile into memory: every object of the file in this program's structure layout,
// objects that refer to each other linked by name, class descriptions stored in the file used where the
// registry of the file's release lacks a class, and what the version conversion needs to bring objects
// of an older release forward (the loaded objects with their classes, the file's release tag and an
// update tracker that knows every place that points at a loaded object). The loaded memory belongs to
// a tqPackfileData that outlives the reader for as long as someone holds a reference to it.
//
// The file is outside input. A class name that neither the registry nor the file knows fails the load
// with a message, and stored class descriptions are checked before anything is laid out with them.

#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Common/Serialize/Packfile/tqPackfileReader.h"

class tqClass;
class tqClassNameRegistry;
class tqXmlPackfileUpdateTracker;

class tqXmlPackfileReader : public tqPackfileReader
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SERIALIZE);

    // Ids of the reports a load can give.
    enum
    {
        ERROR_UNHANDLED_TAG = 0x5EF4E5A3,
        ERROR_UNKNOWN_CLASS = 0x5EF4E5A4,
        ERROR_MISPLACED_HEADER = 0x5EF4E5A5,
        ERROR_OUT_OF_MEMORY = 0x5EF4E5A6,
        ERROR_MEMBER_OUTSIDE_OBJECT = 0x5EF4E5A7,
        WARNING_VARIANT_CLASS = 0x067FDE46
    };

    tqXmlPackfileReader();
    // Deletes the tracker and releases the packfile data, which lives on while others hold it.
    ~tqXmlPackfileReader() override;

    // loadEntireFileWithRegistry with the registry of the file's release.
    tqResult loadEntireFile(tqStreamReader* reader) override;
    void* getContentsWithRegistry(const char* className, const tqTypeInfoRegistry* registry) override;
    const char* getContentsClassName() const override;
    tqArray<tqVariant>& getLoadedObjects() override { return m_loadedObjects; }
    // The top-level object with the class of its name in the registry of the contents version.
    tqVariant getTopLevelObject() override;
    tqObjectUpdateTracker& getUpdateTracker() override;
    // The first call before the data is finished hands it the finish records of the loaded objects and
    // the top-level object.
    tqPackfileData* getPackfileData() override;

    // Classes are looked up in registry, or with null in the registry of the file's release.
    virtual tqResult loadEntireFileWithRegistry(tqStreamReader* reader, const tqClassNameRegistry* registry);

    // Section tags in order of first appearance; "__data__" is section 0.
    const tqArray<const char*>& getSectionTags() const { return m_sectionTags; }

    struct Load;

    tqPackfileData* m_packfileData;
    tqArray<const char*> m_sectionTags;
    tqStringMap m_sectionIndex;
    tqArray<tqVariant> m_loadedObjects;
    tqXmlPackfileUpdateTracker* m_tracker;
};
