#pragma once
// The Direct3D 9 display context as far as the device objects (vertex sets, blend matrix sets, face
// sets, textures and shaders) read it: the window's device, the capabilities and behaviour flags it was
// created with, the instanced object drawing now, the colouring bit, and the list of vertex sets whose
// buffers live in the default pool. The state setters and immediate drawing are still the back end's
// to add; until then the class stays abstract.
//
// The device belongs to the window: the context neither adds nor releases a reference.

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Dx9/Device/tqgDX9Interfaces.h"

// What a vertex set reads of the instanced display object that is drawing: its instance count.
class tqgDX9InstancedDraw
{
public:
    virtual ~tqgDX9InstancedDraw() {}
    virtual tqUint32 getNumInstances() const = 0;
};

class tqgDisplayContextDX9 : public tqgDisplayContext
{
public:
    // Bit of the back end's 16-bit word: every primitive drawn in its own colour, for debugging.
    static constexpr tqUint16 PRIMITIVE_COLORING = 0x1;

    // caps and behaviourFlags are the window's: those its device was created with.
    tqgDisplayContextDX9(tqgWindow* owner, IDirect3DDevice9* device, const D3DCAPS9& caps,
                         tqUint32 behaviourFlags);

    IDirect3DDevice9* getDevice() const { return m_d3dDevice; }
    const D3DCAPS9& getDeviceCaps() const { return m_deviceCaps; }
    // Hardware or mixed vertex processing: buffers may live in the managed and default pools.
    tqBool hasHardwareVertexProcessing() const
    {
        return (m_behaviourFlags &
                (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) != 0;
    }
    tqBool isPrimitiveColoring() const { return (m_backEndValue16 & PRIMITIVE_COLORING) != 0; }
    void setPrimitiveColoring(tqBool on);

    // The vertex sets released before a device reset and made again after it; not referenced.
    tqBool hasVertexSet(tqgVertexSet* set) const;
    void addVertexSet(tqgVertexSet* set);
    void removeVertexSet(tqgVertexSet* set);

    IDirect3DDevice9* m_d3dDevice;
    D3DCAPS9 m_deviceCaps;
    tqUint32 m_behaviourFlags;
    // Set while an instanced display object draws; not owned.
    const tqgDX9InstancedDraw* m_currentInstancedObject;
};

// The Direct3D 9 context of a back-end object's owner. Every object of this back end is made for one.
inline tqgDisplayContextDX9* tqgDX9Context(tqgDisplayContext* context)
{
    return static_cast<tqgDisplayContextDX9*>(context);
}
