#pragma once
// The serialized object block: one object of the server in the server's structure layout, with the
// fixups that tell which of its pointer slots refer into the object itself (local) and which refer to
// other objects of the server (global).
//
//   u64 object id, u64 class id,
//   u32 nL, nL x (i32 from, i32 to)            local fixups
//   u32 nG, nG x (u32 from, u64 id, u64 class) global fixups, 20 bytes each
//   u32 n,  n bytes                             the image

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/tqBaseTypes.h"

class tqStreamReader;
class tqOArchive;

struct tqLumoLocalFixup
{
    tqInt32 m_fromOffset; // a negative offset marks an entry that is not applied
    tqInt32 m_toOffset;
};

struct tqLumoGlobalFixup
{
    tqUint32 m_fromOffset;
    tqUint64 m_targetId;
    tqUint64 m_targetClassId;
};

// Reads one block. Gives back the object id, or 0 when the block could not be read or is malformed;
// then nothing is left allocated and the outputs other than the fixup arrays are cleared.
//
// The image is a new block of exactly n bytes from the calling thread's tqThreadMemory::allocate
// (memory class 54), freed with tqThreadMemory::deallocate; null when n is 0. The global fixups are
// appended to globalsOut and, when localsOut is given, the local fixups as read to it.
//
// bytesInPointer is the width of a pointer slot in the server's layout (4 or 8). Every fixup must lie
// inside the image: a slot that starts at or beyond n, or runs past it, and a local target beyond the
// image refuse the whole block. When the server's pointers are as wide as the host's, each local fixup
// is applied by writing the address of image + to into the slot at image + from; a narrower slot
// cannot hold a host address, so its bytes are left as received and the caller relocates it from
// localsOut when it converts the image into the host layout.
//
// Every count and size is checked against the bytes the reader has left before anything is sized by it.
tqUint64 tqLumoReadObjectBlock(tqStreamReader* reader, tqUint64& classIdOut, void*& imageOut,
                               tqInt32& sizeOut, tqArray<tqLumoGlobalFixup>& globalsOut,
                               tqInt32 bytesInPointer = 4, tqArray<tqLumoLocalFixup>* localsOut = nullptr);

// Writes a block from its parts; the image may be null when size is 0.
void tqLumoWriteObjectBlock(tqOArchive& out, tqUint64 id, tqUint64 classId,
                            const tqArray<tqLumoLocalFixup>& locals,
                            const tqArray<tqLumoGlobalFixup>& globals, tqInt32 size, const void* image);
