// An XML packfile as release 5.0.0-b1 saved it, written out by hand: a root-level container naming a
// scene whose root node holds a mesh node; the mesh has one section with an index buffer and a vertex
// buffer in the old vertex-format form (positions and two float texture channels). Read against that
// release's table and brought to "Tarqo-6.1.0-r1" through every step between, it is read back by member
// name, the vertex buffer now pointing at a description built from its format.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Compat/Support/tqStep400b2Fixture.h"

namespace
{
// Nine objects carry a # name; their numbers have gaps, so the highest one is not the count. The
// indices are 0 2 1 and not in rising order, so a reordering would show. In the vertex format only
// positionOffset and tFloatCoordOffset differ from 255, and the description expected at the end
// has no element for the streams marked 255.
const char* const FILE_500B1 =
    "<?xml version=\"1.0\" encoding=\"ascii\"?>\n"
    "<tqpackfile classversion=\"5\" contentsversion=\"Tarqo-5.0.0-b1\" toplevelobject=\"#0001\">\n"
    "\t<tqsection name=\"__data__\">\n"
    "\t\t<tqobject name=\"#0012\" class=\"tqxIndexBuffer\">\n"
    "\t\t\t<tqparam name=\"indexType\">INDEX_TYPE_TRI_LIST</tqparam>\n"
    "\t\t\t<tqparam name=\"indices16\" numelements=\"3\">0 2 1</tqparam>\n"
    "\t\t\t<tqparam name=\"indices32\" numelements=\"0\"></tqparam>\n"
    "\t\t\t<tqparam name=\"vertexBaseOffset\">0</tqparam>\n"
    "\t\t\t<tqparam name=\"length\">3</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t\t<tqobject name=\"#0011\" class=\"tqxVertexFormat\">\n"
    "\t\t\t<tqparam name=\"stride\">32</tqparam>\n"
    "\t\t\t<tqparam name=\"positionOffset\">0</tqparam>\n"
    "\t\t\t<tqparam name=\"normalOffset\">255</tqparam>\n"
    "\t\t\t<tqparam name=\"tangentOffset\">255</tqparam>\n"
    "\t\t\t<tqparam name=\"binormalOffset\">255</tqparam>\n"
    "\t\t\t<tqparam name=\"numBonesPerVertex\">0</tqparam>\n"
    "\t\t\t<tqparam name=\"boneIndexOffset\">255</tqparam>\n"
    "\t\t\t<tqparam name=\"boneWeightOffset\">255</tqparam>\n"
    "\t\t\t<tqparam name=\"numTextureChannels\">2</tqparam>\n"
    "\t\t\t<tqparam name=\"tFloatCoordOffset\">16</tqparam>\n"
    "\t\t\t<tqparam name=\"tQuantizedCoordOffset\">255</tqparam>\n"
    "\t\t\t<tqparam name=\"colorOffset\">255</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t\t<tqobject name=\"#0010\" class=\"tqxVertexBuffer\">\n"
    "\t\t\t<tqparam name=\"vertexData\" numelements=\"0\"></tqparam>\n"
    "\t\t\t<tqparam name=\"format\">#0011</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t\t<tqobject name=\"#0009\" class=\"tqxMeshSection\">\n"
    "\t\t\t<tqparam name=\"vertexBuffer\">#0010</tqparam>\n"
    "\t\t\t<tqparam name=\"indexBuffers\" numelements=\"1\">#0012</tqparam>\n"
    "\t\t\t<tqparam name=\"material\">null</tqparam>\n"
    "\t\t\t<tqparam name=\"userChannels\" numelements=\"0\"></tqparam>\n"
    "\t\t</tqobject>\n"
    "\t\t<tqobject name=\"#0008\" class=\"tqxMesh\">\n"
    "\t\t\t<tqparam name=\"sections\" numelements=\"1\">#0009</tqparam>\n"
    "\t\t\t<tqparam name=\"userChannelInfos\" numelements=\"0\"></tqparam>\n"
    "\t\t</tqobject>\n"
    "\t\t<tqobject name=\"#0003\" class=\"tqxNode\">\n"
    "\t\t\t<tqparam name=\"name\">Mesh01</tqparam>\n"
    "\t\t\t<tqparam name=\"object\">(#0008 null)</tqparam>\n"
    "\t\t\t<tqparam name=\"keyFrames\" numelements=\"0\"></tqparam>\n"
    "\t\t\t<tqparam name=\"children\" numelements=\"0\"></tqparam>\n"
    "\t\t\t<tqparam name=\"annotations\" numelements=\"0\"></tqparam>\n"
    "\t\t\t<tqparam name=\"userProperties\">null</tqparam>\n"
    "\t\t\t<tqparam name=\"selected\">true</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t\t<tqobject name=\"#0002\" class=\"tqxNode\">\n"
    "\t\t\t<tqparam name=\"name\">Root</tqparam>\n"
    "\t\t\t<tqparam name=\"object\">(null null)</tqparam>\n"
    "\t\t\t<tqparam name=\"keyFrames\" numelements=\"0\"></tqparam>\n"
    "\t\t\t<tqparam name=\"children\" numelements=\"1\">#0003</tqparam>\n"
    "\t\t\t<tqparam name=\"annotations\" numelements=\"0\"></tqparam>\n"
    "\t\t\t<tqparam name=\"userProperties\">null</tqparam>\n"
    "\t\t\t<tqparam name=\"selected\">false</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t\t<tqobject name=\"#0013\" class=\"tqxScene\">\n"
    "\t\t\t<tqparam name=\"modeller\">Handmade</tqparam>\n"
    "\t\t\t<tqparam name=\"asset\">quad.scene</tqparam>\n"
    "\t\t\t<tqparam name=\"sceneLength\">1.500000</tqparam>\n"
    "\t\t\t<tqparam name=\"rootNode\">#0002</tqparam>\n"
    "\t\t\t<tqparam name=\"selectionSets\" numelements=\"0\"></tqparam>\n"
    "\t\t\t<tqparam name=\"cameras\" numelements=\"0\"></tqparam>\n"
    "\t\t\t<tqparam name=\"lights\" numelements=\"0\"></tqparam>\n"
    "\t\t\t<tqparam name=\"meshes\" numelements=\"1\">#0008</tqparam>\n"
    "\t\t\t<tqparam name=\"materials\" numelements=\"0\"></tqparam>\n"
    "\t\t\t<tqparam name=\"inplaceTextures\" numelements=\"0\"></tqparam>\n"
    "\t\t\t<tqparam name=\"externalTextures\" numelements=\"0\"></tqparam>\n"
    "\t\t\t<tqparam name=\"skinBindings\" numelements=\"0\"></tqparam>\n"
    "\t\t\t<tqparam name=\"appliedTransform\">(1.000000 0.000000 0.000000)(0.000000 1.000000 "
    "0.000000)(0.000000 0.000000 1.000000)</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t\t<tqobject name=\"#0001\" class=\"tqRootLevelContainer\">\n"
    "\t\t\t<tqparam name=\"namedVariants\" numelements=\"1\">\n"
    "\t\t\t\t<tqobject>\n"
    "\t\t\t\t\t<tqparam name=\"name\">Scene Data</tqparam>\n"
    "\t\t\t\t\t<tqparam name=\"className\">tqxScene</tqparam>\n"
    "\t\t\t\t\t<tqparam name=\"variant\">(#0013 null)</tqparam>\n"
    "\t\t\t\t</tqobject>\n"
    "\t\t\t</tqparam>\n"
    "\t\t</tqobject>\n"
    "\t</tqsection>\n"
    "</tqpackfile>\n";

// Counts nth down only on a class name match, because the && chain stops before the decrement
// otherwise. With nth = 1 the first match compares 1 with 0 and leaves 0, and the second match is
// returned. The result is a copy, and a miss is reported here and gives an empty variant.
tqVariant byClass(const tqArray<tqVariant>& objects, const char* name, int nth = 0)
{
    for (const tqVariant& v : objects)
    {
        if (v.m_class != nullptr && std::strcmp(v.m_class->getName(), name) == 0 && nth-- == 0)
        {
            return v;
        }
    }
    ADD_FAILURE() << "no " << name;
    return tqVariant();
}

// A simple array's data and count as the host lays them out (12 bytes), a variant's object and class,
// and element i of an array of pointers.
#pragma pack(push, 4)
struct SimpleArray
{
    // With 8-byte pointers the default alignment would pad this struct to 16 bytes, so a copy of
    // the whole struct would reach 4 bytes beyond the member. Packing to 4 keeps it at 12.
    void* m_data;
    tqInt32 m_size;
};
#pragma pack(pop)
// Both halves are read together so that the test can check the class stored beside a reference as
// well as the address.
struct Variant
{
    void* m_object;
    const tqClass* m_class;
};
// Reads one element of a member that is an array of pointers. EXPECT_LT only records a failure and
// lets the test go on, so the bound is tested again before indexing and an index past the end
// gives null. The index must not be negative.
void* pointerAt(const tqVariant& object, const char* path, int i)
{
    const SimpleArray a = tqGetAt<SimpleArray>(object, path);
    EXPECT_LT(i, a.m_size) << path;
    return i < a.m_size ? static_cast<void**>(a.m_data)[i] : nullptr;
}
} // namespace

TEST(Release500PackfileTest, AHandWrittenSceneOfRelease500b1IsBroughtTo610r1)
{
    // Has to be up before the version registry singleton is dereferenced two lines below, and as
    // the first local it is destroyed last.
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    tqVersionRegistry& versions = *tqSingleton<tqVersionRegistry>::s_instance;
    tqXmlPackfileReader* reader = new tqXmlPackfileReader();
    tqMemoryStreamReader stream(FILE_500B1, int(std::strlen(FILE_500B1)),
                                tqMemoryStreamReader::MEMORY_REFERENCE);
    ASSERT_EQ(reader->loadEntireFile(&stream), TQ_SUCCESS);
    ASSERT_STREQ(reader->getContentsVersion(), "Tarqo-5.0.0-b1");
    // A reference to the reader's own list, not a copy, so what the update does to the list is
    // visible through it.
    tqArray<tqVariant>& objects = reader->getLoadedObjects();
    ASSERT_EQ(objects.getSize(), 9);

    ASSERT_EQ(tqVersionUtil::updateBetweenVersions(objects, reader->getUpdateTracker(), versions,
                                                   "Tarqo-5.0.0-b1", "Tarqo-6.1.0-r1"),
              TQ_SUCCESS);
    // The count is unchanged although a description has appeared: the seven classes looked up
    // below and the second node make eight objects, with the description being one of them, and
    // the remaining node makes nine. The old vertex format therefore no longer has a place in the
    // list.
    ASSERT_EQ(objects.getSize(), 9);
    const tqClassNameRegistry* release = versions.getClassNameRegistry("Tarqo-6.1.0-r1");
    ASSERT_NE(release, nullptr);
    for (const tqVariant& v : objects)
    {
        // Tests identity with the class of the target release. An equal name would not be enough,
        // since an older release can have a class of the same name with other offsets.
        EXPECT_EQ(v.m_class, release->getClassByName(v.m_class->getName())) << v.m_class->getName();
    }

    // The variants are taken only now, after the update, so that their objects and classes are the
    // converted ones.
    const tqVariant container = byClass(objects, "tqRootLevelContainer");
    const tqVariant scene = byClass(objects, "tqxScene");
    const tqVariant mesh = byClass(objects, "tqxMesh");
    const tqVariant section = byClass(objects, "tqxMeshSection");
    const tqVariant buffer = byClass(objects, "tqxVertexBuffer");
    const tqVariant description = byClass(objects, "tqxVertexDescription");
    const tqVariant indices = byClass(objects, "tqxIndexBuffer");
    // byClass reports a miss without ending the test, so this is the line that stops it before a
    // null object is read.
    ASSERT_TRUE(container.m_object && scene.m_object && mesh.m_object && section.m_object &&
                buffer.m_object && description.m_object && indices.m_object);

    const SimpleArray named = tqGetAt<SimpleArray>(container, "namedVariants");
    ASSERT_EQ(named.m_size, 1);
    const tqClassMember* entries = container.m_class->getMemberByName("namedVariants");
    // The entries are stored by value and there is just one, so the array's data pointer is itself
    // the address of the first entry and no stride is needed.
    const tqVariant entry(named.m_data, entries->getClass());
    EXPECT_STREQ(tqGetAt<const char*>(entry, "name"), "Scene Data");
    EXPECT_STREQ(tqGetAt<const char*>(entry, "className"), "tqxScene");
    EXPECT_EQ(tqGetAt<Variant>(entry, "variant").m_object, scene.m_object);
    // The class inside the variant has to be moved to the new release too; a right address with an
    // old class would make readers use the wrong layout.
    EXPECT_EQ(tqGetAt<Variant>(entry, "variant").m_class, scene.m_class);

    EXPECT_STREQ(tqGetAt<const char*>(scene, "modeller"), "Handmade");
    EXPECT_STREQ(tqGetAt<const char*>(scene, "asset"), "quad.scene");
    EXPECT_EQ(tqGetAt<float>(scene, "sceneLength"), 1.5f);
    EXPECT_EQ(pointerAt(scene, "meshes", 0), mesh.m_object);
    // Two nodes share the class tqxNode and Mesh01 comes first in the file, so the root is reached
    // through the scene's pointer and not by class. A plain pointer carries no class, which is why
    // it is supplied from the target release.
    const tqVariant root(tqGetAt<void*>(scene, "rootNode"), release->getClassByName("tqxNode"));
    ASSERT_NE(root.m_object, nullptr);
    EXPECT_STREQ(tqGetAt<const char*>(root, "name"), "Root");
    // Follows the hierarchy one level down. The child has the same class as its parent, and
    // pointerAt gives null if the children were lost, which the next line catches.
    const tqVariant meshNode(pointerAt(root, "children", 0), root.m_class);
    ASSERT_NE(meshNode.m_object, nullptr);
    EXPECT_STREQ(tqGetAt<const char*>(meshNode, "name"), "Mesh01");
    EXPECT_EQ(tqGetAt<tqBool>(meshNode, "selected"), true);
    // The node refers to the mesh through a variant while the scene's meshes array holds a plain
    // pointer. Both must lead to the same converted object.
    EXPECT_EQ(tqGetAt<Variant>(meshNode, "object").m_object, mesh.m_object);
    EXPECT_EQ(tqGetAt<Variant>(meshNode, "object").m_class, mesh.m_class);

    EXPECT_EQ(pointerAt(mesh, "sections", 0), section.m_object);
    EXPECT_EQ(tqGetAt<void*>(section, "vertexBuffer"), buffer.m_object);
    EXPECT_EQ(pointerAt(section, "indexBuffers", 0), indices.m_object);
    const SimpleArray sixteen = tqGetAt<SimpleArray>(indices, "indices16");
    ASSERT_EQ(sixteen.m_size, 3);
    const tqUint16 expectedIndices[] = {0, 2, 1};
    // Compares 3 values of 2 bytes, 6 bytes in all. The size was asserted first, so the comparison
    // stays inside the array.
    EXPECT_EQ(std::memcmp(sixteen.m_data, expectedIndices, sizeof(expectedIndices)), 0);
    EXPECT_EQ(tqGetAt<tqUint32>(indices, "length"), 3u);

    // The description built from the format: positions, then two float texture channels 8 bytes apart.
    EXPECT_EQ(tqGetAt<void*>(buffer, "vertexDesc"), description.m_object);
    EXPECT_EQ(tqGetAt<tqUint32>(description, "stride"), 32u);
    const tqClassMember* decls = description.m_class->getMemberByName("decls");
    ASSERT_NE(decls, nullptr);
    // Finds the array from its reflected offset and reads it piece by piece: the data pointer
    // comes first and the count directly after it, at sizeof(void*). memcpy makes no demand on the
    // alignment of either address.
    char* at = static_cast<char*>(description.m_object) + decls->getOffset();
    char* data;
    tqInt32 size;
    std::memcpy(&data, at, sizeof(data));
    std::memcpy(&size, at + sizeof(void*), sizeof(size));
    ASSERT_EQ(size, 3);
    const struct
    {
        tqUint32 m_offset;
        tqUint16 m_type;
        // The first row is the position at positionOffset 0. The texture channels begin at
        // tFloatCoordOffset 16, and the second follows at 16 + 8 = 24, which ends at the stride of
        // 32. Both channels share one type and one usage, so only their offsets tell them apart.
        tqUint16 m_usage;
    } expected[] = {{0, 7, 1}, {16, 4, 32}, {24, 4, 32}};
    for (int i = 0; i < 3; ++i)
    {
        // The declarations are stored by value, and the step between them comes from reflection:
        // element i lies i times the member size after data. Wrapping each in a variant lets its
        // fields be read by name.
        const tqVariant decl(data + i * decls->getArrayMemberSize(), decls->getClass());
        EXPECT_EQ(tqGetAt<tqUint32>(decl, "byteOffset"), expected[i].m_offset) << i;
        EXPECT_EQ(tqGetAt<tqUint16>(decl, "type"), expected[i].m_type) << i;
        EXPECT_EQ(tqGetAt<tqUint16>(decl, "usage"), expected[i].m_usage) << i;
    }
    // Comes after the last read, since data, the strings and the variants above all refer to
    // objects obtained from the reader.
    reader->removeReference();
}
