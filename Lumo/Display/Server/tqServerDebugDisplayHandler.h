#pragma once
// Encodes every display command as one complete server-to-client packet on a display stream. Any
// thread may call it: a lock keeps the packets of different threads from interleaving. It does not
// flush; a caller that needs a packet delivered flushes or destroys the stream.

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"
#include "Lumo/Display/Server/tqDebugDisplayHandler.h"

class tqCriticalSection;
class tqDisplaySerializeOStream;

class tqServerDebugDisplayHandler : public tqReferencedObject, public tqDebugDisplayHandler
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_LUMO);

    // The stream is not owned; without one every writing operation fails.
    explicit tqServerDebugDisplayHandler(tqDisplaySerializeOStream* stream);
    ~tqServerDebugDisplayHandler() override;

    tqResult addGeometry(const tqArray<tqDisplayGeometry*>& geometries, const tqTransform& transform,
                         tqUlong id, tqUint32 tag, tqUlong unused) override;
    // Writes nothing; the stream's status.
    tqResult reservedOperation2(const tqArray<tqDisplayGeometry*>& geometries, const tqTransform& transform,
                                tqUlong id, tqUint32 tag, tqUlong unused) override;
    tqResult setGeometryColor(tqUint32 color, tqUlong id, tqUint32 tag) override;
    tqResult updateGeometry(const tqTransform& transform, tqUlong id, tqUint32 tag) override;
    tqResult removeGeometry(tqUlong id, tqUint32 tag, tqUlong unused) override;
    tqResult updateCamera(const tqVector4& from, const tqVector4& to, const tqVector4& up, tqReal nearPlane,
                          tqReal farPlane, tqReal fieldOfView, const char* name) override;
    tqResult sendStructuredRecord(const tqArray<tqUint32>& pairFirsts, const tqArray<tqUint32>& pairSeconds,
                                  const tqArray<tqUint32>& vectorIndices, const tqArray<tqVector4>& vectors,
                                  const tqArray<const char*>& strings, const tqArray<tqUint32>& firstList,
                                  const tqArray<tqUint32>& secondList,
                                  const tqArray<tqTransform>& transforms) override;
    tqResult displayPoint(const tqVector4& position, tqUint32 color, tqUint32 tag) override;
    tqResult displayLine(const tqVector4& start, const tqVector4& end, tqUint32 color, tqUint32 tag) override;
    // Three line packets: a to b, b to c, c to a.
    tqResult displayTriangle(const tqVector4& a, const tqVector4& b, const tqVector4& c, tqUint32 color,
                             tqUint32 tag) override;
    tqResult displayText(const char* text, tqUint32 color, tqUint32 tag) override;
    tqResult display3dText(const char* text, const tqVector4& position, tqUint32 color,
                           tqUint32 tag) override;
    tqResult displayGeometry(const tqArray<tqDisplayGeometry*>& geometries, tqUint32 color,
                             tqUint32 tag) override;
    tqResult displayGeometryWithTransform(const tqArray<tqDisplayGeometry*>& geometries,
                                          const tqTransform& transform, tqUint32 color,
                                          tqUint32 tag) override;
    tqResult sendMemStatsDump(const char* data, tqInt32 size) override;
    tqResult holdImmediate() override;

    // 4 plus the encoded size of every geometry of the list.
    static tqUint64 getGeometriesSize(const tqArray<tqDisplayGeometry*>& geometries);
    // The u32 count, then each geometry.
    void writeGeometries(const tqArray<tqDisplayGeometry*>& geometries);

    // Writes the length field and command byte of a packet whose length L (command byte included) is
    // the given one, under the caller's hold of the lock. False, with nothing written, when there is
    // no stream or L is not a length the client accepts. For commands this writer has no operation of
    // its own (step, handshake, viewer announcements), so that they share its encoding and its lock.
    tqBool beginPacket(tqUint64 length, tqUint8 command);
    // The result of a packet: success when the stream exists and reports ok.
    tqResult getStreamStatus() const;

    tqDisplaySerializeOStream* getStream() const { return m_stream; }
    tqCriticalSection* getCriticalSection() const { return m_section; }

protected:
    tqDisplaySerializeOStream* m_stream;
    tqCriticalSection* m_section;
};

// Holds a handler's lock for a scope, so that several packets go out as one run.
class tqServerDebugDisplayLock
{
public:
    explicit tqServerDebugDisplayLock(const tqServerDebugDisplayHandler& handler);
    ~tqServerDebugDisplayLock();
    tqServerDebugDisplayLock(const tqServerDebugDisplayLock&) = delete;
    tqServerDebugDisplayLock& operator=(const tqServerDebugDisplayLock&) = delete;

private:
    tqCriticalSection* m_section;
};
