// Class signatures: the CRC-32 of a byte description of the class that leaves out the class's own name,
// size, offsets, defaults and attributes, so that the same description matches across platforms.

#include <bit>

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/tqReflectionLimits.h"
#include "Common/Base/System/Io/Archive/tqOArchive.h"
#include "Common/Base/System/Io/Writer/Crc32/tqCrc32StreamWriter.h"

// The streams are written in the archive's native order and defined as little-endian.
static_assert(std::endian::native == std::endian::little, "signature streams assume a little-endian host");

namespace
{
void writeClassStream(tqOArchive& archive, const tqClass& klass, int depth);

void writeChainStreams(tqOArchive& archive, const tqClass* klass, int depth)
{
    for (const tqClass* k = klass; k != nullptr; k = k->getParent())
    {
        writeClassStream(archive, *k, depth);
    }
}

void writeMemberStream(tqOArchive& archive, const tqClassMember& m, int depth)
{
    // Embedded and element classes are part of the description (a nested class that embeds itself,
    // possible only in damaged descriptions, is cut off at the nesting bound).
    if (m.m_class != nullptr && m.m_type != tqClassMember::TYPE_POINTER &&
        m.m_subtype != tqClassMember::TYPE_POINTER && depth < TQ_REFLECTION_MAX_NESTING)
    {
        writeChainStreams(archive, m.m_class, depth + 1);
    }
    if (m.m_enum != nullptr)
    {
        m.m_enum->writeSignature(archive.getStreamWriter());
    }
    if (m.m_name != nullptr)
    {
        archive.writeRaw(m.m_name, tqCharString::strLen(m.m_name));
    }

    tqUint16 type = m.m_type;
    tqUint16 subtype = m.m_subtype;
    tqUint16 extra = 0;
    tqUint16 flags = m.m_flags;
    if (type == tqClassMember::TYPE_ENUM || type == tqClassMember::TYPE_FLAGS)
    {
        // Re-creates the storage-width flags that older descriptions carried instead of a subtype. A
        // record still in the older form (subtype VOID, the width in its flags) has no subtype size and
        // keeps its flags as they are, so that it signs as the record it is rewritten into.
        const int size = tqClassMember::getTypeProperties(subtype).m_size;
        flags = tqUint16(flags ^ (8 * (size > 0 ? size : 0)));
        subtype = 0;
    }
    if ((flags & tqClassMember::SERIALIZE_IGNORED) != 0)
    {
        flags = tqUint16(flags & ~tqClassMember::SERIALIZE_IGNORED);
        extra = subtype;
        subtype = type;
        type = tqClassMember::TYPE_ZERO;
    }
    archive.write16u(type);
    archive.write16u(subtype);
    if (extra != 0)
    {
        archive.write16u(extra);
    }
    archive.write16u(tqUint16(m.m_cArraySize));
    archive.write16u(flags);
}

void writeClassStream(tqOArchive& archive, const tqClass& klass, int depth)
{
    archive.write32u(tqUint32(klass.getNumDeclaredInterfaces()));
    for (int i = 0; i < klass.getNumDeclaredEnums(); ++i)
    {
        klass.getDeclaredEnum(i).writeSignature(archive.getStreamWriter());
    }
    archive.write32u(tqUint32(klass.getNumDeclaredEnums()));
    for (int i = 0; i < klass.getNumDeclaredMembers(); ++i)
    {
        writeMemberStream(archive, klass.getDeclaredMember(i), depth);
    }
    archive.write32u(tqUint32(klass.getNumDeclaredMembers()));
}
} // namespace

void tqClass::writeSignature(tqStreamWriter* writer) const
{
    tqOArchive archive(writer, false);
    writeClassStream(archive, *this, 0);
}

tqUint32 tqClass::getSignature(int signatureFlags) const
{
    tqCrc32StreamWriter crc(0);
    {
        tqOArchive archive(&crc, false);
        if ((signatureFlags & SIGNATURE_LOCAL) != 0)
        {
            writeClassStream(archive, *this, 0);
        }
        else
        {
            writeChainStreams(archive, this, 0);
        }
    }
    return crc.getCrc32();
}
