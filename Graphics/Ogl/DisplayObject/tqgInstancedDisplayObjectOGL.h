#pragma once
// The instanced display object on OpenGL: the first material face set of its first geometry drawn once
// per instance transform (16 floats each, column-major), either under a model-view matrix per instance
// (mode 1) or with the instance's first three matrix rows handed to the vertex program as texture
// coordinates on the units after those the vertex set uses (mode 2); other modes draw nothing. The
// object's own transform is not applied, and the render saves and restores no state.
//
// The rows go only to texture units the context has: a vertex set that leaves fewer than three units
// free draws with the rows that fit.
//
// The ray test tries each instance whose bounding sphere (centred on its translation, with the
// geometry box's full diagonal as radius) the ray's line meets, in the instance's own coordinates.

#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/DisplayObject/tqgInstancedDisplayObject.h"

class tqgFaceSetOGL;
class tqgMaterialFaceSet;

class tqgInstancedDisplayObjectOGL : public tqgInstancedDisplayObject
{
public:
    enum
    {
        FLOATS_PER_INSTANCE = 16,
        MIN_ROW_UNIT = 5
    };

    // A new object without instances, one reference.
    // OpenGL draws through the current context: the one the creator is given is not kept.
    static tqgInstancedDisplayObject* create(tqgDisplayContext* context);

    tqgInstancedDisplayObjectOGL();
    ~tqgInstancedDisplayObjectOGL() override;

    tqInt32 intersectRay(const float ray[6], tqInt32 mode, tqgDisplayObjectHit& hit) override;
    void render(tqgDisplayContext* context) override;
    // Room for count instances (new transforms zero, existing kept); the count is clamped to it, and an
    // object without instances gets instance 0 as a copy of its own transform. A count below 1 is
    // refused.
    void setMaxInstances(tqInt32 count, tqBool grow) override;
    void setInstancingMode(tqUint8 mode) override;
    void setInstanceTransform(const float matrix[16], tqInt32 index) override;
    const float* getInstanceTransform(tqInt32 index) override;
    // Appends an instance; false, changing nothing, when the room is full.
    tqBool addInstance(const float matrix[16]);

    // The first texture unit of the instance rows for a vertex set of format: the units its texture
    // sets and extra vector sets take, but at least 5.
    static tqInt32 rowUnitFor(tqUint16 format);

    tqArray<float> m_transforms;

private:
    tqgGeometry* firstGeometry() const;
    static tqgMaterialFaceSet* firstMaterialFaceSet(tqgGeometry* geometry);
    // The instances that have transforms.
    tqInt32 drawableInstances() const;
    // The material face set's one face set when it is an OpenGL one, which then draws again from its
    // bound vertex set; else null.
    static tqgFaceSetOGL* singleFaceSet(tqgMaterialFaceSet* materialFaceSet);
    // Every face set again, without the material.
    static void drawAgain(tqgDisplayContext* context, tqgMaterialFaceSet* materialFaceSet,
                          tqgFaceSetOGL* single);
    void renderRows(tqgDisplayContext* context, tqgMaterialFaceSet* materialFaceSet);
    void renderMatrices(tqgDisplayContext* context, tqgMaterialFaceSet* materialFaceSet);
};
