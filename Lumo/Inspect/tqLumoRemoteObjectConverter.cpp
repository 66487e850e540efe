/*
 * Replaces the pointer slots of a received image with tokens, runs the inherited object copier
 * over it and turns the tokens that come out into object ids. convert drives this in a fixed
 * order: plantTokens, then copyObject, which needs getSourceAddress and getTargetClass to resolve
 * what it meets, then the patching of a newly allocated host image. The callbacks rely on m_block
 * and the two target maps, which hold the state of a single conversion, so one converter cannot
 * run two at a time.
 */
#include "Lumo/Inspect/tqLumoRemoteObjectConverter.h"

#include <cstring>

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"
#include "Lumo/Remote/tqLumoReceivedBlock.h"

namespace
{
// Stores a pointer-sized value into a slot of the server's width and byte order.
void writeServerPointer(char* at, tqUint64 value, tqInt32 bytesInPointer, tqBool bigEndian)
{
    for (tqInt32 i = 0; i < bytesInPointer; i++)
    {
        // For the value 0x0102 in a 4-byte slot, big-endian order writes 00 00 01 02 and
        // little-endian order 02 01 00 00.
        const tqInt32 shift = bigEndian ? 8 * (bytesInPointer - 1 - i) : 8 * i;
        at[i] = char((value >> shift) & 0xFF);
    }
}
} // namespace

tqLumoRemoteObjectConverter::tqLumoRemoteObjectConverter(const tqStructureLayout::LayoutRules& serverRules,
                                                         const ClassSource* classes)
    : tqObjectCopier(serverRules, tqStructureLayout::s_hostLayoutRules, FLAG_ZERO_IGNORED_MEMBERS),
      m_classes(classes), m_block(nullptr)
{
    // Makes the converter its own class source, so that the copier's requests for a target class
    // arrive at getTargetClass.
    setTargetClassSource(this);
}

tqLumoRemoteObjectConverter::~tqLumoRemoteObjectConverter() {}

void tqLumoRemoteObjectConverter::plantTokens(tqLumoReceivedBlock& block)
{
    // Both maps describe one image: entries left from an earlier conversion would resolve stale
    // tokens or count offsets as already handed out.
    m_localTargets.clear();
    m_usedTargets.clear();
    const tqInt32 p = block.getBytesInPointer();
    const tqBool big = block.isBigEndian();
    char* image = block.getImage();
    const tqArray<tqLumoLocalFixup>& locals = block.getLocalFixups();
    for (tqInt32 i = 0; i < locals.getSize(); i++)
    {
        const tqLumoLocalFixup& f = locals[i];
        // A target equal to the block size is let through, as a pointer just past the end;
        // getSourceAddress still checks the range before anything is read there.
        if (f.m_fromOffset < 0 || !block.contains(f.m_fromOffset, p) || f.m_toOffset < 0 ||
            f.m_toOffset > block.getSize())
        {
            continue;
        }
        // The base keeps offset 0 apart from a null pointer: it becomes token 1, and offset 0x20
        // becomes 0x21.
        const tqUint64 token = tqUint64(f.m_toOffset) + LOCAL_TOKEN_BASE;
        writeServerPointer(image + f.m_fromOffset, token, p, big);
        m_localTargets.insert(token, tqUint64(f.m_toOffset));
    }
    const tqArray<tqLumoGlobalFixup>& globals = block.getGlobalFixups();
    for (tqInt32 i = 0; i < globals.getSize(); i++)
    {
        const tqLumoGlobalFixup& g = globals[i];
        // A fixup that is skipped here still uses up its index, so a token minus its base stays
        // the position in the block's list.
        if (block.contains(g.m_fromOffset, p))
        {
            writeServerPointer(image + g.m_fromOffset, tqUint64(i) + GLOBAL_TOKEN_BASE, p, big);
        }
    }
}

void* tqLumoRemoteObjectConverter::convert(tqLumoReceivedBlock& block, const tqClass& sourceClass,
                                           const tqClass& targetClass, tqInt32& sizeOut,
                                           tqArray<tqLumoGlobalFixup>& fixups)
{
    sizeOut = 0;
    fixups.clear();
    // The pointer widths must agree because plantTokens writes slots in the block's width, while
    // the copier works by the source rules.
    if (block.getImage() == nullptr || sourceClass.getObjectSize() <= 0 ||
        sourceClass.getObjectSize() > block.getSize() ||
        block.getBytesInPointer() != getSourceRules().m_bytesInPointer)
    {
        return nullptr;
    }
    plantTokens(block);
    m_block = &block;

    tqArray<char> bytes;
    tqRelocationInfo relocations;
    tqResult copied;
    {
        tqArrayStreamWriter writer(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
        copied = copyObject(block.getImage(), sourceClass, &writer, targetClass, relocations);
    }
    m_block = nullptr;
    if (copied != TQ_SUCCESS || bytes.isEmpty())
    {
        return nullptr;
    }

    // The block is allocated only once the copy is known to be good, and nothing after it fails,
    // so no path here has to free it; the caller takes it over.
    const tqInt32 size = bytes.getSize();
    char* image = static_cast<char*>(tqThreadMemory::getInstance().allocate(size, TQ_MEMORY_CLASS_LUMO));
    if (image == nullptr)
    {
        return nullptr;
    }
    std::memcpy(image, bytes.begin(), std::size_t(size));
    const tqInt32 slot = tqInt32(sizeof(void*));
    for (tqInt32 i = 0; i < relocations.m_local.getSize(); i++)
    {
        const tqRelocationInfo::Local& l = relocations.m_local[i];
        // The slot must fit whole: with 64 bytes and 8-byte pointers, 56 is the last offset
        // accepted. A size below one slot makes the limit negative and rejects every entry.
        if (l.m_fromOffset >= 0 && l.m_fromOffset <= size - slot && l.m_toOffset >= 0 && l.m_toOffset <= size)
        {
            char* target = image + l.m_toOffset;
            std::memcpy(image + l.m_fromOffset, &target, sizeof(target));
        }
    }
    const tqArray<tqLumoGlobalFixup>& received = block.getGlobalFixups();
    for (tqInt32 i = 0; i < relocations.m_global.getSize(); i++)
    {
        const tqRelocationInfo::Global& g = relocations.m_global[i];
        // The address recorded for a global fixup is the planted token, so 0x40000003 leads back
        // to received fixup 3.
        const tqUint64 token = tqUint64(reinterpret_cast<tqUlong>(g.m_toAddress));
        if (token < tqUint64(GLOBAL_TOKEN_BASE) ||
            token - GLOBAL_TOKEN_BASE >= tqUint64(received.getSize()) || g.m_fromOffset < 0 ||
            g.m_fromOffset > size - slot)
        {
            continue; // a pointer that named nothing of the server's: it stays null
        }
        const tqLumoGlobalFixup& r = received[tqInt32(token - GLOBAL_TOKEN_BASE)];
        // Only the target's ids are taken from the received fixup; the offset is the one in the
        // host image, where the member may lie elsewhere.
        tqLumoGlobalFixup f;
        f.m_fromOffset = tqUint32(g.m_fromOffset);
        f.m_targetId = r.m_targetId;
        f.m_targetClassId = r.m_targetClassId;
        fixups.pushBack(f);
        // Until the object is made live, the slot holds the id of the object it refers to.
        const tqUlong id = tqUlong(r.m_targetId);
        std::memcpy(image + g.m_fromOffset, &id, sizeof(id));
    }
    sizeOut = size;
    return image;
}

const void* tqLumoRemoteObjectConverter::getSourceAddress(tqUint64 pointerValue, tqInt64 numBytes) const
{
    if (m_block == nullptr || numBytes < 0)
    {
        return nullptr;
    }
    if (pointerValue >= tqUint64(GLOBAL_TOKEN_BASE))
    {
        // Only class descriptors are ever read through another object's pointer.
        const tqArray<tqLumoGlobalFixup>& globals = m_block->getGlobalFixups();
        const tqUint64 index = pointerValue - GLOBAL_TOKEN_BASE;
        // The request must be for exactly one descriptor, because the address given back belongs
        // to the class source and not to the image.
        if (m_classes == nullptr || index >= tqUint64(globals.getSize()) ||
            numBytes != tqInt64(sizeof(tqClass)))
        {
            return nullptr;
        }
        return m_classes->getServerClass(globals[tqInt32(index)].m_targetId);
    }
    tqUint64 target;
    if (m_localTargets.get(pointerValue, &target) != TQ_SUCCESS)
    {
        return nullptr;
    }
    tqUint64 used;
    // Use is recorded by start offset alone, so a second request for the same offset gets null
    // whatever its length.
    if (m_usedTargets.get(target, &used) == TQ_SUCCESS || !m_block->contains(tqInt64(target), numBytes))
    {
        return nullptr;
    }
    const char* at = m_block->getImage() + target;
    // A text is read up to its NUL, which must come before the end of the image.
    if (numBytes == 1 && std::memchr(at, 0, std::size_t(m_block->getSize() - tqInt64(target))) == nullptr)
    {
        return nullptr;
    }
    // Marked only after all checks have passed, so a refused request does not use up the offset.
    m_usedTargets.insert(target, 1);
    return at;
}

const tqClass* tqLumoRemoteObjectConverter::getTargetClass(const tqClass& sourceClass)
{
    return m_classes != nullptr ? m_classes->getHostClass(sourceClass) : nullptr;
}
