#pragma once
// A statistics collector that records its report as a compact byte stream, the same records a debug
// server sends with its memory statistics, and turns records (its own or received ones) into a tree of
// timer-tree nodes with a "self" entry for each group's own size.
//
// Record: tag ('C' chunk, 'P' open a group, 'p' close it), name length n (the name's bytes with its
// NUL, plus a pad byte when odd; 0 for no name), used size (u16), allocated size (u16), then the name.
// All little-endian; the next record starts 6 + n bytes later.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Memory/Stats/tqStatisticsCollector.h"
#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"

class tqStreamStatisticsCollector : public tqStatisticsCollector
{
public:
    enum
    {
        RECORD_HEADER_SIZE = 6,
        // Short records are written only while this much room is left, so the buffer never grows
        // for them.
        RECORD_ROOM = 70,
        // The length byte holds at most 254: a longer name is cut to this many characters.
        MAX_NAME_LENGTH = 253,
        MAX_RECORDED_SIZE = 0xFFFF
    };

    // The record buffer gets exactly initialCapacity bytes of capacity.
    tqStreamStatisticsCollector(const tqVtableClassRegistry* registry, tqInt32 initialCapacity);
    ~tqStreamStatisticsCollector();

    void addReferencedObject(const char* name, const tqReferencedObject* object, tqInt32 flags) override;
    void addObject(const tqClass* cls, const char* name, const void* object, tqInt32 flags) override;
    void addChunk(MemoryType type, const char* name, const void* address, tqInt32 usedSize,
                  tqInt32 allocatedSize) override;
    void pushGroup(const char* name) override;
    void popGroup() override;

    // Replaces the records with a copy of received ones; with byteSwap the two sizes of every record
    // are turned into little-endian order, up to a record that runs past the end of the data.
    void setStreamData(const void* data, tqInt32 size, tqBool byteSwap);

    // Forgets the reported objects and empties the buffer.
    void reset();

    // Merges the records into the tree below roots[0] (a root "/" is made when roots is empty; further
    // roots are deleted). With nameCopies, new nodes name copies of the record names, appended there
    // for the caller to free with deleteNameCopies; without it they point into the record buffer and
    // live only until the buffer changes. Records with another tag, names that do not end inside
    // their record, records that run past the end or nest too deeply stop the walk at once, and the
    // group totals are then not computed.
    void buildNodeTree(tqArray<tqMonitorStreamAnalyzer::Node*>& roots,
                       tqArray<tqCharString*>* nameCopies) const;

    static void deleteNameCopies(tqArray<tqCharString*>& nameCopies);

    const tqArray<char>& getRecords() const { return m_records; }

protected:
    tqBool hasRoom() const { return m_records.getSize() + RECORD_ROOM < m_records.getCapacity(); }
    void appendRecord(char tag, const char* name, tqInt64 usedSize, tqInt64 allocatedSize);

    tqArray<char> m_records;
    tqPtrHashMap m_reportedObjects; // object -> 1
};
