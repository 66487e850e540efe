#pragma once
// One serialized object block as received, kept in the server's layout, with the means to read it
// safely: every value is read at a checked offset in the server's byte order, a pointer slot is
// followed only through the block's local fixups (never through the bytes in the slot), and a string
// is accepted only when it ends inside the image.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Lumo/Protocol/tqLumoObjectBlock.h"
#include "Lumo/Util/tqLumoPlainAllocator.h"

class tqStreamReader;

class tqLumoReceivedBlock
{
public:
    TQ_LUMO_DECLARE_PLAIN_ALLOCATOR(TQ_MEMORY_CLASS_LUMO);

    tqLumoReceivedBlock();
    ~tqLumoReceivedBlock();

    tqLumoReceivedBlock(const tqLumoReceivedBlock&) = delete;
    tqLumoReceivedBlock& operator=(const tqLumoReceivedBlock&) = delete;

    // Reads the next block of the stream, written by a server with pointers of bytesInPointer bytes
    // (4 or 8) in the given byte order. False, with the block left empty, when it cannot be read or
    // is malformed; the object id is then 0.
    tqBool read(tqStreamReader* stream, tqInt32 bytesInPointer, tqBool bigEndian);

    // Forgets what was read and frees the image.
    void clear();

    tqUint64 getId() const { return m_id; }
    tqUint64 getClassId() const { return m_classId; }
    char* getImage() { return static_cast<char*>(m_image); }
    const char* getImage() const { return static_cast<const char*>(m_image); }
    tqInt32 getSize() const { return m_size; }
    tqInt32 getBytesInPointer() const { return m_bytesInPointer; }
    tqBool isBigEndian() const { return m_bigEndian; }
    const tqArray<tqLumoLocalFixup>& getLocalFixups() const { return m_locals; }
    const tqArray<tqLumoGlobalFixup>& getGlobalFixups() const { return m_globals; }

    // Hands the image to the caller, who frees it with tqThreadMemory::deallocate; the block keeps
    // its fixups.
    void* releaseImage();

    // Whether [offset, offset + n) lies inside the image.
    tqBool contains(tqInt64 offset, tqInt64 n) const { return offset >= 0 && n >= 0 && offset + n <= m_size; }

    // Values at offset in the server's byte order; false when they do not fit the image.
    tqBool readUint16(tqInt64 offset, tqUint16& value) const;
    tqBool readUint32(tqInt64 offset, tqUint32& value) const;
    tqBool readUint64(tqInt64 offset, tqUint64& value) const;
    // A pointer-sized value (4 or 8 bytes as the server wrote it), widened.
    tqBool readPointerValue(tqInt64 offset, tqUint64& value) const;

    // Where the local fixup of the slot at fromOffset points, or -1 when the slot has none (a null
    // pointer, or one that leads out of the block).
    tqInt32 getLocalTarget(tqInt32 fromOffset) const;

    // The NUL-terminated text at offset, or null when it does not end inside the image.
    const char* getString(tqInt32 offset) const;
    // The text that the slot at fromOffset points at through a local fixup, or null.
    const char* getStringAt(tqInt32 fromOffset) const { return getString(getLocalTarget(fromOffset)); }

private:
    tqUint64 m_id;
    tqUint64 m_classId;
    void* m_image; // thread memory, memory class 54
    tqInt32 m_size;
    tqInt32 m_bytesInPointer;
    tqBool m_bigEndian;
    tqArray<tqLumoLocalFixup> m_locals;
    tqArray<tqLumoGlobalFixup> m_globals;
    tqPtrHashMap m_localTargets; // from offset -> to offset, for every applied local fixup
};
