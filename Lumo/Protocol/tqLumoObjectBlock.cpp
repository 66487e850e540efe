#include "Lumo/Protocol/tqLumoObjectBlock.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Io/Archive/tqOArchive.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"

#include <cstring>

namespace
{
enum
{
    LOCAL_FIXUP_WIRE_SIZE = 8,
    GLOBAL_FIXUP_WIRE_SIZE = 20,
    // Pieces in which the image is read from a reader that cannot tell how much it holds.
    IMAGE_PIECE = 0x10000
};

// Little-endian fields that count every byte: any reader may return fewer bytes than asked without
// reporting it, and a field cut short must fail the block.
class FieldReader
{
public:
    explicit FieldReader(tqStreamReader* reader) : m_reader(reader), m_ok(true) {}

    tqBool readBytes(void* buffer, tqInt32 n)
    {
        char* at = static_cast<char*>(buffer);
        tqInt32 got = 0;
        while (m_ok && got < n)
        {
            const int k = m_reader->read(at + got, n - got);
            if (k <= 0)
            {
                m_ok = false;
            }
            else
            {
                got += k;
            }
        }
        return m_ok;
    }
    tqUint32 u32()
    {
        tqUint8 b[4] = {0, 0, 0, 0};
        readBytes(b, 4);
        return tqUint32(b[0]) | (tqUint32(b[1]) << 8) | (tqUint32(b[2]) << 16) | (tqUint32(b[3]) << 24);
    }
    tqInt32 i32() { return tqInt32(u32()); }
    tqUint64 u64()
    {
        const tqUint64 low = u32();
        const tqUint64 high = u32();
        return low | (high << 32);
    }
    tqBool isOk() const { return m_ok && m_reader->isOk(); }

private:
    tqStreamReader* m_reader;
    tqBool m_ok;
};

// Whether count entries of entrySize bytes can still be in the reader. A reader that cannot tell is
// read entry by entry, so what is stored still grows only with what arrives.
tqBool fits(tqStreamReader* reader, tqUint32 count, tqUint32 entrySize)
{
    const int left = tqLumoStreamBytesLeft(reader);
    return left < 0 || tqUint64(count) * entrySize <= tqUint64(left);
}

// Reads the n image bytes into a new thread-memory block; null on a short read.
void* readImage(tqStreamReader* reader, FieldReader& in, tqInt32 n)
{
    tqThreadMemory& memory = tqThreadMemory::getInstance();
    if (tqLumoStreamBytesLeft(reader) >= 0)
    {
        void* image = memory.allocate(n, TQ_MEMORY_CLASS_LUMO);
        if (image != nullptr && !in.readBytes(image, n))
        {
            memory.deallocate(image);
            image = nullptr;
        }
        return image;
    }
    // Unknown length: collect in pieces first, so that a short source never costs the announced size.
    tqArray<char> collected;
    while (collected.getSize() < n)
    {
        const tqInt32 piece = n - collected.getSize() < IMAGE_PIECE ? n - collected.getSize() : IMAGE_PIECE;
        char* at = collected.expandBy(piece);
        if (at == nullptr || !in.readBytes(at, piece))
        {
            return nullptr;
        }
    }
    void* image = memory.allocate(n, TQ_MEMORY_CLASS_LUMO);
    if (image != nullptr)
    {
        std::memcpy(image, collected.begin(), size_t(n));
    }
    return image;
}

tqBool slotInside(tqInt64 from, tqInt32 width, tqInt32 size)
{
    return from >= 0 && from + width <= size;
}

// The counted local fixups, appended to locals; false when the count cannot be in the reader, a fixup
// is cut short or cannot be kept.
tqBool readLocalFixups(tqStreamReader* reader, FieldReader& in, tqArray<tqLumoLocalFixup>& locals)
{
    const tqInt32 before = locals.getSize();
    const tqUint32 numLocals = in.u32();
    tqBool ok = in.isOk() && fits(reader, numLocals, LOCAL_FIXUP_WIRE_SIZE);
    for (tqUint32 i = 0; ok && i < numLocals; ++i)
    {
        tqLumoLocalFixup fixup;
        fixup.m_fromOffset = in.i32();
        fixup.m_toOffset = in.i32();
        ok = in.isOk();
        if (ok)
        {
            locals.pushBack(fixup);
            ok = locals.getSize() == before + tqInt32(i) + 1;
        }
    }
    return ok;
}

// The same for the counted global fixups.
tqBool readGlobalFixups(tqStreamReader* reader, FieldReader& in, tqArray<tqLumoGlobalFixup>& globals)
{
    const tqInt32 before = globals.getSize();
    const tqUint32 numGlobals = in.u32();
    tqBool ok = in.isOk() && fits(reader, numGlobals, GLOBAL_FIXUP_WIRE_SIZE);
    for (tqUint32 i = 0; ok && i < numGlobals; ++i)
    {
        tqLumoGlobalFixup fixup;
        fixup.m_fromOffset = in.u32();
        fixup.m_targetId = in.u64();
        fixup.m_targetClassId = in.u64();
        ok = in.isOk();
        if (ok)
        {
            globals.pushBack(fixup);
            ok = globals.getSize() == before + tqInt32(i) + 1;
        }
    }
    return ok;
}

// Whether every slot the fixups from the given indices on patch lies inside an image of size bytes,
// and every local fixup points inside it (or at its end); a local fixup of negative offset patches
// nothing.
tqBool fixupsInside(const tqArray<tqLumoLocalFixup>& locals, tqInt32 firstLocal,
                    const tqArray<tqLumoGlobalFixup>& globals, tqInt32 firstGlobal, tqInt32 bytesInPointer,
                    tqInt32 size)
{
    for (tqInt32 i = firstLocal; i < locals.getSize(); ++i)
    {
        const tqLumoLocalFixup& f = locals[i];
        if (f.m_fromOffset >= 0 &&
            !(slotInside(f.m_fromOffset, bytesInPointer, size) && f.m_toOffset >= 0 && f.m_toOffset <= size))
        {
            return false;
        }
    }
    for (tqInt32 i = firstGlobal; i < globals.getSize(); ++i)
    {
        if (!slotInside(globals[i].m_fromOffset, bytesInPointer, size))
        {
            return false;
        }
    }
    return true;
}

// Pointers of the host's width inside the image point at their targets in it.
void applyLocalFixups(void* image, const tqArray<tqLumoLocalFixup>& locals, tqInt32 firstLocal)
{
    char* base = static_cast<char*>(image);
    for (tqInt32 i = firstLocal; i < locals.getSize(); ++i)
    {
        const tqLumoLocalFixup& f = locals[i];
        if (f.m_fromOffset >= 0)
        {
            const tqUlong target = reinterpret_cast<tqUlong>(base + f.m_toOffset);
            std::memcpy(base + f.m_fromOffset, &target, sizeof(target));
        }
    }
}
} // namespace

tqUint64 tqLumoReadObjectBlock(tqStreamReader* reader, tqUint64& classIdOut, void*& imageOut,
                               tqInt32& sizeOut, tqArray<tqLumoGlobalFixup>& globalsOut,
                               tqInt32 bytesInPointer, tqArray<tqLumoLocalFixup>* localsOut)
{
    classIdOut = 0;
    imageOut = nullptr;
    sizeOut = 0;
    const tqInt32 globalsBefore = globalsOut.getSize();
    const tqInt32 localsBefore = localsOut != nullptr ? localsOut->getSize() : 0;
    if (reader == nullptr || (bytesInPointer != 4 && bytesInPointer != 8))
    {
        return 0;
    }

    FieldReader in(reader);
    tqArray<tqLumoLocalFixup> ownLocals;
    tqArray<tqLumoLocalFixup>& locals = localsOut != nullptr ? *localsOut : ownLocals;

    // Everything is gathered and checked first; only a block that passes every check is applied.
    const tqUint64 id = in.u64();
    const tqUint64 classId = in.u64();
    tqBool ok = readLocalFixups(reader, in, locals) && readGlobalFixups(reader, in, globalsOut);
    tqInt32 size = 0;
    if (ok)
    {
        const tqUint32 n = in.u32();
        ok = in.isOk() && n <= 0x7FFFFFFFu && fits(reader, n, 1);
        size = tqInt32(n);
    }
    ok = ok && fixupsInside(locals, localsBefore, globalsOut, globalsBefore, bytesInPointer, size);

    void* image = nullptr;
    if (ok && size > 0)
    {
        image = readImage(reader, in, size);
        ok = image != nullptr;
    }
    if (!ok || id == 0)
    {
        if (image != nullptr)
        {
            tqThreadMemory::getInstance().deallocate(image);
        }
        globalsOut.setSize(globalsBefore);
        if (localsOut != nullptr)
        {
            localsOut->setSize(localsBefore);
        }
        return 0;
    }

    if (bytesInPointer == tqInt32(sizeof(void*)))
    {
        applyLocalFixups(image, locals, localsBefore);
    }

    classIdOut = classId;
    imageOut = image;
    sizeOut = size;
    return id;
}

void tqLumoWriteObjectBlock(tqOArchive& out, tqUint64 id, tqUint64 classId,
                            const tqArray<tqLumoLocalFixup>& locals,
                            const tqArray<tqLumoGlobalFixup>& globals, tqInt32 size, const void* image)
{
    out.write64u(id);
    out.write64u(classId);
    out.write32u(tqUint32(locals.getSize()));
    for (const tqLumoLocalFixup& f : locals)
    {
        out.write32(f.m_fromOffset);
        out.write32(f.m_toOffset);
    }
    out.write32u(tqUint32(globals.getSize()));
    for (const tqLumoGlobalFixup& f : globals)
    {
        out.write32u(f.m_fromOffset);
        out.write64u(f.m_targetId);
        out.write64u(f.m_targetClassId);
    }
    const tqInt32 n = image != nullptr && size > 0 ? size : 0;
    out.write32u(tqUint32(n));
    if (n > 0)
    {
        out.writeArrayGeneric(image, 1, n);
    }
}
