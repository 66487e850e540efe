/*
 * Builds a small display world and turns what happens to it into log lines that a test can
 * compare. SetUp makes the window, then takes the context from it, the camera from the viewport,
 * and creates the world and three materials; it clears the log last, so that a test sees only its
 * own calls. Objects are put together from entries of one material and one triangle, and the draw
 * order is read back by filtering the log. The fixture holds a reference to each object and
 * material until TearDown, which ends by checking that no memory block is left.
 */
#pragma once
// Fixtures of the display world tests: a window whose shadow-map mode the test chooses and whose
// shadow-map pass is logged, a current viewport with the creators' camera, and real display objects
// of one triangle each whose face set carries the object's name, so that "<name>.draw(context)" in
// the log says the object was drawn.

#include <string>
#include <vector>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "tqgGeometryTestUtil.h"
#include "tqgShadowTestWindow.h"
#include "Tests/Graphics/Recording/tqgRecordingCamera.h"

// The hooks only record their arguments and do not call the base class. Each line ends with the
// context's state, so a test can also check what was set at the time of the call.
class tqgShadowPassTestWindow : public tqgShadowTestWindow
{
public:
    void beginShadowMapPass(tqgDisplayWorld* world, tqgCamera* camera, tqgLight* light, tqBool clear) override
    {
        m_name.record("beginShadowMapPass", std::string(world != nullptr ? "world" : "null") + "," +
                                                tqgRecordedNameOf(camera) + "," + tqgRecordedNameOf(light) +
                                                "," + (clear ? "1" : "0") + "," + passState());
    }
    tqInt32 endShadowMapPass(tqInt32 stage, tqBool shaderDriven) override
    {
        m_name.record("endShadowMapPass",
                      tqgRecordingLog::number(stage) + "," + (shaderDriven ? "1" : "0") + "," + passState());
        // The stage passed in is only logged. The caller gets the value the test put in
        // m_shadowStage, 0 unless changed.
        return m_shadowStage;
    }
    void unbindShadowMap() override { m_name.record("unbindShadowMap", passState()); }
    // The context's pass mode and reserved stage count as the hook finds them.
    std::string passState() const
    {
        // Reads the context through the window, so no hook may run before SetUp has called
        // initDisplayContext.
        return "pass=" + tqgRecordingLog::number(m_displayContext->m_passMode) +
               ",reserved=" + tqgRecordingLog::number(m_displayContext->m_reservedStageCount);
    }

    tqInt32 m_shadowStage = 0;
};

class tqgDisplayWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tqgRecordingInit();
        m_window = new tqgShadowPassTestWindow();
        m_window->m_name.set("window");
        m_window->initDisplayContext();
        m_context = m_window->m_displayContext;
        // The cast is not checked at run time: the context must really be a recording one, as must
        // the camera and materials below. The name matters too, since drawn looks for "context" in
        // the log.
        static_cast<tqgRecordingDisplayContext*>(m_context)->m_name.set("context");
        m_viewport = new tqgViewport(m_window);
        // Borrowed from the viewport without a reference of its own, so TearDown does not release
        // it.
        m_camera = m_viewport->m_camera;
        static_cast<tqgRecordingCamera*>(m_camera)->m_name.set("camera");
        m_viewport->setAsCurrent(m_context);
        m_world = tqgDisplayWorld::s_create();
        m_stone = material("stone", 1.0f);
        m_wood = material("wood", 1.0f);
        m_glass = material("glass", 0.5f);
        tqgRecordingLog::clear();
    }
    void TearDown() override
    {
        m_world->removeReference();
        for (tqgDisplayObject* object : m_objects)
        {
            object->removeReference();
        }
        for (tqgMaterial* m : {m_stone, m_wood, m_glass})
        {
            m->removeReference();
        }
        // The context outlives the viewport here, so its pointers to the current material and
        // viewport are cleared before the viewport goes.
        m_context->setCurrentMaterial(nullptr, 0);
        m_context->m_currentViewport = nullptr;
        m_viewport->removeReference();
        m_window->removeReference();
        tqgRecordingLog::clear();
        // A test that takes further references must release them before this point, or the count
        // is not 0.
        EXPECT_EQ(m_memory.liveBlocks(), 0);
    }

    // Returns a reference the caller must release. The alpha of the diffuse colour is what sets
    // glass, at 0.5, apart from the two solid materials at 1.
    tqgMaterial* material(const char* name, float alpha)
    {
        tqgMaterial* m = tqgMaterial::s_create();
        static_cast<tqgRecordingMaterial*>(m)->m_name.set(name);
        m->setDiffuseColor(1.0f, 1.0f, 1.0f, alpha);
        return m;
    }

    // A geometry entry over one triangle of half-size 0.5 about the origin in the z = 0 plane.
    tqgMaterialFaceSet* entry(tqgMaterial* m, const std::string& name)
    {
        tqgFaceSet* faceSet =
            tqgMakeFaceSet(m_context, {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}});
        faceSet->addPrimitive(tqgMakeConsecutivePrimitive(tqgPrimitive::TYPE_TRIANGLE_LIST, 0, 3));
        static_cast<tqgRecordingFaceSet*>(faceSet)->m_name.set(name);
        tqgMaterialFaceSet* e = tqgMaterialFaceSet::s_create();
        e->setMaterial(m);
        e->addFaceSet(faceSet);
        // Gives back the creation reference, which leaves the entry as the holder. The entry
        // itself is returned with a reference that object releases in the same way.
        faceSet->removeReference();
        return e;
    }

    // An object at (x, y, z) whose geometry has one entry per material: one material files it solid
    // or alpha by that material, stone and glass together make it mixed. The fixture keeps a
    // reference.
    tqgDisplayObject* object(const std::string& name, std::vector<tqgMaterial*> materials, float x = 0.0f,
                             float y = 0.0f, float z = 0.0f, tqUint32 flags = 0)
    {
        tqgDisplayObject* o = tqgDisplayObject::s_create();
        tqgGeometry* geometry = tqgGeometry::s_create();
        for (size_t i = 0; i < materials.size(); ++i)
        {
            // The first face set carries the object's plain name and later ones a number. An
            // object "a" of stone and glass logs "a" and "a1", so a test can tell which part was
            // drawn.
            tqgMaterialFaceSet* e = entry(materials[i], i == 0 ? name : name + std::to_string(i));
            geometry->addMaterialFaceSet(e);
            e->removeReference();
        }
        o->addGeometry(geometry);
        geometry->removeReference();
        // Identity with the position in elements 12 to 14, so the triangle keeps its size and only
        // moves.
        const float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
        o->setTransform(transform, false);
        o->m_flags |= flags;
        o->m_name = name.c_str();
        // The creation reference passes to this list, and TearDown releases it. Callers must not
        // release the object.
        m_objects.push_back(o);
        return o;
    }
    tqgDisplayObject* added(const std::string& name, std::vector<tqgMaterial*> materials, float x = 0.0f,
                            float y = 0.0f, float z = 0.0f, tqUint32 flags = 0)
    {
        tqgDisplayObject* o = object(name, materials, x, y, z, flags);
        m_world->addDisplayObject(o);
        return o;
    }

    static std::vector<std::string> calls() { return tqgRecordingLog::take(); }
    // The objects drawn, in order, from the log.
    static std::vector<std::string> drawn(const std::vector<std::string>& log)
    {
        std::vector<std::string> names;
        const std::string suffix = ".draw(context)";
        for (const std::string& line : log)
        {
            // The size test keeps the subtraction from wrapping on short lines.
            // "crate.draw(context)" has 19 characters, the suffix 14, so the first 5 give "crate".
            if (line.size() > suffix.size() &&
                line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            {
                names.push_back(line.substr(0, line.size() - suffix.size()));
            }
        }
        return names;
    }
    // Uses the objects' own names, so a mixed object appears here once, while drawn can list each
    // of its face sets.
    std::vector<std::string> names(const tqArray<tqgDisplayObject*>& list) const
    {
        std::vector<std::string> out;
        for (const tqgDisplayObject* o : list)
        {
            out.push_back(o->m_name.cString());
        }
        return out;
    }

    // Declared first, so it is constructed before the fixture's other members and destroyed after
    // them.
    tqgTestMemory m_memory;
    tqgShadowPassTestWindow* m_window = nullptr;
    tqgDisplayContext* m_context = nullptr;
    tqgViewport* m_viewport = nullptr;
    tqgCamera* m_camera = nullptr;
    tqgDisplayWorld* m_world = nullptr;
    tqgMaterial* m_stone = nullptr;
    tqgMaterial* m_wood = nullptr;
    tqgMaterial* m_glass = nullptr;
    std::vector<tqgDisplayObject*> m_objects;
};

typedef std::vector<std::string> tqgNames;
