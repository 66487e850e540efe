/*
 * Holds the copier's entry points and leaves the conversion of members to the functions in
 * tqObjectCopierDetail. A copy runs from the checks on writer, rules and source, through the
 * detail code that writes and records relocations, to a final check of both.
 */
#include "Common/Serialize/Copier/tqObjectCopier.h"

#include "Common/Base/System/Io/Writer/tqStreamWriter.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Serialize/Copier/tqObjectCopyContext.h"
#include "Common/Serialize/Copier/tqObjectCopyValues.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"

// The byte-swap flag is worked out once, so a subclass that changes either set of rules later must
// update it as well.
tqObjectCopier::tqObjectCopier(const tqStructureLayout::LayoutRules& sourceRules,
                               const tqStructureLayout::LayoutRules& targetRules, tqUint32 options)
    : m_sourceRules(sourceRules), m_targetRules(targetRules), m_options(options),
      m_byteSwap(sourceRules.m_littleEndian != targetRules.m_littleEndian), m_targetClassSource(nullptr),
      m_lossListener(nullptr)
{
}

tqResult tqObjectCopier::copyObject(const void* source, const tqClass& sourceClass, tqStreamWriter* writer,
                                    const tqClass& targetClass, tqRelocationInfo& relocations)
{
    if (writer == nullptr)
    {
        return TQ_FAILURE;
    }
    // Rules come from files and servers; a pointer size the layouts cannot have gives no copy at all.
    if (!tqStructureLayout::isSupported(m_sourceRules) || !tqStructureLayout::isSupported(m_targetRules) ||
        source == nullptr)
    {
        return TQ_FAILURE;
    }
    // Relocations are asked only after the copy succeeded. Output is not rewound on failure, so
    // the writer may hold a partial object.
    const tqBool complete =
        tqObjectCopierDetail::copyObjectTo(*this, writer, relocations, source, sourceClass, targetClass) &&
        relocations.isComplete();
    return complete && writer->isOk() ? TQ_SUCCESS : TQ_FAILURE;
}

void* tqObjectCopier::passThrough(void* p)
{
    return p;
}

// Ignores numBytes. A source with 4-byte pointers on a host with 8-byte ones gets null, since its
// values are not host addresses.
const void* tqObjectCopier::getSourceAddress(tqUint64 pointerValue, tqInt64 numBytes) const
{
    (void)numBytes;
    if (m_sourceRules.m_bytesInPointer != sizeof(void*))
    {
        return nullptr;
    }
    return reinterpret_cast<const void*>(tqUlong(pointerValue));
}

// An index out of range counts as holding its default. The object is read with the host's pointer
// size.
tqBool tqObjectCopier::holdsDefault(const void* object, const tqClass& klass, int index)
{
    if (index < 0 || index >= klass.getNumMembers())
    {
        return true;
    }
    return tqObjectCopierDetail::holdsDefault(static_cast<const char*>(object), klass.getObjectSize(), klass,
                                              index, int(sizeof(void*)), true, 0);
}
