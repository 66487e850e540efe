#pragma once
// The instanced display object on Direct3D 9. In software mode the instance transforms stay in memory
// and the first material face set is drawn once per instance through the matrix stack. In hardware
// mode three dynamic vertex buffers hold rows 0, 1 and 2 of every instance's affine transform as
// per-instance streams 1 to 3, and every geometry is drawn once for all instances; a caller may hand in
// its own row buffers, or row textures fed to the streams through the driver's render-to-vertex-buffer
// commands, and a fourth per-instance stream.
//
// Bounds: own row buffers grow with the capacity and keep their rows; a caller's buffers are measured
// once when they are handed in, and no write, lock or draw reaches past the rows a bound buffer holds
// from the instance offset on. Updates queued between frames go to the device at the next render, with
// DISCARD only when they rewrite every instance in use.

#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/DisplayObject/tqgInstancedDisplayObject.h"
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"
#include "Graphics/Dx9/Window/tqgWindowDX9.h"

class tqgWindowDX9;

class tqgInstancedDisplayObjectDX9 : public tqgInstancedDisplayObject,
                                     public tqgWindowDX9ResetEventHandler,
                                     public tqgDX9InstancedDraw
{
public:
    static constexpr tqUint32 ROW_BYTES = 16;
    static constexpr tqUint32 INSTANCE_STREAM = D3DSTREAMSOURCE_INSTANCEDATA | 1;

    explicit tqgInstancedDisplayObjectDX9(tqgDisplayContext* context);
    ~tqgInstancedDisplayObjectDX9() override;

    static tqgInstancedDisplayObject* create(tqgDisplayContext* context);

    tqInt32 intersectRay(const float ray[6], tqInt32 mode, tqgDisplayObjectHit& hit) override;
    void render(tqgDisplayContext* context) override;
    void setMaxInstances(tqInt32 count, tqBool createBuffers) override;
    void setInstancingMode(tqUint8 mode) override;
    void setInstanceTransform(const float matrix[16], tqInt32 index) override;
    const float* getInstanceTransform(tqInt32 index) override;
    virtual void addInstance(const float matrix[16]);

    // Row buffer 0 present: the caller's buffers (and, when all three are given, textures) replace the
    // current ones. Absent: back to own buffers.
    void setInstanceBuffers(IDirect3DVertexBuffer9* row0, IDirect3DVertexBuffer9* row1,
                            IDirect3DVertexBuffer9* row2, IDirect3DTexture9* texture0,
                            IDirect3DTexture9* texture1, IDirect3DTexture9* texture2);
    void setExtraInstanceStream(IDirect3DVertexBuffer9* buffer, IDirect3DTexture9* texture);

    void onDeviceLost() override;
    void onDeviceReset() override;

    // The instances a draw reaches: the count in use, cut to the rows the bound buffers hold.
    tqUint32 getNumInstances() const override;
    tqBool hasInstanceBuffers() const { return m_instanceBuffers[0] != nullptr; }

    tqBool m_hardwareInstancing;
    tqArray<float> m_pendingRows[3];
    tqArray<float> m_pendingIndices;
    IDirect3DDevice9* m_d3dDevice;
    tqgWindowDX9* m_window;
    tqBool m_ownsInstanceBuffers;
    IDirect3DVertexBuffer9* m_instanceBuffers[3];
    IDirect3DTexture9* m_instanceTextures[3];
    IDirect3DTexture9* m_stagingTextures[3];
    IDirect3DVertexBuffer9* m_extraStreamBuffer;
    IDirect3DTexture9* m_extraStreamTexture;
    // Rows each bound buffer holds, from byte 0; the extra stream's likewise.
    tqUint32 m_bufferRows;
    tqUint32 m_extraStreamRows;
    tqUint32 m_vertexShaderMajor; // of the device the window made

private:
    tqBool deviceHasShaderModel3() const;
    // The software slots: 16 floats an instance.
    tqArray<float>& transforms() { return m_instanceData; }
    tqBool hasSlot(tqInt32 index) const
    {
        return index >= 0 && 16 * (tqInt64(index) + 1) <= m_instanceData.getSize();
    }
    // Own buffers of rows room, rows 0 to keep - 1 copied from the old ones, the others instance 0.
    void makeOwnBuffers(tqUint32 rows);
    void releaseBuffers();
    void writeRows(tqUint32 instance, const float matrix[16], tqUint32 flags);
    // First instance of the bound data, in rows.
    tqUint32 streamOffsetRows() const;
    void flushQueue();
    void bindInstanceStreams();
    void unbindInstanceStreams();
    void renderSoftware(tqgDisplayContext* context);
    // Rebuilds the transforms of the instances in use into out; false when none can be read.
    tqBool gatherTransforms(tqArray<float>& out, tqInt32& count);
    tqBool readRowsFromBuffers(tqArray<float>& rows, tqUint32 count);
    tqBool readRowsFromTextures(tqArray<float>& rows, tqUint32 count);
    tqgGeometry* firstGeometry() const;
};
