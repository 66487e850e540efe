#pragma once
// The particle display object on Direct3D 9: up to three float4 attributes per particle in managed
// vertex buffers (or the caller's), written at the next render from queues of updates, and drawn in one
// call as points or as indexed quads; the particle material's shaders move the particles.
//
// Streams: attribute 0 feeds stream 0, attribute 2 stream 1 and attribute 1 stream 2. No draw reaches
// past the entries its streams hold or the indices its quad buffer holds: counts are cut to what is
// bound, and a stream that is missing draws nothing.

#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/DisplayObject/tqgParticleDisplayObject.h"
#include "Graphics/Dx9/Device/tqgDX9Interfaces.h"

class tqgShader;

class tqgParticleDisplayObjectDX9 : public tqgParticleDisplayObject
{
public:
    static constexpr tqUint32 ENTRY_BYTES = 16;
    static constexpr tqInt32 QUEUE_FLOATS = 5; // x, y, z, w and the entry index
    // 16-bit indices reach 65,536 vertices: four a quad.
    static constexpr tqInt32 MAX_QUADS = 16384;

    explicit tqgParticleDisplayObjectDX9(tqgDisplayContext* context);
    ~tqgParticleDisplayObjectDX9() override;

    static tqgParticleDisplayObject* create(tqgDisplayContext* context);

    void render(tqgDisplayContext* context) override;
    void setMaxParticles(tqInt32 count, tqBool createBuffers) override;
    void setParticlePosition(const float vector[4], tqInt32 index) override;
    void setParticleData1(const float vector[4], tqInt32 index) override;
    void setParticleData2(const float vector[4], tqInt32 index) override;
    // The data lives on the device only: null for every index.
    const float* getParticlePosition(tqInt32 index) override;
    const float* getParticleData1(tqInt32 index) override;
    const float* getParticleData2(tqInt32 index) override;

    // The caller's buffer and texture of one attribute; a buffer switches drawing to the caller's data,
    // none back to the own buffers.
    void setExternalStream0(IDirect3DVertexBuffer9* buffer, IDirect3DTexture9* texture);
    void setExternalStream1(IDirect3DVertexBuffer9* buffer, IDirect3DTexture9* texture);
    void setExternalStream2(IDirect3DVertexBuffer9* buffer, IDirect3DTexture9* texture);

    IDirect3DDevice9* m_d3dDevice;
    IDirect3DVertexDeclaration9* m_positionDeclaration;
    IDirect3DVertexDeclaration9* m_particleDeclaration;
    IDirect3DIndexBuffer9* m_quadIndexBuffer;
    tqInt32 m_quadIndexCount;
    tqArray<float> m_pendingAttributes[3];
    IDirect3DVertexBuffer9* m_attributeBuffers[3];
    tqUint32 m_ownEntries; // entries each own buffer holds
    tqBool m_useExternalStreams;
    IDirect3DVertexBuffer9* m_externalBuffers[3];
    IDirect3DTexture9* m_externalTextures[3];

private:
    void queue(tqInt32 attribute, const float vector[4], tqInt32 index);
    void setExternalStream(tqInt32 attribute, IDirect3DVertexBuffer9* buffer, IDirect3DTexture9* texture);
    void flushQueues();
    // Sets the attribute buffers as streams; the first entry drawn and how many entries every stream
    // holds from it, 0 when a stream is missing.
    tqUint32 bindStreams(tqBool allThree, tqUint32& first);
    void unbindStreams();
    tqBool hasExternalTexture() const;
    void beginRenderToVertexBuffer();
    void endRenderToVertexBuffer();
    void setViewConstants(tqgDisplayContext* context, tqgShader* vertexShader);
    tqBool makeQuadIndices();
    // Up to m_numParticles points from the bound streams, with the vertex declaration already set.
    void drawPointList(tqBool allThree);
    void draw(tqgDisplayContext* context, tqgShader* vertexShader, tqgShader* pixelShader);
};
