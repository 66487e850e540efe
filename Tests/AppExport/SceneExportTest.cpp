// The scene packfiles: exports of the cube and of objects of many vertices read back by the XML reader
// and, for binary files, by loading the written bytes; the triangles read back are the object's. Also
// shared materials, the one-file export with its colour filter, and the save-all names and messages.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <set>

#include "App/Export/tqDisplayObjectSaving.h"
#include "App/Export/tqSceneExport.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Common/Serialize/Packfile/tqPackfileData.h"
#include "Common/Serialize/SceneData/tqxIndexBuffer.h"
#include "Common/Serialize/SceneData/tqxMaterial.h"
#include "Common/Serialize/SceneData/tqxMesh.h"
#include "Common/Serialize/SceneData/tqxNode.h"
#include "Common/Serialize/SceneData/tqxScene.h"
#include "Common/Serialize/SceneData/tqxVertexBuffer.h"
#include "Common/Serialize/SceneData/tqxVertexFormats.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Support/tqExportTestUtil.h"
#include "Tests/Base/Support/tqKilledWrite.h"

namespace
{
typedef std::array<float, 6> Corner; // position, normal
typedef std::array<Corner, 3> Triangle;

// The triangles of a face set's primitives as corner values, face set after face set.
std::vector<Triangle> trianglesOf(const std::vector<tqExportTestFaceSet>& faceSets)
{
    std::vector<Triangle> out;
    for (const tqExportTestFaceSet& shape : faceSets)
    {
        auto corner = [&](tqUint32 i)
        {
            const tqExportTestVertex& v = shape.vertices[i];
            return Corner{v.p[0], v.p[1], v.p[2], v.n[0], v.n[1], v.n[2]};
        };
        for (const tqExportTestPrimitive& p : shape.primitives)
        {
            const size_t count = p.indices.empty() ? size_t(p.count) : p.indices.size();
            auto at = [&](size_t j) { return p.indices.empty() ? tqUint32(j) : tqUint32(p.indices[j]); };
            for (size_t k = 0; k + 2 < count; k += 3)
            {
                out.push_back({corner(at(k)), corner(at(k + 1)), corner(at(k + 2))});
            }
        }
    }
    return out;
}

// What a reader of the scene finds: per object node its sections' vertex counts, triangles and
// materials.
struct ReadObject
{
    std::vector<int> sectionVertices;
    std::vector<Triangle> triangles;
    // Copied out: the file's objects are gone once it has been read back. The address tells shared
    // materials apart.
    struct Material
    {
        const void* address;
        std::string name;
        float green;
    };
    std::vector<Material> materials;
    std::array<float, 16> transform;
};

std::vector<Triangle> readSection(const tqxMeshSection& section)
{
    std::vector<Triangle> out;
    const tqxVertexBuffer& buffer = *section.m_vertexBuffer;
    const tqxVertexP4N4T4* vertices = static_cast<const tqxVertexP4N4T4*>(buffer.m_vertexData);
    EXPECT_EQ(section.m_numIndexBuffers, 1);
    const tqxIndexBuffer& indices = *section.m_indexBuffers[0];
    EXPECT_EQ(indices.m_indexType, tqxIndexBuffer::INDEX_TYPE_TRI_LIST);
    const tqInt32 n = indices.m_numIndices16 > 0 ? indices.m_numIndices16 : indices.m_numIndices32;
    auto corner = [&](tqInt32 j)
    {
        const tqUint32 i = indices.m_numIndices16 > 0 ? indices.m_indices16[j] : indices.m_indices32[j];
        EXPECT_LT(i, tqUint32(buffer.m_numVertexData));
        const tqxVertexP4N4T4& v = vertices[std::min<tqUint32>(i, tqUint32(buffer.m_numVertexData - 1))];
        return Corner{v.m_position(0), v.m_position(1), v.m_position(2),
                      v.m_normal(0),   v.m_normal(1),   v.m_normal(2)};
    };
    for (tqInt32 j = 0; j + 2 < n; j += 3)
    {
        out.push_back({corner(j), corner(j + 1), corner(j + 2)});
    }
    return out;
}

std::vector<ReadObject> readScene(const tqRootLevelContainer* container)
{
    std::vector<ReadObject> objects;
    EXPECT_NE(container, nullptr);
    if (container == nullptr)
    {
        return objects;
    }
    EXPECT_EQ(container->m_numNamedVariants, 1);
    EXPECT_STREQ(container->m_namedVariants[0].m_name, "tqxScene");
    const tqxScene* scene = static_cast<const tqxScene*>(container->m_namedVariants[0].m_variant.getObject());
    const tqxNode* root = scene->m_rootNode;
    EXPECT_STREQ(root->m_name, "SCENE_NODE");
    EXPECT_EQ(root->m_object.getObject(), nullptr);
    for (tqInt32 c = 0; c < root->m_numChildren; ++c)
    {
        const tqxNode* node = root->m_children[c];
        EXPECT_STREQ(node->m_name, "OBJECT_NODE");
        EXPECT_EQ(node->m_numKeyFrames, 1);
        ReadObject object;
        for (int i = 0; i < 16; ++i)
        {
            object.transform[size_t(i)] = node->m_keyFrames[0](i % 4, i / 4);
        }
        const tqxMesh* mesh = static_cast<const tqxMesh*>(node->m_object.getObject());
        for (tqInt32 s = 0; s < mesh->m_numSections; ++s)
        {
            const tqxMeshSection& section = *mesh->m_sections[s];
            object.sectionVertices.push_back(section.m_vertexBuffer->m_numVertexData);
            const std::vector<Triangle> triangles = readSection(section);
            object.triangles.insert(object.triangles.end(), triangles.begin(), triangles.end());
            const tqxMaterial* material = section.m_material;
            object.materials.push_back({material,
                                        material != nullptr && material->m_name != nullptr
                                            ? std::string(material->m_name)
                                            : std::string(),
                                        material != nullptr ? float(material->m_diffuseColor(1)) : 0.0f});
        }
        objects.push_back(object);
    }
    return objects;
}

class SceneExportTest : public tqExportTest
{
protected:
    // Reads the file back by its form: the XML reader, or the bytes loaded in place.
    std::vector<ReadObject> readBack(const std::string& file, bool xml)
    {
        const std::string bytes = tqReadFile(file);
        if (!xml)
        {
            tqLoadedBinaryPackfile loaded(bytes);
            EXPECT_TRUE(loaded.ok());
            return loaded.ok() ? readScene(loaded.contents()) : std::vector<ReadObject>();
        }
        tqMemoryStreamReader stream(bytes.data(), int(bytes.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
        tqXmlPackfileReader* reader = new tqXmlPackfileReader();
        EXPECT_EQ(reader->loadEntireFile(&stream), TQ_SUCCESS);
        tqPackfileData* data = reader->getPackfileData();
        data->addReference();
        const auto* container =
            static_cast<const tqRootLevelContainer*>(reader->getContents("tqRootLevelContainer"));
        reader->removeReference();
        std::vector<ReadObject> objects = readScene(container);
        data->removeReference();
        return objects;
    }

    // A triangle list over count consecutive vertices, vertex i at (i, i mod 7, -i) with normal (0, 0, 1).
    static tqExportTestFaceSet consecutive(int count)
    {
        tqExportTestFaceSet shape;
        for (int i = 0; i < count; ++i)
        {
            shape.vertices.push_back({{float(i), float(i % 7), -float(i)}, {0, 0, 1}});
        }
        shape.primitives.push_back({tqgPrimitive::TYPE_TRIANGLE_LIST, {}, count});
        return shape;
    }
};

TEST_F(SceneExportTest, CubeReadsBackWithItsTrianglesInBothForms)
{
    const std::vector<tqExportTestFaceSet> shape = {cube()};
    tqgDisplayObject* object = makeObject(shape, {0, 1, 0, 1}, {5, 6, 7});
    for (bool xml : {false, true})
    {
        SCOPED_TRACE(xml ? "xml" : "binary");
        const std::string file = path(xml ? "cube.xml" : "cube.tqx");
        ASSERT_EQ(ExportDisplayObject(object, file.c_str(), xml), TQ_SUCCESS);
        const std::vector<ReadObject> objects = readBack(file, xml);
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0].sectionVertices, std::vector<int>{24});
        EXPECT_EQ(objects[0].triangles, trianglesOf(shape));
        EXPECT_EQ(objects[0].triangles.size(), 12u);
        EXPECT_EQ(objects[0].transform[12], 5.0f);
        EXPECT_EQ(objects[0].transform[14], 7.0f);
        EXPECT_EQ(objects[0].transform[15], 1.0f);
        ASSERT_EQ(objects[0].materials.size(), 1u);
        EXPECT_EQ(objects[0].materials[0].name, "material");
        EXPECT_EQ(objects[0].materials[0].green, 1.0f);
    }
}

TEST_F(SceneExportTest, AKillDuringTheWriteLeavesTheOldFileWholeInBothForms)
{
    tqgDisplayObject* object = makeObject({cube()}, {0, 1, 0, 1}, {5, 6, 7});
    for (bool xml : {false, true})
    {
        SCOPED_TRACE(xml ? "xml" : "binary");
        const std::string file = path(xml ? "cube.xml" : "cube.tqx");
        std::ofstream(file) << "an older export";
        EXPECT_TRUE(tqKilledBeforeReplacing([&] { ExportDisplayObject(object, file.c_str(), xml); }));
        EXPECT_EQ(tqReadFile(file), "an older export");
        ASSERT_EQ(ExportDisplayObject(object, file.c_str(), xml), TQ_SUCCESS);
        EXPECT_EQ(readBack(file, xml).size(), 1u);
    }
}

TEST_F(SceneExportTest, ManyVerticesAreCutIntoWholeSections)
{
    struct Case
    {
        int vertices;
        std::vector<int> sections;
    } cases[] = {{70000, {65535, 4465}}, {65535, {65535}}, {131070, {65535, 65535}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vertices);
        const std::vector<tqExportTestFaceSet> shape = {consecutive(c.vertices)};
        tqgDisplayObject* object = makeObject(shape);
        for (bool xml : {false, true})
        {
            if (xml && c.vertices != 70000)
            {
                continue; // the XML reader's form is shown once; its text is large
            }
            const std::string file = path(xml ? "many.xml" : "many.tqx");
            ASSERT_EQ(ExportDisplayObject(object, file.c_str(), xml), TQ_SUCCESS);
            const std::vector<ReadObject> objects = readBack(file, xml);
            ASSERT_EQ(objects.size(), 1u);
            EXPECT_EQ(objects[0].sectionVertices, c.sections);
            EXPECT_EQ(objects[0].triangles.size(), size_t(c.vertices / 3));
            EXPECT_TRUE(objects[0].triangles == trianglesOf(shape));
        }
    }
}

TEST_F(SceneExportTest, TriangleAcrossASectionBorderKeepsItsCorners)
{
    // Two face sets in one material face set: the second one's triangle has its first corner at vertex
    // 65,534, the last of the first section, and the other two in the second.
    const tqExportTestFaceSet first = consecutive(65534);
    const tqExportTestFaceSet second = {
        {{{1, 2, 3}, {1, 0, 0}}, {{4, 5, 6}, {0, 1, 0}}, {{7, 8, 9}, {0, 0, 1}}},
        {{tqgPrimitive::TYPE_TRIANGLE_LIST, {0, 1, 2}, 0}}};
    const std::vector<tqExportTestFaceSet> shape = {first, second};
    tqgDisplayObject* object = makeObject(shape);
    const std::string file = path("border.tqx");
    ASSERT_EQ(ExportDisplayObject(object, file.c_str(), false), TQ_SUCCESS);
    const std::vector<ReadObject> objects = readBack(file, false);
    ASSERT_EQ(objects.size(), 1u);
    std::multiset<Triangle> read(objects[0].triangles.begin(), objects[0].triangles.end());
    const std::vector<Triangle> expected = trianglesOf(shape);
    EXPECT_EQ(read, std::multiset<Triangle>(expected.begin(), expected.end()));
}

TEST_F(SceneExportTest, OneFileSharesMaterialsAndFiltersByTheSelectedColour)
{
    tqgDisplayWorld* world = tqgDisplayWorld::s_create();
    tqgDisplayObject* red = makeObject({cube()}, {1, 0, 0, 1}, {0, 0, 0});
    tqgDisplayObject* blue = makeObject({cube()}, {0, 0, 1, 1}, {2, 0, 0});
    tqgDisplayObject* red2 = makeObject({cube()}, {1, 0, 0, 1}, {4, 0, 0});
    for (tqgDisplayObject* object : {red, blue, red2})
    {
        world->addDisplayObject(object);
    }
    EXPECT_EQ(GetDisplayObjectColor(red), tqInt64(0xFFFF0000));
    EXPECT_EQ(GetDisplayObjectColor(nullptr), -1);

    const std::string all = path("all.tqx");
    EXPECT_EQ(tqSaveAllToOneFile(*world, all, false, -1).m_text, "Wrote 3 objects of the 3 objects");
    std::vector<ReadObject> objects = readBack(all, false);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].materials[0].address, objects[2].materials[0].address);
    EXPECT_NE(objects[0].materials[0].address, objects[1].materials[0].address);
    EXPECT_EQ(objects[1].transform[12], 2.0f);

    const std::string selected = path("red.tqx");
    EXPECT_EQ(tqSaveAllToOneFile(*world, selected, true, GetDisplayObjectColor(red)).m_text,
              "Wrote 2 objects of the 3 objects");
    objects = readBack(selected, false);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[1].transform[12], 4.0f);

    std::ofstream(path("file")) << "x";
    EXPECT_EQ(tqSaveAllToOneFile(*world, path("file/all.tqx"), false, -1).m_text,
              "Failed to write any of the 3 objects. Is there any disk space?");
    // A pipe, a device and a folder are refused by name, and stay what they are.
    const std::string pipe = path("pipe.tqx");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string device = path("null.tqx");
    ASSERT_EQ(symlink("/dev/null", device.c_str()), 0);
    const std::string folder = path("folder.tqx");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    for (const std::string& refused : {pipe, device, folder})
    {
        EXPECT_EQ(tqSaveAllToOneFile(*world, refused, false, -1).m_text,
                  "Failed to write any of the 3 objects. Is there any disk space?\n\"" + refused +
                      "\" is not a regular file.");
    }
    struct stat info;
    EXPECT_TRUE(stat(pipe.c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    EXPECT_TRUE(stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
    world->removeReference();
}

TEST_F(SceneExportTest, SaveAllNumbersTheObjectsWithGeometryAndCountsFailures)
{
    tqgDisplayWorld* world = tqgDisplayWorld::s_create();
    tqgDisplayObject* empty = tqgDisplayObject::create();
    m_objects.push_back(empty);
    for (tqgDisplayObject* object : {makeObject({cube()}), empty, makeObject({cube()}, {0, 1, 0, 1})})
    {
        world->addDisplayObject(object);
    }
    const auto none = [](const std::string&) {};
    EXPECT_EQ(tqSaveAllObjects(*world, path("scene.ttk"), TQ_EXPORT_TTK, none).m_text, "Wrote all 2 objects");
    EXPECT_EQ(access(path("scene_0.ttk").c_str(), F_OK), 0);
    EXPECT_EQ(access(path("scene_1.ttk").c_str(), F_OK), 0);
    EXPECT_NE(access(path("scene_2.ttk").c_str(), F_OK), 0);
    EXPECT_EQ(tqSaveAllObjects(*world, path("scene.xml"), TQ_EXPORT_XML, none).m_text, "Wrote all 2 objects");
    EXPECT_EQ(readBack(path("scene_1.xml"), true).size(), 1u);

    // A folder in the way of the second file.
    ASSERT_EQ(mkdir(path("part_1.tqx").c_str(), 0755), 0);
    EXPECT_EQ(tqSaveAllObjects(*world, path("part.tqx"), TQ_EXPORT_TQX, none).m_text,
              "Wrote 1 objects, but failed to write 1.\n\"" + path("part_1.tqx") +
                  "\" is not a regular file.");
    // A folder that cannot be written, and one that is a file (also for a user whom modes do not stop).
    ASSERT_EQ(mkdir(path("locked").c_str(), 0555), 0);
    const std::string inLocked = path("locked/scene.ttk");
    const std::string inFile = (std::ofstream(path("file")) << "x", path("file/scene.ttk"));
    for (const std::string& target : {geteuid() != 0 ? inLocked : inFile, inFile})
    {
        EXPECT_EQ(tqSaveAllObjects(*world, target, TQ_EXPORT_TTK, none).m_text,
                  "Failed to write any of the 2 objects. Is there any disk space?");
    }
    EXPECT_EQ(tqSaveAllBasePath(".ttk"), ".ttk");
    EXPECT_EQ(tqSaveAllBasePath("/out/scene.ttk"), "/out/scene");
    world->removeReference();
}
} // namespace
