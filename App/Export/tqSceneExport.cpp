/*
 * Turns a display object into meshes, nodes and a scene, then writes the scene as a packfile.
 * ExportDisplayObject drives the whole path: the triangles of each material face set are joined
 * into one vertex and corner list, cut into sections and collected in a mesh, which hangs under a
 * node with the object's transform. The parts refer to one another by raw pointers into one
 * tqExportStore, so the store has to outlive the scene and the save. Saving writes to a temporary
 * path and commits only when both the writer and the stream report success.
 */
#include "App/Export/tqSceneExport.h"

#include <algorithm>
#include <unordered_map>

#include "App/Export/tqDisplayObjectGeometry.h"
#include "Common/Base/System/Debug/tqDebugAssert.h"
#include "Common/Base/System/Io/FileSystem/tqFileReplacement.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"
#include "Common/Serialize/Packfile/Binary/tqBinaryPackfileWriter.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileWriter.h"
#include "Common/Serialize/SceneData/tqxIndexBuffer.h"
#include "Common/Serialize/SceneData/tqxMaterial.h"
#include "Common/Serialize/SceneData/tqxMesh.h"
#include "Common/Serialize/SceneData/tqxNode.h"
#include "Common/Serialize/SceneData/tqxScene.h"
#include "Common/Serialize/SceneData/tqxVertexBuffer.h"
#include "Common/Serialize/SceneData/tqxVertexFormatUtil.h"
#include "Common/Serialize/SceneData/tqxVertexFormats.h"
#include "Common/Serialize/Util/tqRootLevelContainer.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"

namespace
{
// Equal to its own transpose, so it reads the same by rows or by columns.
const float IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Truncates rather than rounds: 0.5 scales to 127.5 and gives 127. Both ends are tested before the
// cast because converting a negative or too large float to an unsigned integer is undefined; a NaN
// fails both tests and gives 0.
tqUint32 channel(float value)
{
    const float scaled = value * 255.0f;
    return scaled >= 255.0f ? 255u : scaled > 0.0f ? tqUint32(scaled) : 0u;
}

// Materials are matched by packed colour, not by pointer, so different tqgMaterial objects can
// share one result. Components of 0.5 and 0.501 both pack to 127; if the other components agree
// too, the shared material keeps the exact floats of whichever came first.
tqxMaterial* materialFor(tqExportStore& store, const tqgMaterial* material, tqExportMaterialMap& materials)
{
    // A face set without a material is exported as opaque white and shares the entry 0xFFFFFFFF
    // with real white materials.
    static const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float* colour = material != nullptr ? material->m_diffuse : white;
    const tqUint32 key = tqPackExportColour(colour);
    auto found = materials.find(key);
    if (found != materials.end())
    {
        return found->second;
    }
    tqxMaterial* made = CreateExportMaterial(store, colour[0], colour[1], colour[2], colour[3]);
    materials[key] = made;
    return made;
}

// The corners of the triangles that start in [start, end), renumbered into the section: vertices of
// the range keep their order, corners outside it are appended as copies.
void cutSection(const std::vector<tqExportVertex>& vertices, const std::vector<tqUint32>& corners,
                size_t start, size_t end, std::vector<tqExportVertex>& local,
                std::vector<tqUint32>& localCorners)
{
    // A vertex of the range gets its old number minus start. The assignment discards what local
    // held, but localCorners is only appended to, so the caller has to pass it empty.
    local.assign(vertices.begin() + std::ptrdiff_t(start), vertices.begin() + std::ptrdiff_t(end));
    // From a vertex number outside the range to the number of its copy, so that triangles sharing
    // such a corner share one copy within the section.
    std::unordered_map<tqUint32, tqUint32> copies;
    for (size_t t = 0; t + 2 < corners.size(); t += 3)
    {
        // The first corner alone decides, which puts a triangle in one section and never in two.
        // With ranges [0, 65535) and [65535, 70000), the triangle (65534, 65535, 65536) belongs to
        // the first.
        if (corners[t] < start || corners[t] >= end)
        {
            continue;
        }
        for (size_t c = t; c < t + 3; ++c)
        {
            const tqUint32 corner = corners[c];
            if (corner >= start && corner < end)
            {
                localCorners.push_back(tqUint32(corner - start));
                continue;
            }
            auto copy = copies.find(corner);
            if (copy == copies.end())
            {
                // The copy's number is the size of local before the push, so the map entry has to
                // be made first. In the example above, 65535 and 65536 become local 65535 and
                // 65536. Copies come on top of the range, so local numbers can pass 0xFFFF, and
                // CreateExportIndexBuffer then switches to 32 bits.
                copy = copies.emplace(corner, tqUint32(local.size())).first;
                local.push_back(vertices[corner]);
            }
            localCorners.push_back(copy->second);
        }
    }
}

// Both lists are copied into the store, so the caller's vectors may go afterwards. A range in
// which no triangle starts still gives a section, with an index buffer of length 0.
tqxMeshSection* makeSection(tqExportStore& store, const std::vector<tqExportVertex>& local,
                            const std::vector<tqUint32>& localCorners, tqxMaterial* material)
{
    tqxMeshSection* section = store.make<tqxMeshSection>();
    section->m_vertexBuffer = ConvertVertexSetForExport(store, local.data(), local.data() + local.size());
    section->m_indexBuffers = store.makeArray<tqxIndexBuffer*>(1);
    section->m_indexBuffers[0] = CreateExportIndexBuffer(store, localCorners);
    section->m_numIndexBuffers = 1;
    section->m_material = material;
    return section;
}

// The sections of one material face set, appended in creation order.
void convertMaterialFaceSet(tqExportStore& store, tqgMaterialFaceSet& materialFaceSet, tqxMaterial* material,
                            std::vector<tqxMeshSection*>& sections)
{
    // The face sets are joined before the cut, so one section can span several of them.
    std::vector<tqExportVertex> vertices;
    std::vector<tqUint32> corners;
    for (tqInt32 f = 0; f < materialFaceSet.m_faceSets.getSize(); ++f)
    {
        tqgFaceSet& faceSet = *materialFaceSet.m_faceSets[f];
        // Triangles go first because the base is the number of vertices already listed. After a
        // face set of 100 vertices, the next one's corners count from 100; swapping the two calls
        // would shift them by the set's own size.
        tqAppendExportTriangles(faceSet, tqUint32(vertices.size()), corners);
        tqAppendExportVertices(faceSet, vertices);
    }
    // Whole sections only: a count that is a multiple of the section size ends without an empty one.
    for (size_t start = 0; start < vertices.size(); start += TQ_EXPORT_SECTION_VERTICES)
    {
        // With 70,000 vertices the ranges are [0, 65535) and [65535, 70000), the last holding
        // 4,465.
        const size_t end = std::min(vertices.size(), start + size_t(TQ_EXPORT_SECTION_VERTICES));
        std::vector<tqExportVertex> local;
        std::vector<tqUint32> localCorners;
        cutSection(vertices, corners, start, end, local, localCorners);
        sections.push_back(makeSection(store, local, localCorners, material));
    }
}

void convertList(tqExportStore& store, const tqArray<tqgMaterialFaceSet*>& list,
                 tqExportMaterialMap& materials, std::vector<tqxMeshSection*>& sections)
{
    for (tqInt32 m = 0; m < list.getSize(); ++m)
    {
        // The map is handed through from the caller, so a colour met in an earlier list or
        // geometry is reused here.
        tqxMaterial* material = materialFor(store, list[m]->m_material, materials);
        convertMaterialFaceSet(store, *list[m], material, sections);
    }
}
} // namespace

const char* tqExportStore::keep(const std::string& text)
{
    // The extra element is already zero from makeArray and ends the string. It also keeps the size
    // above 0, so an empty text gives a valid pointer and not null.
    char* copy = makeArray<char>(text.size() + 1);
    std::copy(text.begin(), text.end(), copy);
    return copy;
}

tqUint32 tqPackExportColour(const float rgba[4])
{
    // The components arrive as red, green, blue, alpha, but alpha goes to the top byte: {1, 0.5,
    // 0, 1} packs to 0xFFFF7F00.
    return channel(rgba[3]) << 24 | channel(rgba[0]) << 16 | channel(rgba[1]) << 8 | channel(rgba[2]);
}

tqInt64 GetDisplayObjectColor(const tqgDisplayObject* object)
{
    if (object == nullptr)
    {
        return -1;
    }
    // The order of the lists is the order of preference. Only the first non-empty one is looked
    // at: if its first geometry leads to no material, the answer is -1 even when a later list has
    // one.
    const tqArray<tqgGeometry*>* lists[] = {&object->m_solidGeometries, &object->m_alphaGeometries,
                                            &object->m_mixedGeometries};
    for (const tqArray<tqgGeometry*>* list : lists)
    {
        if (list->isEmpty())
        {
            continue;
        }
        const tqgGeometry* geometry = (*list)[0];
        const tqgMaterialFaceSet* first =
            !geometry->m_matSolidFaceSets.isEmpty()   ? geometry->m_matSolidFaceSets[0]
            : !geometry->m_matAlphaFaceSets.isEmpty() ? geometry->m_matAlphaFaceSets[0]
                                                      : nullptr;
        if (first == nullptr || first->m_material == nullptr)
        {
            return -1;
        }
        // Widened to 64 bits so that opaque white, 0xFFFFFFFF, stays different from -1.
        return tqInt64(tqPackExportColour(first->m_material->m_diffuse));
    }
    return -1;
}

tqxMaterial* CreateExportMaterial(tqExportStore& store, float r, float g, float b, float a)
{
    tqxMaterial* material = store.make<tqxMaterial>();
    // Every material gets this same name, so names do not tell them apart; sections refer to them
    // by pointer.
    material->m_name = "material";
    material->m_diffuseColor.set(r, g, b, a);
    material->m_ambientColor.set(0.0f, 0.0f, 0.0f, 0.0f);
    material->m_specularColor.set(0.0f, 0.0f, 0.0f, 0.0f);
    material->m_emissiveColor.set(0.0f, 0.0f, 0.0f, 0.0f);
    return material;
}

tqxVertexBuffer* ConvertVertexSetForExport(tqExportStore& store, const tqExportVertex* first,
                                           const tqExportVertex* end)
{
    // One entry per vertex element; the usage for texture coordinates is listed twice on purpose,
    // as the assertion below expects a type chosen for all four entries.
    tqArray<tqUint32> usages;
    usages.pushBack(tqxVertexDescription::TQX_DU_POSITION);
    usages.pushBack(tqxVertexDescription::TQX_DU_NORMAL);
    usages.pushBack(tqxVertexDescription::TQX_DU_TEXCOORD);
    usages.pushBack(tqxVertexDescription::TQX_DU_TEXCOORD);
    tqxVertexDescription* description = store.make<tqxVertexDescription>();
    const tqClass* klass = tqxVertexFormatUtil::chooseVertexClass(usages, *description);
    // The vertices below are filled through this type: the utility must have picked it.
    TQ_DEBUG_ASSERT(klass == tqxVertexP4N4T4::staticClass());
    // Set after the call that receives the description, so that the stride matches the element
    // size of the array filled below.
    description->m_stride = tqUint32(sizeof(tqxVertexP4N4T4));

    const size_t count = size_t(end - first);
    // An empty range gives a null array and a count of 0. Only position and normal are written in
    // the loop; the rest of each vertex stays as makeArray initialised it.
    tqxVertexP4N4T4* vertices = store.makeArray<tqxVertexP4N4T4>(count);
    for (size_t i = 0; i < count; ++i)
    {
        const tqExportVertex& source = first[i];
        vertices[i].m_position.set(source.m_position[0], source.m_position[1], source.m_position[2], 0.0f);
        vertices[i].m_normal.set(source.m_normal[0], source.m_normal[1], source.m_normal[2], 0.0f);
    }
    tqxVertexBuffer* buffer = store.make<tqxVertexBuffer>();
    buffer->m_vertexDataClass = tqxVertexP4N4T4::staticClass();
    (void)klass;
    buffer->m_vertexData = vertices;
    buffer->m_numVertexData = tqInt32(count);
    buffer->m_vertexDesc = description;
    return buffer;
}

tqxIndexBuffer* CreateExportIndexBuffer(tqExportStore& store, const std::vector<tqUint32>& corners)
{
    tqxIndexBuffer* buffer = store.make<tqxIndexBuffer>();
    buffer->m_indexType = tqxIndexBuffer::INDEX_TYPE_TRI_LIST;
    // One corner above 0xFFFF makes the whole buffer 32-bit, while 65535 itself still fits 16
    // bits. An empty list counts as narrow. Only the array of the chosen width is filled.
    const bool narrow = std::all_of(corners.begin(), corners.end(), [](tqUint32 c) { return c <= 0xFFFFu; });
    if (narrow)
    {
        buffer->m_indices16 = store.makeArray<tqUint16>(corners.size());
        std::transform(corners.begin(), corners.end(), buffer->m_indices16,
                       [](tqUint32 c) { return tqUint16(c); });
        buffer->m_numIndices16 = tqInt32(corners.size());
    }
    else
    {
        buffer->m_indices32 = store.makeArray<tqUint32>(corners.size());
        std::copy(corners.begin(), corners.end(), buffer->m_indices32);
        buffer->m_numIndices32 = tqInt32(corners.size());
    }
    buffer->m_vertexBaseOffset = 0;
    // Counts corners, not triangles: two triangles give 6.
    buffer->m_length = tqUint32(corners.size());
    return buffer;
}

tqxMesh* ConvertDisplayObjectForExport(tqExportStore& store, const tqgDisplayObject& object,
                                       tqExportMaterialMap& materials)
{
    std::vector<tqxMeshSection*> sections;
    for (tqInt32 g = 0; g < object.getNumGeometries(); ++g)
    {
        const tqgGeometry* geometry = object.getGeometry(g);
        // Within each geometry the solid sections come before the alpha ones, and the mesh keeps
        // that order.
        convertList(store, geometry->m_matSolidFaceSets, materials, sections);
        convertList(store, geometry->m_matAlphaFaceSets, materials, sections);
    }
    tqxMesh* mesh = store.make<tqxMesh>();
    // The section pointers move from the local vector into the store, since the mesh has to
    // outlive this call. An object without sections gets a null array and a count of 0.
    mesh->m_sections = store.makeArray<tqxMeshSection*>(sections.size());
    std::copy(sections.begin(), sections.end(), mesh->m_sections);
    mesh->m_numSections = tqInt32(sections.size());
    return mesh;
}

tqxNode* CreateExportNode(tqExportStore& store, const char* name, tqInt32 childCount, tqxMesh* mesh,
                          const float transform[16])
{
    tqxNode* node = store.make<tqxNode>();
    // Only the pointer is kept, so the name has to live as long as the node: a literal, or a text
    // from tqExportStore::keep.
    node->m_name = name;
    node->m_object.set(mesh, tqxMesh::staticClass());
    node->m_keyFrames = store.makeArray<tqMatrix4>(1);
    for (int column = 0; column < 4; ++column)
    {
        // Four consecutive floats form one column, so transform[12] to transform[15] become the
        // last one.
        const float* c = transform + column * 4;
        node->m_keyFrames[0].setColumn(column, tqVector4(c[0], c[1], c[2], c[3]));
    }
    node->m_numKeyFrames = 1;
    // A negative count is taken as 0, because cast to size_t it would ask for a huge array. The
    // slots start out null and are for the caller to fill.
    node->m_children = store.makeArray<tqxNode*>(size_t(std::max<tqInt32>(childCount, 0)));
    node->m_numChildren = std::max<tqInt32>(childCount, 0);
    node->m_selected = true;
    return node;
}

void BuildExportScene(tqExportStore& store, const std::vector<tqxMesh*>& meshes,
                      const std::vector<float>& transforms, tqxScene& scene)
{
    TQ_DEBUG_ASSERT(transforms.size() == meshes.size() * 16);
    tqxNode* root = CreateExportNode(store, "SCENE_NODE", tqInt32(meshes.size()), nullptr, IDENTITY);
    for (size_t i = 0; i < meshes.size(); ++i)
    {
        // Mesh i takes the 16 floats from i * 16 on, so the third mesh starts at float 32. The
        // root was made with one child slot per mesh, which keeps this index in range.
        root->m_children[i] =
            CreateExportNode(store, "OBJECT_NODE", 0, meshes[i], transforms.data() + i * 16);
    }
    scene.m_rootNode = root;
}

tqResult SaveSceneToPackfile(const char* fileName, tqxScene& scene, bool xml, tqFileRefusal* refusal)
{
    tqFileReplacement replacement(fileName);
    if (replacement.getRefusal().isRefused())
    {
        if (refusal != nullptr)
        {
            *refusal = replacement.getRefusal();
        }
        return TQ_FAILURE;
    }
    // The entry and the container hold addresses of locals and of the caller's scene, so they have
    // to stay alive until the writer has saved.
    tqRootLevelContainer::NamedVariant entry("tqxScene", &scene, tqxScene::staticClass());
    tqRootLevelContainer container(&entry, 1);
    tqPackfileWriter* writer = xml ? static_cast<tqPackfileWriter*>(new tqXmlPackfileWriter())
                                   : static_cast<tqPackfileWriter*>(new tqBinaryPackfileWriter());
    writer->setContents(&container, *tqRootLevelContainer::staticClass());
    tqOstream* out = new tqOstream(replacement.getTemporaryPath());
    // Stays a failure if the stream cannot be opened, and the code still reaches the releases
    // below.
    tqResult result = TQ_FAILURE;
    if (out->isOk() && out->getStreamWriter() != nullptr)
    {
        tqPackfileWriter::Options options;
        options.m_layoutRules = tqStructureLayout::s_hostLayoutRules;
        result = writer->save(out->getStreamWriter(), options);
        out->flush();
        // Buffered data may reach the disk only at the flush, so a full disk can show up after
        // save has reported success.
        if (!out->isOk())
        {
            result = TQ_FAILURE;
        }
    }
    out->removeReference(); // closes the file
    writer->removeReference();
    // Commit comes after the stream is released, so the temporary file is complete and closed by
    // then.
    return result == TQ_SUCCESS ? replacement.commit() : TQ_FAILURE;
}

tqResult ExportDisplayObject(const tqgDisplayObject* object, const char* fileName, bool xml,
                             tqFileRefusal* refusal)
{
    if (object == nullptr)
    {
        return TQ_FAILURE;
    }
    // Declared before the scene and therefore destroyed after it; the map and the mesh list also
    // hold only pointers into this store.
    tqExportStore store;
    tqExportMaterialMap materials;
    std::vector<tqxMesh*> meshes = {ConvertDisplayObjectForExport(store, *object, materials)};
    std::vector<float> transforms(object->m_transform, object->m_transform + 16);
    tqxScene scene;
    BuildExportScene(store, meshes, transforms, scene);
    return SaveSceneToPackfile(fileName, scene, xml, refusal);
}
