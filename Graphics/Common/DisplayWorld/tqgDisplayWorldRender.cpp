// The display world's frame: preparation (lights, dynamic boxes, depth sort), the culled draws of
// the three lists, and the two shadow paths.

#include <algorithm>

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/Light/tqgLight.h"
#include "Graphics/Common/Light/tqgLightManager.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"

namespace
{
typedef tqgDisplayObject DO;
typedef tqgDisplayContext DC;

// One object's place in the depth sort.
struct SortPair
{
    // Distance from the camera to the box centre, left squared because squares sort in the same
    // order and need no root.
    float m_distanceSquared;
    // Place of the object in its list before the sort, used to fetch it from the copy afterwards.
    tqInt32 m_index;
};
static_assert(sizeof(SortPair) == 8, "the sort scratch is sized at eight bytes a pair");

// The from-point moves less than this on every axis before the transparent lists are sorted again.
const float SORT_TOLERANCE = 0.0001f;

// How many places ahead the walk over a list fetches the objects it is about to test.
const tqInt32 PREFETCH_AHEAD = 8;

void prefetchObject(const tqgDisplayObject* object)
{
    // Every cache line of the object: the walk reads the transform, the box, the radius and the flags,
    // spread over all of them.
    const char* bytes = reinterpret_cast<const char*>(object);
    // A null object, the gap a removal left, fails the condition at once and nothing is fetched.
    // The step of 64 bytes gives one fetch per line, so an object of 200 bytes would take four.
    for (size_t line = 0; object != nullptr && line < sizeof(tqgDisplayObject); line += 64)
    {
        __builtin_prefetch(bytes + line);
    }
}

// tqgDisplayWorld::isVisible against planes read out of the camera, its arithmetic kept as it is: the
// projective transform's division is left out only where w is exactly 1, which it divides by nothing.
tqBool insidePlanes(const tqgDisplayObject* object, const float planes[][4])
{
    const float radius = object->m_boundingRadius;
    // Objects this small are kept without a test. A negative radius, the mark of a box not yet
    // computed, would pass here too, which is why drawList computes the box first.
    if (radius < 0.001f)
    {
        return true;
    }
    const float* p = object->m_boxCentre;
    float centre[3] = {p[0], p[1], p[2]};
    if (!object->m_isIdentity)
    {
        const float* m = object->m_transform;
        float r[4];
        for (int i = 0; i < 4; ++i)
        {
            // The matrix is stored by columns with the translation in m[12] to m[14]. A pure move
            // by 5 along x takes a centre at x = 1 to 6 and leaves r[3] at 1.
            r[i] = m[i] * p[0] + m[4 + i] * p[1] + m[8 + i] * p[2] + m[12 + i];
        }
        const float inverseW = r[3] == 1.0f ? 1.0f : 1.0f / r[3];
        for (int i = 0; i < 3; ++i)
        {
            centre[i] = r[i] * inverseW;
        }
    }
    for (int k = 0; k < tqgCamera::NUM_PLANES; ++k)
    {
        const float* plane = planes[k];
        // The normals point out of the frustum, so one plane with the whole sphere beyond it is
        // enough to reject. For plane (1, 0, 0, 10) and a centre at x = 12 the distance is 2:
        // radius 1 is culled, radius 3 is kept, and a sphere that just touches stays.
        if (plane[0] * centre[0] + plane[1] * centre[1] + plane[2] * centre[2] - plane[3] > radius)
        {
            return false;
        }
    }
    return true;
}

// Gives null when the context has no viewport, so callers must be ready for a frame without a
// camera.
tqgCamera* currentCamera(tqgDisplayContext* context)
{
    return context->m_currentViewport != nullptr ? context->m_currentViewport->m_camera : nullptr;
}

// The centre of the object's box in world space.
void worldCentre(const tqgDisplayObject* object, float out[3])
{
    tqgVec3TransformProjective(out, object->m_boxCentre, object->m_transform);
}
} // namespace

// The camera must not be null. The box is not brought up to date here: a negative radius simply
// counts as visible.
tqBool tqgDisplayWorld::isVisible(tqgDisplayObject* object, tqgCamera* camera)
{
    if (object->m_boundingRadius < 0.001f)
    {
        return true;
    }
    float centre[3] = {object->m_boxCentre[0], object->m_boxCentre[1], object->m_boxCentre[2]};
    if (!object->m_isIdentity)
    {
        worldCentre(object, centre);
    }
    return camera->sphereInFrustum(centre, object->m_boundingRadius);
}

// Spreads the box updates over frames by walking the dynamic list in a ring. With 5 objects, 2
// updates a frame and m_nextBoxUpdate at 3, this frame refreshes 4 and 0 and the next one 1 and 2.
// A negative limit, or one above the count, refreshes every object once.
void tqgDisplayWorld::refreshDynamicBoxes()
{
    const tqInt32 count = m_dynamicObjects.getSize();
    const tqInt32 updates =
        m_boxUpdatesPerFrame < 0 || m_boxUpdatesPerFrame > count ? count : m_boxUpdatesPerFrame;
    for (tqInt32 i = 0; i < updates; ++i)
    {
        // The index is that of the last box refreshed, so it moves on before use. The test after
        // it also catches an index left too high when the list has shrunk.
        ++m_nextBoxUpdate;
        if (m_nextBoxUpdate >= count)
        {
            m_nextBoxUpdate = 0;
        }
        m_dynamicObjects[m_nextBoxUpdate]->computeAABB();
    }
}

// Orders one list from farthest to nearest, so that blended surfaces are drawn back to front. The
// list must hold no null entries, and scratch must have room for one pair per object.
void tqgDisplayWorld::sortList(tqInt32 which, const float from[3], void* scratch)
{
    tqArray<tqgDisplayObject*>& list = m_objects[which];
    SortPair* pairs = static_cast<SortPair*>(scratch);
    const tqInt32 count = list.getSize();
    for (tqInt32 i = 0; i < count; ++i)
    {
        tqgDisplayObject* object = list[i];
        // The distance is measured to the box centre, so a box not yet computed has to be made
        // first.
        if (object->m_boundingRadius < 0.0f)
        {
            object->computeAABB();
        }
        float centre[3], offset[3];
        worldCentre(object, centre);
        tqgVec3Sub(offset, centre, from);
        pairs[i].m_distanceSquared = tqgVec3Dot(offset, offset);
        pairs[i].m_index = i;
    }
    const auto nearer = [](const SortPair& a, const SortPair& b)
    { return a.m_distanceSquared < b.m_distanceSquared; };
    // A heap sort works inside the scratch and needs no further memory. It is not stable: objects
    // at equal distances may change places from one sort to the next.
    std::make_heap(pairs, pairs + count, nearer);
    std::sort_heap(pairs, pairs + count, nearer);
    // The list is overwritten in place below, so the old order is read from this copy.
    m_sortScratch = list;
    for (tqInt32 i = 0; i < count; ++i)
    {
        // The pairs run from nearest to farthest and are read from the end. Squared distances 9,
        // 1, 4 for entries 0, 1, 2 sort to entries 1, 2, 0, and the list becomes old 0, 2, 1.
        list[i] = m_sortScratch[pairs[count - 1 - i].m_index];
    }
    // The sort can move any entry, so the places are noted from 0 on, once the order is final.
    notePlaces(which, 0);
}

// Runs before anything is drawn. The dynamic boxes come before the sort because the sort measures
// to their centres.
void tqgDisplayWorld::prepareFrame(tqgDisplayContext* context)
{
    if (m_lightManager != nullptr)
    {
        m_lightManager->prepareLights(context);
    }
    if (!m_dynamicObjects.isEmpty())
    {
        refreshDynamicBoxes();
    }
    tqgCamera* camera = currentCamera(context);
    if (!m_depthSortTransparent || camera == nullptr)
    {
        return;
    }
    // Only the camera's position counts: turning it on the spot changes no distance. An object
    // that moves does not cause a sort here unless m_sortForced is set.
    if (!m_sortForced && tqgVec3NearlyEqual(camera->m_from, m_lastSortFrom, SORT_TOLERANCE))
    {
        return;
    }
    // The gaps must go before the sizes are taken and the lists sorted, as sortList reads through
    // every pointer.
    closeGaps(LIST_MIXED);
    closeGaps(LIST_ALPHA);
    const tqInt32 largest = std::max(m_objects[LIST_ALPHA].getSize(), m_objects[LIST_MIXED].getSize());
    // One block serves both lists in turn, so it is sized for the longer. The count is rounded up
    // to a multiple of four: 5 objects give 8 pairs, 64 bytes, plus 16.
    const tqInt32 bytes = ((largest + 3) & ~3) * tqInt32(sizeof(SortPair)) + 16;
    tqThreadMemory& memory = tqThreadMemory::getInstance();
    void* scratch = memory.allocateStack(bytes);
    // Without scratch memory the lists keep their present order. The last position and
    // m_sortForced stay untouched, so the next frame tries again.
    if (scratch == nullptr)
    {
        return;
    }
    sortList(LIST_MIXED, camera->m_from, scratch);
    sortList(LIST_ALPHA, camera->m_from, scratch);
    for (int axis = 0; axis < 3; ++axis)
    {
        m_lastSortFrom[axis] = camera->m_from[axis];
        m_lastSortTo[axis] = camera->m_to[axis];
    }
    m_sortForced = false;
    memory.deallocateStack(scratch);
}

// Draws the entries of one list that pass the masks and the frustum test. An includeMask of 0
// admits every object, otherwise one shared bit is enough; any shared bit of excludeMask rejects.
void tqgDisplayWorld::drawList(tqgDisplayContext* context, tqgCamera* camera,
                               const tqArray<tqgDisplayObject*>& list, tqBool cull, tqUint32 includeMask,
                               tqUint32 excludeMask)
{
    // The walk over every object of a scene, each in memory of its own, is bound by the time its
    // fields take to arrive: the objects a few places ahead are fetched while this one is tested and
    // drawn, and the camera's planes are read once for the list.
    float planes[tqgCamera::NUM_PLANES][4];
    // Without a camera nothing is culled, and the planes stay unset and unread.
    const tqBool culling = cull && camera != nullptr;
    if (culling)
    {
        // Copies what the camera holds now, so drawLists must have updated the planes before this.
        std::copy(&camera->m_frustumPlanes[0][0],
                  &camera->m_frustumPlanes[0][0] + sizeof(planes) / sizeof(float), &planes[0][0]);
    }
    tqgDisplayObject* const* objects = list.begin();
    const tqInt32 count = list.getSize();
    for (tqInt32 i = 0; i < count; ++i)
    {
        if (i + PREFETCH_AHEAD < count)
        {
            prefetchObject(objects[i + PREFETCH_AHEAD]);
        }
        tqgDisplayObject* object = objects[i];
        // The null test has to come first, since the mask tests read the object's flags.
        if (object == nullptr || (includeMask != 0 && (object->m_flags & includeMask) == 0) ||
            (object->m_flags & excludeMask) != 0)
        {
            continue; // a gap that a removal left, or an object not asked for
        }
        if (culling && (object->m_flags & DO::FLAG_NEVER_CULLED) == 0)
        {
            // Must precede the plane test, which would take a negative radius for a tiny object
            // and keep it.
            if (object->m_boundingRadius < 0.0f)
            {
                object->computeAABB();
            }
            if (!insidePlanes(object, planes))
            {
                continue;
            }
        }
        object->render(context);
    }
}

// Solid objects go first and transparent ones last, so that the latter blend over what is already
// there.
void tqgDisplayWorld::drawLists(tqgDisplayContext* context, tqBool cull, tqUint32 includeMask,
                                tqUint32 excludeMask)
{
    tqgCamera* camera = currentCamera(context);
    if (cull && camera != nullptr)
    {
        camera->updateFrustumPlanes();
    }
    drawList(context, camera, m_objects[LIST_SOLID], cull, includeMask, excludeMask);
    drawList(context, camera, m_objects[LIST_MIXED], cull, includeMask, excludeMask);
    if (m_objects[LIST_ALPHA].isEmpty())
    {
        return;
    }
    // Depth writes are turned off so that transparent surfaces do not hide one another. This is
    // done only if they were on, so turning them on afterwards restores the caller's state. In
    // pass mode 2, the shadow map pass, they stay on and transparent casters write depth too.
    const tqBool depthWritesOff =
        (context->m_stateBits & DC::STATE_DEPTH_WRITE) != 0 && context->m_passMode != 2;
    if (depthWritesOff)
    {
        context->setDepthWriteEnabled(false);
    }
    drawList(context, camera, m_objects[LIST_ALPHA], cull, includeMask, excludeMask);
    if (depthWritesOff)
    {
        context->setDepthWriteEnabled(true);
    }
}

// With lighting on, the lists are walked twice and split by FLAG_NO_LIGHTING, so no object is
// drawn in both walks. With lighting off, one walk is enough.
void tqgDisplayWorld::drawLitAndUnlit(tqgDisplayContext* context, tqBool cull, tqUint32 exclude,
                                      tqBool lightingWasOn)
{
    if (!lightingWasOn)
    {
        drawLists(context, cull, 0, exclude);
        return;
    }
    drawLists(context, cull, 0, exclude | DO::FLAG_NO_LIGHTING);
    context->setLightingEnabled(false);
    drawLists(context, cull, DO::FLAG_NO_LIGHTING, exclude);
    context->setLightingEnabled(true);
}

// Draws the casters into the map in pass mode 2, then the visible scene with the map bound in mode
// 4, and goes back to mode 1. The light manager and its shadow light must exist; render checks
// both.
void tqgDisplayWorld::drawShadowMapPass(tqgDisplayContext* context, tqUint16 stateBits, tqBool cull,
                                        tqUint32 exclude)
{
    tqgWindow* window = context->m_owner;
    tqgLight* light = m_lightManager->getShadowLight();
    // Set before the casters are drawn, because drawLists reads it to decide about depth writes.
    context->m_passMode = 2;
    window->beginShadowMapPass(this, currentCamera(context), light, true);
    if ((stateBits & DC::STATE_TEXTURE_2D) != 0)
    {
        context->setTexture2DEnabled(false);
    }
    if ((stateBits & DC::STATE_LIGHTING) != 0)
    {
        context->setLightingEnabled(false);
    }
    // Either flag makes an object a caster. No exclusion applies, so an object kept out of the
    // visible draw can still cast a shadow. Culling is on here whatever the caller asked for.
    drawLists(context, true, DO::FLAG_SHADOW_CASTER | DO::FLAG_SHADOW_MAP, 0);

    context->m_passMode = 4;
    context->setCurrentMaterial(nullptr, 0);
    context->setSoleTexture(nullptr, 1);
    // The window reserves stage 0 for the map; materials' stages move up by one while it is bound.
    context->m_reservedStageCount = window->endShadowMapPass(0, false) + 1;
    context->setCurrentMaterial(nullptr, 0);
    context->m_materialMode = 1;
    if (context->m_currentViewport != nullptr)
    {
        context->m_currentViewport->setAsCurrent(context);
    }

    drawLitAndUnlit(context, cull, exclude, (stateBits & DC::STATE_LIGHTING) != 0);

    context->setCurrentMaterial(nullptr, 0);
    context->m_materialMode = 1;
    // The texture is cleared on both sides of the reset: once while the stages are still moved up,
    // and once after they are back in place.
    context->setSoleTexture(nullptr, 1);
    context->m_reservedStageCount = 0;
    context->setSoleTexture(nullptr, 1);
    context->m_passMode = 1;
    window->unbindShadowMap();
}

// Draws the casters again for each shadow projection of each light, flattened by its matrix. Two
// lights with three projections each cost six walks over the lists.
void tqgDisplayWorld::drawPlanarShadows(tqgDisplayContext* context, tqUint16 stateBits, tqUint16 cullMode,
                                        tqUint16 blendMode, tqBool cull, tqUint32 exclude)
{
    // Blending, depth test and culling on; lighting, texturing, depth writes and wireframe off.
    context->setCurrentState(DC::STATE_BLENDING | DC::STATE_DEPTH_TEST | DC::STATE_CULL_FACE, cullMode, 1);
    // Kept so that the caller's mode can be put back at the end, after the changes to 1 and 2
    // below.
    const tqUint32 materialMode = context->m_materialMode;
    context->setCurrentMaterial(nullptr, 0);
    context->m_materialMode = 1;
    tqgMaterial* shadow = tqgMaterial::s_create();
    shadow->setDiffuseColor(0.0f, 0.0f, 0.0f, 0.25f);
    shadow->apply(context, 0);
    context->setCurrentMaterial(nullptr, 0);
    context->m_materialMode = 2;
    for (tqgLight* light : m_lightManager->m_lights)
    {
        for (const tqgShadowProjection& projection : light->m_shadowProjections)
        {
            // Pushed and popped for each projection, so that the matrices do not pile up on one
            // another.
            context->pushMatrix();
            context->multMatrix(projection.m_matrix);
            drawLists(context, cull, DO::FLAG_SHADOW_CASTER, exclude);
            context->popMatrix();
        }
    }
    // Gives up the reference that came with s_create.
    shadow->removeReference();
    context->setCurrentMaterial(nullptr, 0);
    context->m_materialMode = materialMode;
    context->setCurrentState(stateBits, cullMode, blendMode);
}

// Draws one frame with both the world and the context locked, released in reverse order. The
// shadow map path replaces the plain draw, while planar shadows are added after it.
void tqgDisplayWorld::render(tqgDisplayContext* context, tqBool cull, tqBool shadows, tqBool excludeFlagged)
{
    lock();
    context->lock();
    prepareFrame(context);
    // State, cull mode and blend mode are read before any drawing changes them; the shadow paths
    // work from these values.
    const tqUint16 stateBits = context->m_stateBits;
    const tqUint16 cullMode = context->m_cullMode;
    const tqUint16 blendMode = context->m_blendMode;
    const tqUint32 exclude = DO::FLAG_NEVER_DRAWN | (excludeFlagged ? tqUint32(DO::FLAG_EXCLUDABLE) : 0u);
    const tqBool lightingWasOn = (stateBits & DC::STATE_LIGHTING) != 0;

    // The null test of the light manager is part of this flag, so the calls through it below are
    // reached only when it exists.
    const tqBool shadowsPossible = m_shadowCasterCount > 0 && shadows && m_lightManager != nullptr;
    const tqUint16 mode = context->m_owner->getShadowMapMode();
    // Mode 1 means planar shadows. In any other mode without a shadow light, the scene is drawn
    // with no shadows at all.
    if (shadowsPossible && mode != 1 && m_lightManager->getShadowLight() != nullptr)
    {
        drawShadowMapPass(context, stateBits, cull, exclude);
    }
    else
    {
        drawLitAndUnlit(context, cull, exclude, lightingWasOn);
        // Planar shadows blend over the finished scene, so they come last; in wireframe they are
        // left out.
        if (shadowsPossible && mode == 1 && (context->m_stateBits & DC::STATE_WIREFRAME) == 0)
        {
            drawPlanarShadows(context, stateBits, cullMode, blendMode, cull, exclude);
        }
    }
    context->setCurrentMaterial(nullptr, 0);
    releasePending();
    context->unlock();
    unlock();
}
