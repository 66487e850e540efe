#pragma once
// The Direct3D 9 face set: the indices of all its primitives in one 16-bit index buffer, built lazily
// whenever the core has marked the primitives changed, with the vertex range each indexed primitive
// touches so that a draw reaches only those vertices. One draw call per primitive. Skinned primitives
// carry their blend matrix set; drawn without a vertex shader they need software vertex processing,
// and the face set's index buffer moves once, for good, to system memory for it.
//
// Counts come from the core's primitives: a primitive with no triangle draws nothing rather than
// passing a wrapped count to the device.

#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Dx9/Device/tqgDX9Interfaces.h"

class tqgBlendMatrixSet;

class tqgFaceSetDX9 : public tqgFaceSet
{
public:
    // Primitive type of a point list, drawn as point sprites; 0 is a list and any other a strip.
    static constexpr tqUint16 TYPE_POINT_LIST = 2;

    struct Range
    {
        tqUint32 m_minIndex;
        tqUint32 m_startIndex;
        tqUint32 m_numVertices;
    };

    explicit tqgFaceSetDX9(tqgDisplayContext* context);
    ~tqgFaceSetDX9() override;

    static tqgFaceSet* create(tqgDisplayContext* context);

    void realize(tqArray<tqUint32>* indexMemoryList) override;
    void draw(tqgDisplayContext* context) override;

    void buildIndexBuffer();
    // For instanced drawing: the vertex set and indices bound, then one draw call per primitive.
    void bindStreams(tqgDisplayContext* context);
    void drawPrimitives(tqgDisplayContext* context);

    // The blend matrix set a primitive carries, or null.
    static tqgBlendMatrixSet* getBlendMatrixSet(const tqgPrimitive* primitive);

    IDirect3DDevice9* m_d3dDevice;
    IDirect3DIndexBuffer9* m_indexBuffer;
    tqBool m_hardwareIndices;
    tqUint32 m_totalIndices;
    tqArray<Range> m_ranges;

private:
    // Makes each primitive's blend matrix set current once, to learn the largest matrix count.
    void findMaxBlendMatrices(tqgDisplayContext* context);
    void moveIndicesToSoftwareProcessing();
    void drawPointSprites(const tqgPrimitive* points);
    // Skinned drawing without a vertex shader needs software vertex processing, switched on here when
    // the device's blend matrices are known; true when it was.
    tqBool beginSkinning(tqgDisplayContext* context);
    // Primitive colouring: the material that each primitive's colour goes into (null without memory),
    // with lighting switched on for it when it was off.
    D3DMATERIAL9* beginColouring(tqgDisplayContext* context, tqBool& lightingSwitched);
    void setPrimitiveColour(tqgDisplayContext* context, D3DMATERIAL9& material, float r, float g, float b);
    // Steps after the draws: the blend matrix set cleared and fixed-function blending undone.
    void endSkinning(tqgDisplayContext* context, tqBool skinned, tqBool softwareOn);
    void switchBlendMatrixSet(tqgDisplayContext* context, tqgBlendMatrixSet* set);
    // Draws primitive i; rangeIndex walks the ranges of the indexed ones.
    void drawPrimitive(const tqgPrimitive* primitive, tqInt32& rangeIndex);
};

// For instanced drawing: no blend matrix set current.
void tqgDX9ClearBlendMatrixSet(tqgDisplayContext* context);
