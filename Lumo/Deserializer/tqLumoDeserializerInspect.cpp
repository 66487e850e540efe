// The inspection commands: the deserializer reads the small ones and passes their fields on; the
// object data and snapshot payloads go to the inspection handler whole, which reads them itself.
//
// The inspection handler's class is not part of the client yet, so the handler set has none (the
// client API's inspection operations say so) and these commands take no effect beyond being checked.

#include "Lumo/Deserializer/tqLumoDeserializer.h"

#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Lumo/Display/tqDisplaySerializeIStream.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"

void tqLumoDeserializer::readInspectLayout(tqDisplaySerializeIStream& in)
{
    const tqUint64 rootClassId = in.read64u();
    tqStructureLayout::LayoutRules rules;
    rules.m_bytesInPointer = in.read8u();
    rules.m_littleEndian = in.read8u();
    rules.m_reusePaddingOptimization = in.read8u();
    rules.m_emptyBaseClassOptimization = in.read8u();
    (void)rootClassId;
    (void)rules;
}

void tqLumoDeserializer::readInspectObjectAdded(tqDisplaySerializeIStream& in)
{
    in.read64u();
    in.read64u();
}

void tqLumoDeserializer::readInspectObjectRemoved(tqDisplaySerializeIStream& in)
{
    in.read64u();
}

void tqLumoDeserializer::readInspectObjectData(tqLumoPacketReader& reader)
{
    (void)reader;
}

void tqLumoDeserializer::readInspectSnapshot(tqLumoPacketReader& reader)
{
    (void)reader;
}
