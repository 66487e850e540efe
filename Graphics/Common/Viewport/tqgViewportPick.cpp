/*
 * Finds the display object nearest along the ray through a viewport pixel. The camera turns the
 * pixel into a ray, the world's objects are tested against it in index order under the context's
 * lock, and the closest hit is copied to the caller.
 */
#include <cfloat>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"

tqBool tqgViewport::pickDisplayObject(tqInt32 x, tqInt32 y, tqgDisplayWorld* world, tqgViewportPick& outPick)
{
    // Only the count is reset, so the other fields mean something only when the result is true.
    outPick.m_totalHits = 0;
    if (m_camera == nullptr || world == nullptr)
    {
        return false;
    }
    tqgDisplayContext* context = m_owner != nullptr ? m_owner->m_displayContext : nullptr;
    if (context != nullptr)
    {
        context->lock();
    }
    const tqInt32 width = m_x1 - m_x0;
    const tqInt32 height = m_y1 - m_y0;
    float ray[6];
    float farPoint[3];
    m_camera->unProject(x, y, 0.0f, width, height, ray);
    m_camera->unProject(x, y, 1.0f, width, height, farPoint);
    // The ray is the origin followed by a direction; with unit length, t is the distance from the
    // origin.
    tqgVec3Sub(ray + 3, farPoint, ray);
    tqgVec3Normalize(ray + 3);
    float best = FLT_MAX;
    const tqInt32 numObjects = world->getNumDisplayObjects();
    for (tqInt32 i = 0; i < numObjects; ++i)
    {
        tqgDisplayObject* object = world->getDisplayObject(i);
        tqgDisplayObjectHit hit;
        const tqInt32 hits = object != nullptr ? object->intersectRay(ray, 0, hit) : 0;
        if (hits <= 0)
        {
            continue;
        }
        const float t = hit.m_geometryHit.m_faceSetHit.m_t;
        // Written as a negation so that a NaN is rejected along with zero and negative distances.
        if (!(t > 0.0f))
        {
            continue;
        }
        outPick.m_totalHits += hits;
        // On equal distances the lower index stays, while m_totalHits counts the hits of farther
        // objects too.
        if (t < best)
        {
            best = t;
            outPick.m_hit = hit;
            outPick.m_objectIndex = i;
            outPick.m_world = world;
            for (int k = 0; k < 3; ++k)
            {
                outPick.m_point[k] = ray[k] + t * ray[3 + k];
            }
        }
    }
    if (context != nullptr)
    {
        context->unlock();
    }
    return outPick.m_totalHits > 0;
}
