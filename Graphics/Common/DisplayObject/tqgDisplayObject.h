#pragma once
// One drawable thing of the display world: a transform and geometries kept in three lists by
// transparency (solid, alpha, mixed), with a cached object-space box and sphere, a name, flags and a
// few render-state overrides. The application's display bridge makes one per displayed body, moves it
// through setTransform, recolours it through setMaterial and picks it by ray.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqClass;
class tqgDisplayContext;
class tqgDisplayWorld;
class tqgMaterial;
class tqOstream;

extern const tqClass tqgDisplayObjectClass;

// The hit record of a display object's ray test: the geometry's eight words (t first), the hit point
// in the object's space and the combined index of the hit geometry (solid list, then alpha, then mixed).
struct tqgDisplayObjectHit
{
    tqgGeometryHit m_geometryHit;
    float m_point[3];
    tqInt32 m_geometry;
};
static_assert(sizeof(tqgDisplayObjectHit) == 48, "the display object hit record is twelve words");

class tqgDisplayObject : public tqgReferencedObject
{
public:
    enum Status
    {
        STATUS_EMPTY = 0,
        STATUS_SOLID = 1,
        STATUS_ALPHA = 2,
        STATUS_MIXED = 3
    };

    enum Flags
    {
        FLAG_DEFAULT = 0x02,
        FLAG_DYNAMIC = 0x04, // the world refreshes its box a few objects per frame
        FLAG_SHADOW_CASTER = 0x08,
        FLAG_SHADOW_MAP = 0x10, // drawn into the shadow map too
        FLAG_NO_LIGHTING = 0x20,
        FLAG_NEVER_CULLED = 0x40,
        FLAG_BOX_FIXED = 0x80, // computeAABB does nothing
        FLAG_NOT_PICKABLE = 0x100,
        FLAG_EXCLUDABLE = 0x200, // left out when the world's render asks for it
        FLAG_NEVER_DRAWN = 0x400,
        FLAG_INSTANCED = 0x1000
    };

    // Copy flags of clone: with all six set the object itself is shared.
    enum CopyFlags
    {
        SHARE_MATERIAL = 0x01,
        SHARE_ALL = 0x3F,
        SHARE_GEOMETRIES = 0x1F,
        SHARE_MATERIAL_FACE_SETS = 0x0F,
        SHARE_FACE_SETS = 0x06,
        SHARE_VERTEX_SETS = 0x02
    };

    // Identity transform, no geometries, status 0, radius -1 (no box yet), flags 0x02, no offset.
    tqgDisplayObject();
    // Releases every geometry of the three lists.
    ~tqgDisplayObject() override;
    const tqClass* getClassType() const override;
    void collectMemoryStatistics(tqStatisticsCollector* collector, const tqClass* cls) const override;

    // A new object that shares or copies its parts by copyFlags & 63; the caller owns one reference in
    // every case, also when all six bits share the object itself.
    virtual tqgDisplayObject* clone(tqUint32 copyFlags, tqgDisplayContext* context);
    // World-space ray (origin, direction); the accepted hit count, 0 for none. hit is written only when
    // a hit was accepted.
    virtual tqInt32 intersectRay(const float ray[6], tqInt32 mode, tqgDisplayObjectHit& hit);
    virtual void render(tqgDisplayContext* context);

    // The shared creator, the same whichever back end is loaded.
    static tqgDisplayObject* create();
    static tqgDisplayObject* (*s_create)();

    void renderGeometries(tqgDisplayContext* context);
    // Adds a reference, ORs the geometry's status into the object's and files it by that status.
    void addGeometry(tqgGeometry* geometry);
    // By combined index over the solid, alpha and mixed lists; null at or past the total.
    tqgGeometry* getGeometry(tqInt32 index) const;
    tqInt32 getNumGeometries() const;
    // Copies the matrix. With a local offset the translation moves by the rotated offset and the
    // object is no longer the identity; otherwise isIdentity is stored as given.
    void setTransform(const float matrix[16], tqBool isIdentity);
    void computeStatus();
    void computeAABB();
    void setAABB(const float min[3], const float max[3]);
    void getWorldAABB(float outMin[3], float outMax[3]) const;
    // Every geometry takes the material and moves into the list its transparency calls for.
    void setMaterial(tqgMaterial* material);
    void markFaceSetsForRebuild();
    // At most one solid and one alpha geometry remain, each with its equal materials merged.
    void mergeGeometries(tqgDisplayContext* context);
    void print(tqOstream& stream) const;

    float m_transform[16];
    tqBool m_isIdentity;
    tqBool m_showAxes; // the show-local-frame flag: the three unit axes at the object's origin
    tqBool m_noDepthTest;
    tqBool m_noDepthWrite;
    tqBool m_wireframe;
    tqBool m_noCull;
    // Added to the translation of every transform, in the transform's own axes, unless m_noOffset.
    float m_localOffset[3];
    tqBool m_noOffset;
    tqArray<tqgGeometry*> m_solidGeometries; // one reference each
    tqArray<tqgGeometry*> m_alphaGeometries; // one reference each
    tqArray<tqgGeometry*> m_mixedGeometries; // one reference each
    tqUint32 m_status;
    float m_boxCentre[3];
    float m_boxHalfExtents[3];
    float m_boundingRadius; // negative until the box is computed
    tqCharString m_name;
    tqUint32 m_flags;
    tqUint32 m_reserved[2];

    // Where a display world lists the object, so that taking it out or filing it again needs no
    // search however many objects the world holds. Only the world writes it, and it trusts it only
    // while the noted places still hold the object and no other list entry of any world does.
    struct WorldPlace
    {
        const tqgDisplayWorld* m_world = nullptr;
        tqInt32 m_list = -1;         // the world's list (solid, alpha, mixed)
        tqInt32 m_index = -1;        // place in that list
        tqInt32 m_dynamicIndex = -1; // place in the world's dynamic list, -1 for none
        tqInt32 m_entries = 0;       // list entries of all worlds that hold the object
    };
    WorldPlace m_worldPlace;

private:
    void renderMixed(tqgDisplayContext* context);
    tqgGeometry* cloneGeometry(tqgGeometry* geometry, tqUint32 copyFlags, tqgDisplayContext* context) const;
};
