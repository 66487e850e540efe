#pragma once
// Reads one reflected object from a stream into the bytes of its class's layout, and reports where its
// pointers are, so that the caller can place and link it.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqClass;
class tqRelocationInfo;
class tqStreamReader;

class tqObjectReader : public tqReferencedObject
{
public:
    // Bytes written to destination, or -1 when the object could not be read or did not fit.
    virtual int readObject(tqStreamReader* reader, void* destination, int destinationSize,
                           const tqClass& klass, tqRelocationInfo& relocations) = 0;
    // Exactly byteCount bytes of raw data.
    virtual tqResult readRaw(tqStreamReader* reader, void* destination, int byteCount) = 0;
};
