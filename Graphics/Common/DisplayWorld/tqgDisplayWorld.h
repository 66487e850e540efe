#pragma once
// The scene of one graphics view: the display objects drawn every frame, filed in three lists by
// their status (solid, alpha, mixed), with the scene's material manager, light manager and the
// materials the application adds for overrides. Render culls against the current viewport's camera,
// sorts the transparent lists back to front, splits lit and unlit objects, draws shadows (shadow maps
// when the window has them, planar projections otherwise) and releases objects removed with
// deferred release one frame late, so that a frame in flight never loses them.
//
// A combined index runs over the solid list, then the alpha list, then the mixed list.
//
// Each object notes its place in the lists (tqgDisplayObject::WorldPlace), so that removing or filing
// it again takes the same time whatever the scene's size. Where grouping or depth sorting needs the
// order, a removal leaves a gap (a null entry) instead of moving the entries behind it, and drawing
// steps over the gaps. They are closed in one pass, order kept, once they are as many as the entries
// (so each removal pays a bounded share of the pass), before a transparent list is sorted, and before
// anything else reads the lists or a combined index: the readers below and the index operations.
//
// Lock order while drawing: this world's lock, then the display context's. The application changes
// display objects under the context's lock.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Thread/tqCriticalSection.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqOstream;
class tqgCamera;
class tqgDisplayContext;
class tqgDisplayObject;
class tqgLightManager;
class tqgMaterial;
class tqgMaterialManager;

// Each minimum becomes the smaller, each maximum the larger of itself and the point's coordinate.
void tqgBoxExpand(float box[6], const float point[3]);
// True when |a - b| is strictly below tolerance on x, y and z.
tqBool tqgVec3NearlyEqual(const float a[3], const float b[3], float tolerance);

class tqgDisplayWorld : public tqgReferencedObject
{
public:
    enum
    {
        LOCK_SPIN_COUNT = 1000,
        // Fewer gaps than this are left to the readers to close.
        MIN_GAPS_CLOSED = 64
    };

    // Empty, depth sorting of transparent objects on, grouping by material off.
    tqgDisplayWorld();
    // Releases every object (the pending ones too), the managers and the materials.
    ~tqgDisplayWorld() override;

    // Draws every list into the context's current viewport. cull tests objects against its camera;
    // shadows allows shadows; excludeFlagged leaves out the objects with flag 0x200.
    virtual void render(tqgDisplayContext* context, tqBool cull, tqBool shadows, tqBool excludeFlagged);

    // The shared creator, the same whichever back end is loaded.
    static tqgDisplayWorld* create();
    static tqgDisplayWorld* (*s_create)();

    // Adds a reference and files the object by its status (1 solid, 2 alpha, else mixed); with
    // grouping, next to the last object of its list that shares its first material.
    void addDisplayObject(tqgDisplayObject* object);
    void addDisplayObjects(tqgDisplayObject* const* objects, tqInt32 count);
    // Adds a reference and inserts at a combined index: into the first list whose end it does not
    // pass. An index past the mixed list's end appends there.
    void insertDisplayObject(tqgDisplayObject* object, tqInt32 index);
    // The combined index, or -1. The first entry that holds the object.
    tqInt32 findDisplayObject(const tqgDisplayObject* object) const;
    // Null outside 0 .. count - 1.
    tqgDisplayObject* getDisplayObject(tqInt32 index) const;
    tqInt32 getNumDisplayObjects() const;
    // The world's reference passes to the caller; null outside 0 .. count - 1. Keeps the list's order
    // when grouping or sorting needs it, else the last entry fills the gap.
    tqgDisplayObject* removeDisplayObjectAt(tqInt32 index);
    // The same for the first entry that holds the object; null when the world does not hold it.
    tqgDisplayObject* removeDisplayObject(tqgDisplayObject* object);
    // As removeDisplayObjectAt, and the world keeps one more reference until the end of the second
    // render after this call. The caller owns one reference.
    tqgDisplayObject* removeDisplayObjectAtDeferred(tqInt32 index);
    // Sets or clears mask in every object's flags. For the dynamic (0x04) and shadow-caster (0x08)
    // bits each object is taken out before its flags change and filed again after, so the dynamic
    // list and the caster count follow.
    void setObjectFlags(tqUint32 mask, tqBool set);

    void updateAllAABBs();
    // Union of the world boxes of every object, from (1e10, 1e10, 1e10)-(-1e10, -1e10, -1e10).
    void getAABB(float outMinMax[6]);
    // The same over the shadow casters that the camera sees.
    void getShadowCasterAABB(float outMinMax[6], tqgCamera* camera);
    void print(tqOstream& stream) const;

    // The lists in drawing order.
    const tqArray<tqgDisplayObject*>& getSolidObjects() const { return listed(LIST_SOLID); }
    const tqArray<tqgDisplayObject*>& getAlphaObjects() const { return listed(LIST_ALPHA); }
    const tqArray<tqgDisplayObject*>& getMixedObjects() const { return listed(LIST_MIXED); }

    void lock() { m_lock.enter(); }
    void unlock() { m_lock.leave(); }

    void setMaterialManager(tqgMaterialManager* manager);
    void setLightManager(tqgLightManager* manager);
    // Appends to the material list with a reference; the world releases it at destruction.
    void addMaterial(tqgMaterial* material);

    // Whether an object passes the camera's frustum: always when its radius is below 0.001, else its
    // bounding sphere (centre in world space) against the six planes.
    static tqBool isVisible(tqgDisplayObject* object, tqgCamera* camera);

    tqArray<tqgDisplayObject*> m_sortScratch;
    tqArray<tqgMaterial*> m_materials;     // one reference each
    tqgMaterialManager* m_materialManager; // one reference, or null
    tqgLightManager* m_lightManager;       // one reference, or null
    tqBool m_groupByMaterial;
    tqBool m_depthSortTransparent;
    // The camera's from- and to-points at the last sort; an addition sets them to zero.
    float m_lastSortFrom[3];
    float m_lastSortTo[3];
    // An addition sorts again at the next render even where the camera sits at the origin, which the
    // zeroed from-point alone would not notice.
    tqBool m_sortForced;
    tqInt32 m_shadowCasterCount;  // listed objects with flag 0x08; never negative
    tqInt32 m_nextBoxUpdate;      // last dynamic object whose box was refreshed, -1 before the first
    tqInt32 m_boxUpdatesPerFrame; // negative: all of them
    tqArray<tqgDisplayObject*> m_dynamicObjects; // listed objects with flag 0x04; no references
    tqArray<tqgDisplayObject*> m_pendingRelease; // one reference each
    tqInt32 m_pendingReleaseMark;
    tqCriticalSection m_lock;

private:
    enum List
    {
        LIST_SOLID = 0,
        LIST_ALPHA = 1,
        LIST_MIXED = 2,
        NUM_LISTS = 3
    };

    static tqInt32 listForStatus(const tqgDisplayObject* object);
    // A list without its gaps.
    const tqArray<tqgDisplayObject*>& listed(tqInt32 list) const;
    void closeGaps(tqInt32 list) const;
    void closeAllGaps() const;
    tqBool keepsOrder() const { return m_groupByMaterial || m_depthSortTransparent; }
    // The list a combined index falls in (-1 past the end) and the index within it. No gaps.
    tqInt32 locate(tqInt32 index, tqInt32& local) const;
    // Where the first entry that holds the object is, from the object's note when it can be trusted,
    // else by a search; false when no list holds it.
    tqBool findPlace(const tqgDisplayObject* object, tqInt32& list, tqInt32& index) const;
    // The object at list[index] is noted to be there.
    void notePlace(tqInt32 list, tqInt32 index) const;
    void notePlaces(tqInt32 list, tqInt32 from) const;
    // Files an object, with the world's new reference, at list[index] (the end when index is the size).
    void file(tqgDisplayObject* object, tqInt32 list, tqInt32 index);
    tqgDisplayObject* takeOut(tqInt32 list, tqInt32 index);
    // The caster count, the dynamic list and the object's place for an object entering or leaving the
    // lists.
    void noteAdded(tqgDisplayObject* object, tqInt32 list, tqInt32 index);
    void noteRemoved(tqgDisplayObject* object);
    void forceSort();
    void releasePending();

    // Drawing, in tqgDisplayWorldRender.cpp.
    void prepareFrame(tqgDisplayContext* context);
    void refreshDynamicBoxes();
    void sortList(tqInt32 list, const float from[3], void* scratch);
    void drawList(tqgDisplayContext* context, tqgCamera* camera, const tqArray<tqgDisplayObject*>& list,
                  tqBool cull, tqUint32 includeMask, tqUint32 excludeMask);
    void drawLists(tqgDisplayContext* context, tqBool cull, tqUint32 includeMask, tqUint32 excludeMask);
    void drawLitAndUnlit(tqgDisplayContext* context, tqBool cull, tqUint32 exclude, tqBool lightingWasOn);
    void drawShadowMapPass(tqgDisplayContext* context, tqUint16 stateBits, tqBool cull, tqUint32 exclude);
    void drawPlanarShadows(tqgDisplayContext* context, tqUint16 stateBits, tqUint16 cullMode,
                           tqUint16 blendMode, tqBool cull, tqUint32 exclude);

    // Solid, alpha and mixed, one reference each; a removed entry may leave a null gap (m_gaps counts
    // them) until the gaps are closed.
    mutable tqArray<tqgDisplayObject*> m_objects[NUM_LISTS];
    mutable tqInt32 m_gaps[NUM_LISTS];
};
