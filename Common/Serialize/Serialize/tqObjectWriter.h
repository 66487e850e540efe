#pragma once
// Writes one reflected object to a stream writer and reports where its pointers are.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqClass;
class tqRelocationInfo;
class tqStreamWriter;

class tqObjectWriter : public tqReferencedObject
{
public:
    // Writes the object of class klass at the writer's position and records its fixups, with offsets
    // that are positions of the writer; TQ_FAILURE when the writer is not ok afterwards.
    virtual tqResult writeObject(tqStreamWriter* writer, const void* object, const tqClass& klass,
                                 tqRelocationInfo& relocations) = 0;

    virtual tqResult writeRaw(tqStreamWriter* writer, const void* data, int size) = 0;
};
