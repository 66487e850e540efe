#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"

tqgDisplayContextDX9::tqgDisplayContextDX9(tqgWindow* owner, IDirect3DDevice9* device, const D3DCAPS9& caps,
                                           tqUint32 behaviourFlags)
    : tqgDisplayContext(owner), m_d3dDevice(device), m_deviceCaps(caps), m_behaviourFlags(behaviourFlags),
      m_currentInstancedObject(nullptr)
{
    // The core leaves this word 1; here its bit 0x1 asks for coloured primitives, which start off.
    m_backEndValue16 = 0;
}

void tqgDisplayContextDX9::setPrimitiveColoring(tqBool on)
{
    m_backEndValue16 =
        tqUint16(on ? (m_backEndValue16 | PRIMITIVE_COLORING) : (m_backEndValue16 & ~PRIMITIVE_COLORING));
}

tqBool tqgDisplayContextDX9::hasVertexSet(tqgVertexSet* set) const
{
    return m_vertexSetList.indexOf(set) >= 0;
}

void tqgDisplayContextDX9::addVertexSet(tqgVertexSet* set)
{
    m_vertexSetList.pushBack(set);
}

void tqgDisplayContextDX9::removeVertexSet(tqgVertexSet* set)
{
    const tqInt32 index = m_vertexSetList.indexOf(set);
    if (index >= 0)
    {
        m_vertexSetList.removeAt(index);
    }
}
