// Frames of a display world of N boxes through the OpenGL back end on an llvmpipe pbuffer of
// 1280 x 720, N from 1,000 to 10,000. Each box is made as the application's bridge makes it: the
// display geometry conversion of a box, one material of its own with a random colour and the built-in
// texture, its own transform. The figure is frames per second (counter "fps"); the goal is 30 at
// 10,000 boxes, with frame time growing at most linearly in N.
//
// The anchor draws the same triangles, lit and textured alike, straight from memory with one
// glDrawArrays per box and no library in between: the ratio of the two is what the library's walk of
// the world, its state changes and its per-object calls cost on top of the driver's own work.

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "Common/Base/Math/Scalar/tqMathFunctions.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Common/Base/Memory/Pool/tqPoolMemory.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/Convert/tqgConvertDisplayGeometry.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Light/tqgLight.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Material/tqgMaterialManager.h"
#include "Graphics/Common/Texture/tqgTexture.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"
#include "Graphics/Ogl/VertexSet/tqgVertexSetOGL.h"
#include "Lumo/Display/Kinds/tqDisplayBox.h"
#include "Tests/Ogl/Support/tqgOglTestWindow.h"

namespace
{
const int WIDTH = 1280;
const int HEIGHT = 720;
const float SPACING = 1.5f;

// The process's graphics set-up, made once: thread memory, creators, the pbuffer window.
struct Scene
{
    Scene() : m_stack(256 * 1024)
    {
        tqThreadMemory* memory = new tqThreadMemory(new tqPoolMemory(16));
        tqThreadMemory::replaceInstance(memory);
        memory->removeReference();
        memory->setStackArea(m_stack.data(), int(m_stack.size()));
        tqgOGLInstallCreators();
        m_window = new tqgOglTestWindow;
        m_ok = m_window->open(WIDTH, HEIGHT);
        m_context = m_window->m_displayContext;
    }

    std::vector<char> m_stack;
    tqgOglTestWindow* m_window = nullptr;
    tqgDisplayContext* m_context = nullptr;
    tqBool m_ok = false;
};

Scene& scene()
{
    static Scene* s = new Scene();
    return *s;
}

// N boxes on a square grid in the z = 0 plane, a camera that sees them all, one directional light.
class BoxWorld
{
public:
    explicit BoxWorld(tqInt32 count)
    {
        Scene& s = scene();
        tqgDisplayContext* context = s.m_context;
        context->lock();
        m_world = tqgDisplayWorld::s_create();
        tqgMaterialManager* manager = tqgMaterialManager::s_create(context);
        m_world->setMaterialManager(manager);
        manager->removeReference();
        m_texture = tqgTexture::s_create(context);
        m_texture->loadBuiltIn(tqgTexture::BUILT_IN_CHECKERBOARD);
        m_texture->realize(false);
        m_side = tqInt32(std::ceil(std::sqrt(double(count))));
        tqDisplayBox box(tqVector4(0.5f, 0.5f, 0.5f));
        for (tqInt32 i = 0; i < count; ++i)
        {
            addBox(box, i, context);
        }
        m_viewport = tqgViewport::s_create(s.m_window);
        m_viewport->m_x1 = WIDTH;
        m_viewport->m_y1 = HEIGHT;
        const float half = m_side * SPACING * 0.5f;
        const float from[3] = {half, -half * 0.6f, half * 1.6f};
        const float to[3] = {half, half, 0.0f};
        const float up[3] = {0.0f, 0.0f, 1.0f};
        tqgCamera* camera = m_viewport->m_camera;
        std::copy(to, to + 3, camera->m_to);
        camera->setUp(up);
        camera->setFrom(from);
        camera->m_near = 0.5f;
        camera->m_far = half * 10.0f;
        camera->m_aspect = float(WIDTH) / float(HEIGHT);
        camera->computeModelView(false);
        camera->computeProjection();
        m_light = tqgLight::s_create();
        m_light->m_hardwareIndex = 0;
        m_light->m_type = tqgLight::TYPE_DIRECTIONAL;
        const float direction[3] = {-0.3f, 0.4f, -1.0f};
        std::copy(direction, direction + 3, m_light->m_direction);
        m_light->m_diffuse[0] = m_light->m_diffuse[1] = m_light->m_diffuse[2] = 0.9f;
        context->unlock();
    }
    ~BoxWorld()
    {
        tqgDisplayContext* context = scene().m_context;
        context->lock();
        context->setCurrentVertexSet(nullptr);
        context->setCurrentMaterial(nullptr, 0);
        context->m_currentViewport = nullptr;
        m_world->removeReference();
        m_viewport->removeReference();
        m_texture->removeReference();
        m_light->removeReference();
        context->unlock();
    }

    void renderFrame()
    {
        tqgDisplayContext* context = scene().m_context;
        context->lock();
        scene().m_window->clearBuffers();
        m_viewport->setAsCurrent(context);
        m_light->apply(context);
        m_world->render(context, true, false, false);
        glFinish();
        context->unlock();
    }

    // The same boxes drawn by hand: each box's colour and transform, its triangles from memory.
    void renderAnchor(const tqgVertexSetOGL& boxVertices)
    {
        tqgDisplayContext* context = scene().m_context;
        context->lock();
        scene().m_window->clearBuffers();
        m_viewport->setAsCurrent(context);
        m_light->apply(context);
        context->setCurrentVertexSet(const_cast<tqgVertexSetOGL*>(&boxVertices));
        context->setSoleTexture(m_texture, 1);
        for (const Box& box : m_boxes)
        {
            glPushMatrix();
            glMultMatrixf(box.m_matrix);
            glColor4fv(box.m_colour);
            glDrawArrays(GL_TRIANGLES, 0, boxVertices.m_numVertices);
            glPopMatrix();
        }
        context->setCurrentVertexSet(nullptr);
        glFinish();
        context->unlock();
    }

    // The vertex set of the first box's first face set.
    const tqgVertexSetOGL* firstBoxVertices() const
    {
        const tqgDisplayObject* object = m_world->getDisplayObject(0);
        const tqgGeometry* geometry = object->m_solidGeometries[0];
        return static_cast<const tqgVertexSetOGL*>(
            geometry->m_matSolidFaceSets[0]->m_faceSets[0]->m_vertexSet);
    }

private:
    struct Box
    {
        float m_matrix[16];
        float m_colour[4];
    };

    void addBox(tqDisplayBox& box, tqInt32 i, tqgDisplayContext* context)
    {
        tqgDisplayObject* object = tqgDisplayObject::s_create();
        tqgGeometry* geometry = tqgConvertDisplayGeometry(&box, context, nullptr, 1.0f, false);
        object->addGeometry(geometry);
        geometry->removeReference();
        tqTransform transform;
        transform.setIdentity();
        transform.setTranslation(tqVector4(SPACING * (i % m_side), SPACING * (i / m_side), 0.0f));
        Box record;
        transform.get4x4ColumnMajor(record.m_matrix);
        object->setTransform(record.m_matrix, false);
        tqgMaterial* material = tqgMaterial::s_create();
        record.m_colour[0] = tqMath::randReal01();
        record.m_colour[1] = tqMath::randReal01();
        record.m_colour[2] = tqMath::randReal01();
        record.m_colour[3] = 1.0f;
        material->setDiffuseColor(record.m_colour[0], record.m_colour[1], record.m_colour[2], 1.0f);
        material->addTexture(m_texture);
        object->setMaterial(material);
        material->removeReference();
        m_world->addDisplayObject(object);
        object->removeReference();
        m_boxes.push_back(record);
    }

    tqgDisplayWorld* m_world = nullptr;
    tqgViewport* m_viewport = nullptr;
    tqgTexture* m_texture = nullptr;
    tqgLight* m_light = nullptr;
    tqInt32 m_side = 1;
    std::vector<Box> m_boxes;
};

void BM_RenderBoxWorld(benchmark::State& state)
{
    if (!scene().m_ok)
    {
        state.SkipWithError("no EGL pbuffer context");
        return;
    }
    BoxWorld world(tqInt32(state.range(0)));
    world.renderFrame(); // first-frame uploads are not what is measured
    for (auto _ : state)
    {
        world.renderFrame();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["boxes"] = double(state.range(0));
}

void BM_AnchorHandDrawnBoxes(benchmark::State& state)
{
    if (!scene().m_ok)
    {
        state.SkipWithError("no EGL pbuffer context");
        return;
    }
    BoxWorld world(tqInt32(state.range(0)));
    const tqgVertexSetOGL* vertices = world.firstBoxVertices();
    world.renderAnchor(*vertices);
    for (auto _ : state)
    {
        world.renderAnchor(*vertices);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["boxes"] = double(state.range(0));
}
} // namespace

BENCHMARK(BM_RenderBoxWorld)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_AnchorHandDrawnBoxes)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
