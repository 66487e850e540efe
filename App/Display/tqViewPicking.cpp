/*
 * Carries a pick from key press to release. SelectObjectUnderCursor runs the pickers, which
 * compete through one shared best distance and leave the winner in the kind, index and object
 * fields; the window depth of the hit is then stored. UpdateMousePick unprojects the mouse at that
 * depth and moves the light or sends the drag, and EndMousePick clears everything. m_active guards
 * the sequence: a new pick is refused while one runs, and moves or ends without one do nothing.
 */
#include "App/Display/tqViewPicking.h"

#include <limits>

#include "App/Display/CTQGDisplayHandler.h"
#include "App/Display/tqGraphicsViewScene.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"
#include "Lumo/Client/tqLumoClient.h"

namespace
{
tqInt32 viewportWidth(const tqgViewport* viewport)
{
    return viewport->m_x1 - viewport->m_x0;
}

tqInt32 viewportHeight(const tqgViewport* viewport)
{
    return viewport->m_y1 - viewport->m_y0;
}
} // namespace

tqViewPicking::tqViewPicking(tqGraphicsViewScene& scene) : m_scene(scene)
{
    m_messages.start = [](tqUint64 id, const float point[3]) { tqLumoMousePickStart(id, point); };
    m_messages.drag = [](const float point[3]) { tqLumoMousePickDrag(point); };
    m_messages.end = [] { tqLumoMousePickEnd(); };
}

// Only the reference is released here; no end message is sent, so a running drag has to be ended
// beforehand through ReleaseDisplay.
tqViewPicking::~tqViewPicking()
{
    SetObject(nullptr);
}

void tqViewPicking::SetObject(tqgDisplayObject* object)
{
    // The new reference is taken before the old one is released, so setting the object already
    // held cannot free it in between.
    if (object != nullptr)
    {
        object->addReference();
    }
    if (m_object != nullptr)
    {
        m_object->removeReference();
    }
    m_object = object;
}

void tqViewPicking::ClearResult()
{
    m_kind = PICK_NOTHING;
    m_index = -1;
    SetObject(nullptr);
}

void tqViewPicking::SelectObjectUnderCursor()
{
    tqgWindow* window = m_scene.GetWindow();
    if (m_active || window == nullptr)
    {
        return;
    }
    m_started = false;
    // The old result goes before the viewport is looked at, so a press that finds none still
    // leaves kind nothing and index -1.
    ClearResult();
    tqgViewport* viewport = window->getViewport(window->m_currentViewport);
    const ViewportState* state = m_scene.GetModel().CurrentState(window);
    if (viewport == nullptr || state == nullptr)
    {
        return;
    }
    // Any hit beats this start value. The bulbs go first and lower it, so an object wins only when
    // it is strictly nearer; at equal distance the bulb stays picked.
    float best = std::numeric_limits<float>::max();
    float point[3] = {0.0f, 0.0f, 0.0f};
    if (state->showLights)
    {
        PickLightBulb(viewport, window->m_mouseX, window->m_mouseY, point, best);
    }
    PickInViewport(viewport, window->m_mouseX, window->m_mouseY, point, best);
    if (m_kind == PICK_NOTHING)
    {
        m_active = false;
        return;
    }
    float projected[3];
    // The third component is the window depth of the hit. UpdateMousePick unprojects at this
    // depth, which keeps the dragged point at the depth where it was grabbed.
    viewport->m_camera->project(point, viewportWidth(viewport), viewportHeight(viewport), projected);
    m_depth = projected[2];
    m_active = true;
    if (m_kind == PICK_LIGHT)
    {
        // The light moves to the point hit on its bulb at once, and SetupScene follows so that the
        // scene takes up the changed position.
        float* position = m_scene.GetModel().m_lights[m_index].position;
        position[0] = point[0];
        position[1] = point[1];
        position[2] = point[2];
        m_scene.SetupScene();
    }
    else if (CTQGDisplayHandler* bridge = m_scene.GetDisplayHandler())
    {
        bridge->SetSelectedObject(m_object);
        bridge->SetSelectedPointOfInterest(point);
    }
}

tqBool tqViewPicking::PickInViewport(tqgViewport* viewport, tqInt32 x, tqInt32 y, float point[3], float& best)
{
    tqgDisplayWorld* world = m_scene.GetDisplayWorld();
    if (world == nullptr)
    {
        return false;
    }
    tqgViewportPick pick;
    // The viewport expects pixels from its own corner, so its origin is taken off the window
    // position.
    if (!viewport->pickDisplayObject(x - viewport->m_x0, y - viewport->m_y0, world, pick))
    {
        return false;
    }
    const float t = pick.m_hit.m_geometryHit.m_faceSetHit.m_t;
    // Written as a negation so that NaN is rejected along with hits at or behind the ray's start.
    if (!(t > 0.0f) || t >= best)
    {
        return false;
    }
    best = t;
    point[0] = pick.m_point[0];
    point[1] = pick.m_point[1];
    point[2] = pick.m_point[2];
    // This replaces a bulb picked earlier in the same press: kind, index and object are all set
    // anew.
    m_kind = PICK_OBJECT;
    m_index = pick.m_objectIndex;
    SetObject(world->getDisplayObject(pick.m_objectIndex));
    return true;
}

tqBool tqViewPicking::PickLightBulb(tqgViewport* viewport, tqInt32 x, tqInt32 y, float point[3], float& best)
{
    tqgCamera* camera = viewport->m_camera;
    const tqInt32 rx = x - viewport->m_x0;
    const tqInt32 ry = y - viewport->m_y0;
    float nearPoint[3];
    float farPoint[3];
    // Depths 0 and 1 are the near and far ends of the line of sight under the pixel. The ray
    // starts at the near point, and its direction is made unit length so that distances along it
    // are world lengths.
    camera->unProject(rx, ry, 0.0f, viewportWidth(viewport), viewportHeight(viewport), nearPoint);
    camera->unProject(rx, ry, 1.0f, viewportWidth(viewport), viewportHeight(viewport), farPoint);
    float ray[6] = {nearPoint[0], nearPoint[1], nearPoint[2], 0.0f, 0.0f, 0.0f};
    tqgVec3Sub(ray + 3, farPoint, nearPoint);
    tqgVec3Normalize(ray + 3);
    const tqInt32 light = RayCastLightBulbs(ray, viewport, best);
    if (light < 0)
    {
        return false;
    }
    for (int k = 0; k < 3; ++k)
    {
        // best now holds the distance to the bulb: origin (0, 0, 5), direction (0, 0, -1) and best
        // 3 give the point (0, 0, 2).
        point[k] = ray[k] + ray[3 + k] * best;
    }
    m_kind = PICK_LIGHT;
    m_index = light;
    SetObject(nullptr);
    return true;
}

tqInt32 tqViewPicking::RayCastLightBulbs(const float ray[6], tqgViewport* viewport, float& best)
{
    tqgCamera* camera = viewport->m_camera;
    // The quad of the render pass: a billboard of 32 pixels' world size at the light; both handedness
    // tables of the pass place the corners alike and differ only in their texture coordinates.
    static const float CORNERS[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
    tqInt32 result = -1;
    const tqGraphicsViewModel& model = m_scene.GetModel();
    for (tqInt32 i = 0; i < tqGraphicsViewModel::NUM_LIGHTS; ++i)
    {
        float billboard[16];
        const float distance = camera->computeBillboardMatrix(model.m_lights[i].position, billboard);
        // The world size grows with the distance as the drawn bulb's does, so the area that can be
        // grabbed matches what is on screen.
        const float size =
            tqGraphicsViewScene::PixelsToWorld(camera, viewport, distance, tqGraphicsViewScene::BULB_PIXELS);
        float c[4][3];
        for (int k = 0; k < 4; ++k)
        {
            const float local[3] = {CORNERS[k][0] * size, CORNERS[k][1] * size, 0.0f};
            tqgVec3TransformProjective(c[k], local, billboard);
        }
        float t = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        // The two triangles share the diagonal from corner 1 to corner 2 and wind the same way.
        // The second is tried only when the first is missed, so t belongs to the triangle that was
        // hit.
        const tqBool hit = tqgRayTriangleIntersect(ray, c[0], c[2], c[1], t, u, v) ||
                           tqgRayTriangleIntersect(ray, c[1], c[2], c[3], t, u, v);
        // The strict comparison leaves the lower index in place when two bulbs are equally far.
        if (hit && t > 0.0f && t < best)
        {
            best = t;
            result = i;
        }
    }
    return result;
}

// Also false without a bridge, so losing the bridge ends an object drag just as losing the object
// does.
tqBool tqViewPicking::ObjectStillShown() const
{
    CTQGDisplayHandler* bridge = m_scene.GetDisplayHandler();
    return m_object != nullptr && bridge != nullptr && bridge->FindEntryByObject(m_object) != nullptr;
}

void tqViewPicking::UpdateMousePick()
{
    tqgWindow* window = m_scene.GetWindow();
    if (!m_active || window == nullptr)
    {
        return;
    }
    tqgViewport* viewport = window->getViewport(window->m_currentViewport);
    if (viewport == nullptr)
    {
        return;
    }
    // This check has to precede the messages: the entry looked up below is used without a null
    // test.
    if (m_kind == PICK_OBJECT && !ObjectStillShown())
    {
        EndMousePick();
        return;
    }
    float point[3];
    viewport->m_camera->unProject(window->m_mouseX - viewport->m_x0, window->m_mouseY - viewport->m_y0,
                                  m_depth, viewportWidth(viewport), viewportHeight(viewport), point);
    if (m_kind == PICK_OBJECT)
    {
        // The start goes out on the first move, not on the press, and the same point follows at
        // once as the first drag.
        if (!m_started)
        {
            const CTQGDisplayHandler::Entry* entry = m_scene.GetDisplayHandler()->FindEntryByObject(m_object);
            m_messages.start(entry->m_id, point);
            m_started = true;
        }
        m_messages.drag(point);
    }
    else if (m_kind == PICK_LIGHT)
    {
        float* position = m_scene.GetModel().m_lights[m_index].position;
        position[0] = point[0];
        position[1] = point[1];
        position[2] = point[2];
        m_scene.SetupScene();
    }
}

void tqViewPicking::EndMousePick()
{
    if (!m_active)
    {
        return;
    }
    // The kind is read before ClearResult resets it; the other way round the end message would
    // never be sent.
    if (m_kind == PICK_OBJECT)
    {
        m_messages.end();
    }
    ClearResult();
    m_active = false;
    m_started = false;
}

void tqViewPicking::CheckPickTarget()
{
    // UpdateMousePick makes the same test, but only when the mouse moves; this one catches an
    // object that disappears while the mouse rests.
    if (m_active && m_kind == PICK_OBJECT && !ObjectStillShown())
    {
        EndMousePick();
    }
}
