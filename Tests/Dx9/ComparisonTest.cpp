// The same scene drawn through the core on the recording back end (what the OpenGL back end receives)
// and on this back end over the recording device: two converted boxes with their materials and a
// textured, indexed quad give the same sequence of materials, texture stages and per-primitive draws,
// and the device receives the vertices and indices the core wrote.

#include "Graphics/Common/Convert/tqgConvertDisplayGeometry.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Dx9/FaceSet/tqgFaceSetDX9.h"
#include "Graphics/Dx9/VertexSet/tqgVertexSetDX9.h"
#include "Dx9/Support/tqgDX9ObjectTestUtil.h"
#include "Lumo/Display/tqTriangleGeometry.h"

namespace
{
typedef tqgVertexSet V;

// Owns one reference on each geometry and material and on the texture, and gives them back when
// destroyed. The face sets are borrowed from the geometries, so their pointers are good only while
// the scene lives. The scene has to be gone before the context it was built on is released, hence
// the extra block in the test's core half.
struct Scene
{
    std::vector<tqgGeometry*> geometries;
    std::vector<tqgMaterial*> materials;
    tqgTexture* texture = nullptr;
    // Every face set drawn, in drawing order.
    std::vector<tqgFaceSet*> faceSets;

    ~Scene()
    {
        for (tqgGeometry* g : geometries)
        {
            g->removeReference();
        }
        for (tqgMaterial* m : materials)
        {
            m->removeReference();
        }
        if (texture != nullptr)
        {
            texture->removeReference();
        }
    }
};

// The arguments are half extents. Bit 0 of the corner number picks the sign of x, bit 1 that of y
// and bit 2 that of z, so corner 5 is (x, -y, z).
tqgGeometry* box(tqgDisplayContext* context, float x, float y, float z)
{
    tqTriangleGeometry* mesh = new tqTriangleGeometry();
    for (tqInt32 i = 0; i < 8; ++i)
    {
        tqVector4 p;
        p.set((i & 1) ? x : -x, (i & 2) ? y : -y, (i & 4) ? z : -z, 0.0f);
        mesh->m_vertices.pushBack(p);
    }
    // Two triangles per side, in the order -z, +z, -y, +y, -x, +x. Each is wound so that its
    // right-hand normal points outward: {0, 2, 1} runs up y and then back to +x, which gives -z. A
    // new triangle has to keep that winding.
    const tqUint32 faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                   {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces)
    {
        mesh->addTriangle(f[0], f[1], f[2]);
    }
    tqgGeometry* geometry = tqgBuildFlatGeometry(*mesh, context, nullptr, 1.0f, false);
    // The mesh is needed only for the conversion. The geometry's reference passes to the caller,
    // who has to give it back.
    mesh->removeReference();
    return geometry;
}

// The cast holds only while s_create points at tqgRecordingMaterial::create, so that creator must
// be installed before a scene is built. The name set here is what stands before the dot in the
// material's log lines.
tqgMaterial* material(const char* name, float r, float g, float b)
{
    tqgMaterial* m = tqgMaterial::s_create();
    static_cast<tqgRecordingMaterial*>(m)->m_name.set(name);
    m->setDiffuseColor(r, g, b, 1.0f);
    return m;
}

// A quad of four vertices drawn as an indexed strip and an indexed list.
tqgGeometry* quad(tqgDisplayContext* context, tqgMaterial* m)
{
    tqgVertexSet* vertices = tqgVertexSet::s_create(context);
    vertices->allocate(4, V::FORMAT_POSITION | V::FORMAT_TEXCOORD0 | V::FORMAT_NORMAL, false);
    // Components are written between lock and unlock. The range 0, -1 is the one this test uses
    // wherever it locks a whole set.
    vertices->lock(V::LOCK_WRITE, 0, -1);
    for (tqInt32 i = 0; i < 4; ++i)
    {
        // Vertices 0 to 3 are (0,0), (1,0), (0,1) and (1,1). The second texture coordinate runs
        // against y, so vertex 0 gets (0, 1) and vertex 3 gets (1, 0).
        const float position[3] = {float(i & 1), float(i >> 1), 0.5f};
        const float uv[2] = {float(i & 1), 1.0f - float(i >> 1)};
        const float normal[3] = {0.0f, 0.0f, 1.0f};
        vertices->setVertexComponent(V::COMPONENT_POSITION, i, position);
        vertices->setVertexComponent(V::COMPONENT_TEXCOORD0, i, uv);
        vertices->setVertexComponent(V::COMPONENT_NORMAL, i, normal);
    }
    vertices->unlock(0, -1);
    tqgFaceSet* faceSet = tqgFaceSet::s_create(context);
    faceSet->setVertexSet(vertices);
    // The face set goes on using the vertices after this, so it has to hold a reference of its
    // own. The same hand-over follows for the face set and the material face set.
    vertices->removeReference();
    // Type 1 is a strip and type 0 a list, as primitiveDraw reads them. Four strip indices and six
    // list indices each make two triangles.
    const std::vector<std::pair<tqUint16, std::vector<tqUint16>>> primitives = {{1, {0, 1, 2, 3}},
                                                                                {0, {2, 1, 3, 0, 1, 2}}};
    for (const auto& [type, indices] : primitives)
    {
        tqgPrimitive* p = new tqgPrimitive();
        p->m_type = type;
        // The count has to be set before the copy, which writes straight into m_indices.
        p->setNumIndices(tqInt32(indices.size()), true);
        std::copy(indices.begin(), indices.end(), p->m_indices);
        faceSet->addPrimitive(p);
    }
    // Realized once both primitives are in, so that the index buffer holds the indices of the two,
    // one after the other.
    faceSet->realize(nullptr);
    tqgMaterialFaceSet* set = tqgMaterialFaceSet::s_create();
    set->setMaterial(m);
    set->addFaceSet(faceSet);
    faceSet->removeReference();
    tqgGeometry* geometry = tqgGeometry::s_create();
    geometry->addMaterialFaceSet(set);
    set->removeReference();
    return geometry;
}

// Both halves of the test call this with the same values; the creators installed at the time
// decide which back end's objects come out.
void build(Scene& scene, tqgDisplayContext* context)
{
    scene.materials = {material("red", 1, 0, 0), material("green", 0, 1, 0), material("textured", 1, 1, 1)};
    scene.texture = tqgTexture::s_create(context);
    // Two by two pixels of three bytes each, 12 bytes in all.
    const tqUint8 rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    scene.texture->setImageData(2, 2, 0, 3, rgb);
    scene.texture->realize(false);
    scene.materials[2]->addTexture(scene.texture);
    scene.geometries = {box(context, 1, 2, 3), box(context, 0.5f, 0.5f, 0.5f),
                        quad(context, scene.materials[2])};
    // The boxes were converted with a null material and get theirs here. The quad already took its
    // own through its material face set.
    scene.geometries[0]->setMaterial(scene.materials[0]);
    scene.geometries[1]->setMaterial(scene.materials[1]);
    // This order must match the order in which draw() renders, because recordingSequence pairs the
    // n-th logged draw with the n-th face set here.
    for (tqgGeometry* g : scene.geometries)
    {
        for (tqgMaterialFaceSet* set : g->m_matSolidFaceSets)
        {
            for (tqgFaceSet* f : set->m_faceSets)
            {
                scene.faceSets.push_back(f);
            }
        }
    }
}

// Drawn in a viewport whose states ask for texturing, as the window's default viewport does.
void draw(Scene& scene, tqgDisplayContext* context)
{
    tqgViewport* viewport = new tqgViewport(nullptr);
    context->m_currentViewport = viewport;
    for (tqgGeometry* g : scene.geometries)
    {
        g->render(context);
    }
    // Clears what the last geometry left current, so the context keeps no pointer into a scene
    // that is about to go. The log is still running, which is why deviceSequence has to pass over
    // null textures.
    context->setCurrentMaterial(nullptr, 0);
    context->setSoleTexture(nullptr, 1);
    context->setCurrentVertexSet(nullptr);
    // The context's plain pointer is cleared before the viewport's reference goes, so it can't be
    // left dangling.
    context->m_currentViewport = nullptr;
    viewport->removeReference();
}

std::string primitiveDraw(tqUint16 type, tqInt64 count)
{
    return std::string(type == 0 ? "list " : "strip ") + std::to_string(count);
}

// Materials applied, textures bound by stage and primitives drawn, as the recording back end logs them;
// a face set's draw stands for the draws of its primitives.
std::vector<std::string> recordingSequence(const std::vector<std::string>& log, const Scene& scene)
{
    std::vector<std::string> out;
    size_t nextFaceSet = 0;
    for (const std::string& line : log)
    {
        // A log line reads object.call(arguments). A line without a dot would make the second
        // substr throw, since it starts one past the object's name.
        const std::string object = line.substr(0, line.find('.'));
        const std::string call = line.substr(object.size() + 1);
        if (call.rfind("apply(", 0) == 0)
        {
            out.push_back("material " + object);
        }
        else if (object == tqgRecordedNameOf(scene.texture) && call.rfind("bind(", 0) == 0)
        {
            // The five characters of "bind(" are skipped and the text up to the comma is the
            // stage, so "bind(0,..." gives "0".
            out.push_back("stage " + call.substr(5, call.find(',') - 5) + " texture");
        }
        else if (call.rfind("draw(", 0) == 0 && nextFaceSet < scene.faceSets.size())
        {
            // Each draw takes the next face set, and the bound checked above keeps surplus draws
            // from reading past the end. The quad's single draw becomes two items, one per
            // primitive.
            for (const tqgPrimitive* p : scene.faceSets[nextFaceSet++]->m_primitives)
            {
                // A list makes a triangle of every three indices, 6 / 3 = 2; a strip makes one of
                // each index after the second, 4 - 2 = 2.
                out.push_back(
                    primitiveDraw(p->m_type, p->m_type == 0 ? p->m_numIndices / 3 : p->m_numIndices - 2));
            }
        }
    }
    return out;
}

// The same items from the materials and the device's calls.
std::vector<std::string> deviceSequence(const std::vector<std::string>& log)
{
    std::vector<std::string> out;
    for (const std::string& line : log)
    {
        const std::string object = line.substr(0, line.find('.'));
        const std::string call = line.substr(object.size() + 1);
        std::vector<tqInt64> args;
        // Reads decimal arguments until one doesn't start with a digit. The step of used + 1
        // passes the number and the comma or bracket after it. "SetTexture(0,null)" gives just 0,
        // and a negative argument would also end the list, leaving later positions absent.
        for (size_t at = call.find('(') + 1; at < call.size() && std::isdigit(call[at]);)
        {
            size_t used = 0;
            args.push_back(std::stoll(call.substr(at), &used));
            at += used + 1;
        }
        if (call.rfind("apply(", 0) == 0)
        {
            out.push_back("material " + object);
        }
        else if (object == "device" && call.rfind("SetTexture(", 0) == 0 &&
                 call.find(",null") == std::string::npos)
        {
            // Bindings of null are left out above, because draw() ends by unbinding and the core's
            // sequence counts texture binds alone.
            out.push_back("stage " + std::to_string(args[0]) + " texture");
        }
        else if (object == "device" && call.rfind("DrawPrimitive(", 0) == 0)
        {
            // The arguments are type, start vertex and primitive count, so the count is args[2]. A
            // type other than a triangle list is taken as a strip.
            out.push_back(primitiveDraw(args[0] == D3DPT_TRIANGLELIST ? 0 : 1, args[2]));
        }
        else if (object == "device" && call.rfind("DrawIndexedPrimitive(", 0) == 0)
        {
            // The indexed call has base vertex, lowest index, vertex count and start index between
            // the type and the primitive count, which puts the count at args[5].
            out.push_back(primitiveDraw(args[0] == D3DPT_TRIANGLELIST ? 0 : 1, args[5]));
        }
    }
    return out;
}

// Position, normal and first coordinate set of every vertex of a locked set.
std::vector<float> componentsOf(tqgVertexSet* set, const tqUint8* data)
{
    std::vector<float> out;
    const struct
    {
        tqInt32 component;
        tqInt32 floats;
    } components[] = {{V::COMPONENT_POSITION, 3}, {V::COMPONENT_NORMAL, 3}, {V::COMPONENT_TEXCOORD0, 2}};
    for (tqInt32 v = 0; v < set->m_numVertices; ++v)
    {
        for (const auto& c : components)
        {
            // Finds each component by the set's own offset and stride, so two back ends may lay
            // out a vertex differently and still compare equal. The product is taken in 64 bits.
            const tqUint8* at = data + set->m_componentOffset[c.component] + tqInt64(v) * set->m_stride;
            for (tqInt32 k = 0; k < c.floats; ++k)
            {
                float value;
                // Copied bytewise, so the data needs no float alignment.
                std::memcpy(&value, at + 4 * k, 4);
                out.push_back(value);
            }
        }
    }
    return out;
}

typedef tqgDX9ObjectTest ComparisonTest;

TEST_F(ComparisonTest, TheSceneGivesTheSameDrawsAndTheDeviceTheCoresVerticesAndIndices)
{
    // The core's side: the recording back end.
    std::vector<std::string> expected;
    std::vector<std::vector<float>> coreVertices;
    {
        tqgRecordingInit();
        tqgWindow* window = tqgWindow::s_create();
        window->initDisplayContext();
        tqgDisplayContext* context = window->m_displayContext;
        {
            Scene scene;
            build(scene, context);
            // Cleared after the build, so that calls made while creating objects stay out of the
            // compared sequence.
            tqgRecordingLog::clear();
            draw(scene, context);
            expected = recordingSequence(tqgRecordingLog::take(), scene);
            for (tqgFaceSet* f : scene.faceSets)
            {
                // The values are copied out while the set is locked, as the core's objects are
                // gone when the device's side is checked.
                const tqUint8* data = f->m_vertexSet->lock(V::LOCK_READ, 0, -1);
                coreVertices.push_back(componentsOf(f->m_vertexSet, data));
                f->m_vertexSet->unlock(0, -1);
            }
        }
        window->removeReference();
    }

    // This back end's side, with the core's material until the back end has its own.
    tqgDX9InstallCreators();
    // Has to come after tqgDX9InstallCreators, which fills this pointer too, and before build,
    // whose material() casts to the recording type.
    tqgMaterial::s_create = tqgRecordingMaterial::create;
    Scene scene;
    build(scene, m_context);
    tqgRecordingLog::clear();
    draw(scene, m_context);
    const std::vector<std::string> drawn = deviceSequence(tqgRecordingLog::take());
    EXPECT_EQ(drawn, expected);
    // Pins the sequence itself, so two equally empty or equally wrong sequences can't pass. A box
    // is 12 triangles; the quad is a strip of 2 and a list of 2.
    EXPECT_EQ(drawn, (std::vector<std::string>{"material red", "list 12", "material green", "list 12",
                                               "material textured", "stage 0 texture", "strip 2", "list 2"}));

    // Stops the test here on a mismatch, because the loop indexes coreVertices by face set number.
    ASSERT_EQ(scene.faceSets.size(), coreVertices.size());
    for (size_t i = 0; i < scene.faceSets.size(); ++i)
    {
        SCOPED_TRACE(i);
        auto* set = static_cast<tqgVertexSetDX9*>(scene.faceSets[i]->m_vertexSet);
        // The recording device's buffer keeps its bytes in memory, so what was uploaded can be
        // read without a lock.
        auto* buffer = dynamic_cast<tqgDX9RecordingVertexBuffer*>(set->m_vertexBuffer);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(componentsOf(set, buffer->m_bytes.data()), coreVertices[i]);
    }
    // The quad is the last geometry built, so its face set is the last one collected.
    auto* quadFaceSet = static_cast<tqgFaceSetDX9*>(scene.faceSets.back());
    auto* indices = dynamic_cast<tqgDX9RecordingIndexBuffer*>(quadFaceSet->m_indexBuffer);
    ASSERT_NE(indices, nullptr);
    // The strip's four indices followed by the list's six: ten 16-bit values, 20 bytes. The size
    // is asserted first because memcmp reads that many.
    const tqUint16 written[10] = {0, 1, 2, 3, 2, 1, 3, 0, 1, 2};
    ASSERT_EQ(indices->m_bytes.size(), sizeof(written));
    EXPECT_EQ(std::memcmp(indices->m_bytes.data(), written, sizeof(written)), 0);
}
} // namespace
