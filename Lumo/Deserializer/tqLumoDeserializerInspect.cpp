// The inspection commands: the deserializer reads the small ones and passes their fields on once they
// were read whole; the object data and snapshot payloads go to the inspection handler as they are, on
// the packet's reader, which ends where the packet does.

#include "Lumo/Deserializer/tqLumoDeserializer.h"

#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Lumo/Display/tqDisplaySerializeIStream.h"
#include "Lumo/Inspect/tqLumoInspectHandler.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"

void tqLumoDeserializer::readInspectLayout(tqDisplaySerializeIStream& in)
{
    const tqUint64 rootClassId = in.read64u();
    tqStructureLayout::LayoutRules rules;
    rules.m_bytesInPointer = in.read8u();
    rules.m_littleEndian = in.read8u();
    rules.m_reusePaddingOptimization = in.read8u();
    rules.m_emptyBaseClassOptimization = in.read8u();
    if (in.isOk() && m_inspectHandler != nullptr)
    {
        m_inspectHandler->setRootClassID(rootClassId);
        m_inspectHandler->setLayout(rules);
    }
}

void tqLumoDeserializer::readInspectObjectAdded(tqDisplaySerializeIStream& in)
{
    const tqUint64 id = in.read64u();
    const tqUint64 classId = in.read64u();
    if (in.isOk() && m_inspectHandler != nullptr)
    {
        m_inspectHandler->objectAdded(id, classId);
    }
}

void tqLumoDeserializer::readInspectObjectRemoved(tqDisplaySerializeIStream& in)
{
    const tqUint64 id = in.read64u();
    if (in.isOk() && m_inspectHandler != nullptr)
    {
        m_inspectHandler->objectRemoved(id);
    }
}

void tqLumoDeserializer::readInspectObjectData(tqLumoPacketReader& reader)
{
    if (m_inspectHandler != nullptr)
    {
        m_inspectHandler->readObjectData(&reader);
    }
}

void tqLumoDeserializer::readInspectSnapshot(tqLumoPacketReader& reader)
{
    if (m_inspectHandler != nullptr)
    {
        m_inspectHandler->readSnapshot(&reader);
    }
}
