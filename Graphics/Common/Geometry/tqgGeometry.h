#pragma once
// One drawable shape: material face sets in two lists, opaque ("solid") and transparent ("alpha"), so
// that transparent surfaces are drawn after opaque ones with depth writes off. It caches a bounding
// box and answers ray queries for picking.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqClass;
class tqgDisplayContext;
class tqgMaterial;
class tqgMaterialFaceSet;
class tqOstream;

// The hit record of a geometry's ray test: the face set's six words, then the index of the material
// face set in its list and of the face set in the material face set.
struct tqgGeometryHit
{
    tqgFaceSetHit m_faceSetHit;
    tqInt32 m_materialFaceSet;
    tqInt32 m_faceSet;
};
static_assert(sizeof(tqgGeometryHit) == 32, "the geometry hit record is eight words");

// Replaces the box (minimum x, y, z, then maximum) by the box of its eight corners transformed by the
// column-major matrix with the projective divide.
void tqgTransformAABB(float box[6], const float matrix[16]);

extern const tqClass tqgGeometryClass;

class tqgGeometry : public tqgReferencedObject
{
public:
    // Bits of m_transparencyFlags: which lists hold entries. 1 and 2 select the single-list paths.
    enum TransparencyFlags
    {
        HAS_SOLID = 0x1,
        HAS_ALPHA = 0x2
    };

    tqgGeometry();
    // Releases every material face set.
    ~tqgGeometry() override;
    const tqClass* getClassType() const override;
    void collectMemoryStatistics(tqStatisticsCollector* collector, const tqClass* cls) const override;

    // The shared creator, the same whichever back end is loaded.
    static tqgGeometry* create();
    static tqgGeometry* (*s_create)();

    // Into the alpha list when its material is transparent, else the solid list; adds a reference and
    // gives the index in that list.
    tqInt32 addMaterialFaceSet(tqgMaterialFaceSet* materialFaceSet);
    // A material face set with one empty face set over an empty vertex set, in the solid list.
    tqInt32 createMaterialFaceSet(tqgDisplayContext* context);
    // Alpha list first; the last entry moves into the gap. False when in neither list.
    tqBool removeMaterialFaceSet(tqgMaterialFaceSet* materialFaceSet);
    // Gives every entry the material and files them all in the list the material calls for.
    void setMaterial(tqgMaterial* material);
    // Re-files every entry by its own material.
    void updateTransparencyLists();
    void render(tqgDisplayContext* context);
    void computeAABB();
    // Nearest hit with 0 < t over all face sets; hit is written only when one was accepted.
    tqInt32 intersectRay(const float ray[6], tqgGeometryHit& hit);
    // The form the display objects call: their callers pass a mode, which selects nothing here.
    tqInt32 intersectRay(const float ray[6], tqInt32 mode, tqgGeometryHit& hit)
    {
        (void)mode;
        return intersectRay(ray, hit);
    }
    void transform(const float matrix[16]);
    // Merges entries with materials equal within 0.01 in each list, then the face sets of each entry.
    void optimize(tqgDisplayContext* context);
    void markFaceSetsChanged();
    void print(tqOstream& stream) const;

    tqArray<tqgMaterialFaceSet*> m_matSolidFaceSets; // one reference each
    tqArray<tqgMaterialFaceSet*> m_matAlphaFaceSets; // one reference each
    tqBool m_aabbValid;
    float m_aabbMax[3];
    float m_aabbMin[3];
    tqCharString m_name;
    tqUint32 m_transparencyFlags;

private:
    void renderList(const tqArray<tqgMaterialFaceSet*>& list, tqgDisplayContext* context);
    static void mergeEqualMaterials(tqArray<tqgMaterialFaceSet*>& list);
};
