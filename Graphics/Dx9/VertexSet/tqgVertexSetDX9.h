#pragma once
// The Direct3D 9 vertex set: interleaved vertices whose master copy lives in system memory and is
// mirrored whole into a vertex buffer at each writing unlock, so a lock never reads the device. Two
// declarations are built from the format: one for plain drawing, one that adds the per-instance streams
// of hardware instancing. Dynamic sets on a hardware or mixed device live in the default pool and are
// given up and re-made around device resets through the context's list.

#include "Graphics/Common/VertexSet/tqgVertexSet.h"
#include "Graphics/Dx9/Device/tqgDX9Interfaces.h"

class tqgVertexSetDX9 : public tqgVertexSet
{
public:
    explicit tqgVertexSetDX9(tqgDisplayContext* context);
    // Releases the buffer and both declarations, frees the system copy and leaves the context's list.
    ~tqgVertexSetDX9() override;

    static tqgVertexSet* create(tqgDisplayContext* context);

    void allocate(tqInt32 numVertices, tqUint16 format, tqBool dynamic) override;
    // Null without a buffer; else the whole system copy, whatever range is asked for.
    tqUint8* lock(tqUint8 mode, tqInt32 firstVertex, tqInt32 count) override;
    // Modes 1, 4 and 8 upload the whole copy (DISCARD for a dynamic set); mode 2 uploads nothing.
    void unlock(tqInt32 firstVertex, tqInt32 count) override;
    // Stream 0, its declaration and the material source of the diffuse colour.
    void bind() override;
    void unbind() override;

    // Around a device reset, by the context.
    void releaseDeviceBuffer();
    void recreateDeviceBuffer();

    IDirect3DDevice9* getDevice() const;

    IDirect3DVertexBuffer9* m_vertexBuffer;
    IDirect3DVertexDeclaration9* m_declaration;
    IDirect3DVertexDeclaration9* m_instancingDeclaration;
    tqBool m_hardwareVertexProcessing;
    tqUint8* m_systemCopy;
    // Usage the buffer was made with: DISCARD locks only a dynamic one.
    tqUint32 m_bufferUsage;

private:
    void releaseAll();
    // Lays out the components; returns the next free texture-coordinate usage index.
    tqUint8 layOut(D3DVERTEXELEMENT9* elements, tqInt32& numElements);
    void makeBuffer();
    void makeDeclarations(D3DVERTEXELEMENT9* elements, tqInt32 numElements, tqUint8 nextTexCoordIndex);
    tqUint32 getByteSize() const { return tqUint32(m_numVertices) * tqUint32(m_stride); }
    // Fixed-function skinning needs software vertex processing: the buffer moves once, bytes intact.
    void moveToSoftwareProcessing();
    tqBool isSkinned() const
    {
        return (m_format & (FORMAT_BLEND_WEIGHTS | FORMAT_BLEND_INDICES)) ==
               (FORMAT_BLEND_WEIGHTS | FORMAT_BLEND_INDICES);
    }
};
