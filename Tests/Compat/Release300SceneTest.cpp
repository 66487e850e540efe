// A scene as release 3.0.0 saved it in an XML packfile, written out by hand: a root-level container naming
// a scene whose root node holds a camera, a light and a mesh (one section with a vertex buffer, its vertex
// format and an index buffer), with the member names of that release. It is read, brought forward step by
// step, and its values are checked by hand in the newer releases' classes. The viewer's own current
// classes hold neither the container nor the scene types; a program that reads scenes adds them, and
// only then can the scene reach the current release.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Util/tqClassNameRegistry.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileWriter.h"
#include "Common/Serialize/Classes/tqSerializeClasses.h"
#include "Common/Serialize/SceneData/tqxCamera.h"
#include "Common/Serialize/SceneData/tqxIndexBuffer.h"
#include "Common/Serialize/SceneData/tqxLight.h"
#include "Common/Serialize/SceneData/tqxMesh.h"
#include "Common/Serialize/SceneData/tqxNode.h"
#include "Common/Serialize/SceneData/tqxScene.h"
#include "Common/Serialize/SceneData/tqxSceneDataClasses.h"
#include "Common/Serialize/SceneData/tqxVertexBuffer.h"
#include "Common/Serialize/SceneData/tqxVertexDescription.h"
#include "Common/Serialize/Util/tqRootLevelContainer.h"
#include "Compat/Support/tqCompatTestSystem.h"
#include "Compat/Support/tqRelease300Scene.h"
#include "Compat/Support/tqSceneReadingProgram.h"

namespace
{
typedef tqVersionRegistry R;
typedef tqClassMember M;

// The last release whose vertex buffers hold a vertex format: the step after it makes the format a
// description, which the current release's checks read.
const char* const LAST_FORMAT_RELEASE = "Tarqo-5.5.0-r1";

// A missing member is reported without stopping the test, and the access comes back even then.
// That is why pointee, element and floats test isOk() again before they read through it; callers
// that chain straight on count on the member being there.
tqMemberAccess at(const tqVariant& object, const char* member)
{
    tqMemberAccess access(object, member);
    EXPECT_TRUE(access.isOk()) << (object.m_class != nullptr ? object.m_class->getName() : "?")
                               << "::" << member;
    return access;
}

// The object a pointer member points at, with the member's class.
tqVariant pointee(const tqVariant& object, const char* member)
{
    const tqMemberAccess access = at(object, member);
    return access.isOk() ? tqVariant(access.asPointer(), access.getClassMember().getClass()) : tqVariant();
}

// Element i of a simple array of pointers, with the member's class.
tqVariant element(const tqVariant& object, const char* member, int i)
{
    const tqMemberAccess access = at(object, member);
    if (!access.isOk() || i >= access.asSimpleArray().m_size)
    {
        ADD_FAILURE() << member << "[" << i << "] missing";
        return tqVariant();
    }
    return tqVariant(static_cast<void**>(access.asSimpleArray().m_data)[i],
                     access.getClassMember().getClass());
}

// Copies n floats starting at the member's own address. Nothing here checks that the member holds
// that many, so n must fit it: 4 for a vector, 12 for appliedTransform. A missing member gives an
// empty vector, which then fails the caller's comparison with the expected values.
std::vector<float> floats(const tqVariant& object, const char* member, int n)
{
    const tqMemberAccess access = at(object, member);
    const float* p = access.isOk() ? static_cast<const float*>(access.getAddress()) : nullptr;
    return p != nullptr ? std::vector<float>(p, p + n) : std::vector<float>();
}

// Member-by-member agreement of two object graphs described by classes of one release (matched by name):
// values of every type, strings by text, pointed-to and held objects by their contents, each pair once.
class GraphCompare
{
public:
    void objects(const void* a, const tqClass* ca, const void* b, const tqClass* cb, const std::string& path)
    {
        // Two null objects agree, while a null on one side only is a failure. Either way there is
        // nothing further to walk, and the class names below are read only when both classes
        // exist.
        if (a == nullptr || b == nullptr || ca == nullptr || cb == nullptr)
        {
            EXPECT_EQ(a == nullptr, b == nullptr) << path;
            return;
        }
        // An ASSERT here leaves only this call. The callers up the recursion continue with their
        // remaining members, so one run can report several differences, each with its path from
        // the root.
        ASSERT_STREQ(ca->getName(), cb->getName()) << path;
        // The pair is recorded before its members are walked, so a pointer leading back to it ends
        // the recursion. It also spares a second walk of shared objects, such as the camera, which
        // both its node and the scene's camera list point at.
        if (!m_seen.insert({a, b}).second)
        {
            return;
        }
        for (int i = 0; i < ca->getNumMembers(); ++i)
        {
            const tqClassMember& m = ca->getMember(i);
            // Looking the member up by name and using each side's own offset lets the two classes
            // place or order their members differently.
            const tqClassMember* n = cb->getMemberByName(m.getName());
            ASSERT_NE(n, nullptr) << path << "." << m.getName();
            member(static_cast<const char*>(a) + m.getOffset(), m,
                   static_cast<const char*>(b) + n->getOffset(), *n, path + "." + m.getName());
        }
    }

    // The pairs of objects compared, each once.
    std::size_t pairs() const { return m_seen.size(); }

private:
    void member(const char* a, const tqClassMember& m, const char* b, const tqClassMember& n,
                const std::string& path)
    {
        ASSERT_EQ(m.getType(), n.getType()) << path;
        // A member that is not a C-style array counts as one element. The member's size covers the
        // whole array, so dividing gives the step: four floats in 16 bytes give a count of 4 and a
        // stride of 4. Both sides are walked with the first side's count and stride.
        const int count = m.getCstyleArraySize() > 0 ? m.getCstyleArraySize() : 1;
        const int stride = m.getSizeInBytes() / count;
        for (int e = 0; e < count; ++e)
        {
            value(a + e * stride, m, m.getType(), b + e * stride, n, path);
        }
    }

    // The type is passed apart from the member because array elements come back through here with
    // the array's subtype, while m and n still supply the class of what the elements hold or point
    // at.
    void value(const char* a, const tqClassMember& m, M::Type type, const char* b, const tqClassMember& n,
               const std::string& path)
    {
        switch (type)
        {
        case M::TYPE_CSTRING:
        {
            const char* x = *reinterpret_cast<const char* const*>(a);
            const char* y = *reinterpret_cast<const char* const*>(b);
            // A null string is replaced by a marker, so it can be compared without reading through
            // null and still differs from an empty string.
            EXPECT_EQ(std::string(x != nullptr ? x : "<null>"), std::string(y != nullptr ? y : "<null>"))
                << path;
            break;
        }
        case M::TYPE_POINTER:
            objects(*reinterpret_cast<const void* const*>(a), m.getClass(),
                    *reinterpret_cast<const void* const*>(b), n.getClass(), path);
            break;
        case M::TYPE_VARIANT:
        {
            const tqVariant& x = *reinterpret_cast<const tqVariant*>(a);
            const tqVariant& y = *reinterpret_cast<const tqVariant*>(b);
            // A variant carries its class with it, so the presence of a class is compared first;
            // objects() then compares the class names and the contents.
            EXPECT_EQ(x.m_class == nullptr, y.m_class == nullptr) << path;
            objects(x.m_object, x.m_class, y.m_object, y.m_class, path);
            break;
        }
        case M::TYPE_STRUCT:
            objects(a, m.getClass(), b, n.getClass(), path);
            break;
        case M::TYPE_SIMPLEARRAY:
        case M::TYPE_ARRAY:
        {
            // The two array kinds keep their data pointer and size in different structures, so
            // each is read through its own type. From here on both are handled alike.
            const void* xd = type == M::TYPE_ARRAY
                                 ? reinterpret_cast<const tqArrayBase*>(a)->m_data
                                 : reinterpret_cast<const tqMemberAccess::SimpleArray*>(a)->m_data;
            const void* yd = type == M::TYPE_ARRAY
                                 ? reinterpret_cast<const tqArrayBase*>(b)->m_data
                                 : reinterpret_cast<const tqMemberAccess::SimpleArray*>(b)->m_data;
            const int xs = type == M::TYPE_ARRAY
                               ? reinterpret_cast<const tqArrayBase*>(a)->m_size
                               : reinterpret_cast<const tqMemberAccess::SimpleArray*>(a)->m_size;
            const int ys = type == M::TYPE_ARRAY
                               ? reinterpret_cast<const tqArrayBase*>(b)->m_size
                               : reinterpret_cast<const tqMemberAccess::SimpleArray*>(b)->m_size;
            // The sizes must match before the loop, because the loop runs to the first side's size
            // and indexes both sides with it.
            ASSERT_EQ(xs, ys) << path;
            // Each side steps by its own element size, as the two classes may describe elements of
            // different sizes.
            const int xStride = m.getArrayMemberSize();
            const int yStride = n.getArrayMemberSize();
            for (int i = 0; i < xs; ++i)
            {
                // The element keeps the array's member descriptions but takes the subtype, so an
                // array of pointers ends up in the pointer case and an array of floats in the
                // default case. The index is added to the path for the failure message.
                value(static_cast<const char*>(xd) + i * xStride, m, m.getSubType(),
                      static_cast<const char*>(yd) + i * yStride, n, path + "[" + std::to_string(i) + "]");
            }
            break;
        }
        case M::TYPE_HOMOGENEOUSARRAY:
            EXPECT_EQ(reinterpret_cast<const tqHomogeneousArray*>(a)->m_size,
                      reinterpret_cast<const tqHomogeneousArray*>(b)->m_size)
                << path;
            break;
        case M::TYPE_ZERO:
            break;
        default:
        {
            // Plain values are compared bit by bit over the size listed for their type. For floats
            // this is stricter than ==, since 0.0 and -0.0 differ. Types listed without a size are
            // passed over.
            const int size = M::getTypeProperties(type).m_size;
            if (size > 0)
            {
                EXPECT_EQ(std::memcmp(a, b, std::size_t(size)), 0) << path;
            }
            break;
        }
        }
    }

    std::set<std::pair<const void*, const void*>> m_seen;
};

// The object written as an XML packfile of that release and read back; null when either fails.
tqXmlPackfileReader* writeAndRead(const void* object, const tqClass& klass, const char* release)
{
    // Both the writer and the reader are made with new and released through removeReference. On
    // success the reader's reference passes to the caller, who has to release it.
    tqXmlPackfileWriter* writer = new tqXmlPackfileWriter();
    writer->setContents(object, klass);
    tqArray<char> bytes;
    // The writer fills this function's own array, which must stay in place until the reader has
    // loaded from it.
    tqArrayStreamWriter out(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
    tqPackfileWriter::Options options;
    // The release name is stamped into the file and is what the reader later reports as its
    // contents version. It has to be the release whose classes describe the object.
    options.m_contentsVersion = release;
    const tqResult saved = writer->save(&out, options);
    // Released before the result is looked at, so the success path and the failure path need no
    // separate clean-up.
    writer->removeReference();
    tqXmlPackfileReader* reader = new tqXmlPackfileReader();
    // The stream refers to the bytes in place. Array and stream both end with this function while
    // the reader lives on, so a load must leave nothing in the reader that points into them.
    tqMemoryStreamReader stream(bytes.begin(), bytes.getSize(), tqMemoryStreamReader::MEMORY_REFERENCE);
    // After a failed save the load is not attempted, since || stops at the first true condition.
    if (saved != TQ_SUCCESS || reader->loadEntireFile(&stream) != TQ_SUCCESS)
    {
        reader->removeReference();
        return nullptr;
    }
    return reader;
}

// The scene of the 3.0.0 file built in the current release's types, as this release would export it:
// the vertex format has become a description of a position and a normal of four floats each.
struct CurrentReleaseScene
{
    // The constructor ties the members together by their addresses. A copy would still point into
    // the original, so the scene has to be used where it was made and must live until writeAndRead
    // has saved it.
    CurrentReleaseScene()
    {
        m_indices.m_indexType = tqxIndexBuffer::INDEX_TYPE_TRI_LIST;
        m_indices.m_indices16 = m_indexData;
        m_indices.m_numIndices16 = 3;
        m_indices.m_length = 3;
        // The stride of 24 and the offsets 0 and 12 are the ones the old vertex format holds as
        // stride, positionOffset and normalOffset. Its colour offset of 255 and its zero texture
        // channels have no declaration here.
        m_description.m_stride = 24;
        m_description.m_decls.pushBack(
            {0, tqxVertexDescription::TQX_DT_FLOAT4, tqxVertexDescription::TQX_DU_POSITION});
        m_description.m_decls.pushBack(
            {12, tqxVertexDescription::TQX_DT_FLOAT4, tqxVertexDescription::TQX_DU_NORMAL});
        m_vertices.m_vertexDesc = &m_description;
        m_indexList[0] = &m_indices;
        m_section.m_vertexBuffer = &m_vertices;
        m_section.m_indexBuffers = m_indexList;
        m_section.m_numIndexBuffers = 1;
        m_sectionList[0] = &m_section;
        m_mesh.m_sections = m_sectionList;
        m_mesh.m_numSections = 1;

        m_light.m_type = tqxLight::SPOT_LIGHT;
        m_light.m_position.set(4, 5, 6, 1);
        m_light.m_direction.set(0, -1, 0, 0);
        m_light.m_color = 0xFFFF8000u;
        // The fractions in this scene, such as 0.5, 0.75, 0.25 and 2.5, are exact in binary, so
        // the checks can compare them with == after a trip through text.
        m_light.m_angle = 0.5f;
        m_camera.m_from.set(1, 2, 3, 0);
        m_camera.m_focus.set(0, 0.5f, 0, 0);
        m_camera.m_up.set(0, 1, 0, 0);
        m_camera.m_fov = 0.75f;
        m_camera.m_far = 1000.0f;
        m_camera.m_near = 0.25f;

        m_key.setIdentity();
        // The translation goes into the fourth column. The matrix is stored column by column, so
        // element (0, 3) is float 3 * 4 + 0 = 12, and the checks find 10, 20 and 30 at floats 12
        // to 14.
        m_key(0, 3) = 10;
        m_key(1, 3) = 20;
        m_key(2, 3) = 30;
        m_root.m_name = "Root";
        m_root.m_keyFrames = &m_key;
        m_root.m_numKeyFrames = 1;
        // Only the address of the list is stored here; its entries are filled in by the loop
        // below.
        m_root.m_children = m_childList;
        m_root.m_numChildren = 3;
        // This array, objects and the child list share one order, so index c stands for the same
        // child in all of them. The literals outlive the local array that lists them.
        const char* names[3] = {"Camera01", "Light01", "Mesh01"};
        const tqVariant objects[3] = {
            {&m_camera, &tqxCameraClass}, {&m_light, &tqxLightClass}, {&m_mesh, &tqxMeshClass}};
        for (int c = 0; c < 3; ++c)
        {
            m_children[c].m_name = names[c];
            m_children[c].m_object = objects[c];
            m_childList[c] = &m_children[c];
        }

        m_scene.m_modeller = "Handmade";
        m_scene.m_asset = "three.scene";
        m_scene.m_sceneLength = 2.5f;
        m_scene.m_rootNode = &m_root;
        // The list points at the very camera that the first child node holds. The light and the
        // mesh are shared in the same way, and expectTheScene checks that this sharing survives,
        // not just that the values are equal.
        m_cameraList[0] = &m_camera;
        m_scene.m_cameras = m_cameraList;
        m_scene.m_numCameras = 1;
        m_lightList[0] = &m_light;
        m_scene.m_lights = m_lightList;
        m_scene.m_numLights = 1;
        m_meshList[0] = &m_mesh;
        m_scene.m_meshes = m_meshList;
        m_scene.m_numMeshes = 1;
        m_entry = tqRootLevelContainer::NamedVariant("Scene Data", &m_scene, &tqxSceneClass);
        m_container = tqRootLevelContainer(&m_entry, 1);
    }

    tqUint16 m_indexData[3] = {0, 2, 1};
    // The empty braces give a plain type's members zero or their declared defaults. GraphCompare
    // also reads the members the constructor never sets, and leftover memory in them would show up
    // as false differences.
    tqxIndexBuffer m_indices{};
    tqxIndexBuffer* m_indexList[1];
    tqxVertexDescription m_description{};
    tqxVertexBuffer m_vertices{};
    tqxMeshSection m_section{};
    tqxMeshSection* m_sectionList[1];
    tqxMesh m_mesh{};
    tqxLight m_light{};
    tqxCamera m_camera{};
    tqMatrix4 m_key;
    tqxNode m_root{};
    tqxNode m_children[3]{};
    tqxNode* m_childList[3];
    tqxCamera* m_cameraList[1];
    tqxLight* m_lightList[1];
    tqxMesh* m_meshList[1];
    tqxScene m_scene;
    tqRootLevelContainer::NamedVariant m_entry;
    tqRootLevelContainer m_container;
};

// Google Test builds a new fixture for each test, so each starts with an unused reader. A test
// loads first and converts next, and the checks look their objects up again after each conversion,
// because the classes describing them change with the release.
class Release300SceneTest : public ::testing::Test
{
protected:
    Release300SceneTest()
        : m_versions(*tqSingleton<tqVersionRegistry>::s_instance), m_reader(new tqXmlPackfileReader())
    {
    }
    ~Release300SceneTest() override { m_reader->removeReference(); }

    tqResult load(const char* text)
    {
        // The stream refers to the text only during this call, which lets the tests pass the
        // c_str() of a temporary string. The length comes from strlen, so the text has to end with
        // a null and hold none before that.
        tqMemoryStreamReader stream(text, int(std::strlen(text)), tqMemoryStreamReader::MEMORY_REFERENCE);
        return m_reader->loadEntireFile(&stream);
    }

    // Starts from the version the reader reports and does not move it on. After a success the test
    // must call setContentsVersion itself, or the next conversion would start again from the old
    // release. updateToCurrentVersion needs no such call.
    tqResult bringTo(const char* release)
    {
        return tqVersionUtil::updateBetweenVersions(m_reader->getLoadedObjects(),
                                                    m_reader->getUpdateTracker(), m_versions,
                                                    m_reader->getContentsVersion(), release);
    }

    // The loaded object of that class (exactly one expected).
    tqVariant loaded(const char* className)
    {
        tqVariant found;
        int count = 0;
        for (const tqVariant& v : m_reader->getLoadedObjects())
        {
            if (v.m_class != nullptr && std::strcmp(v.m_class->getName(), className) == 0)
            {
                found = v;
                count++;
            }
        }
        EXPECT_EQ(count, 1) << className;
        return found;
    }

    // Writes the converted contents as a file of the release they are in, reads it back and compares the
    // two graphs member by member.
    void expectTheSameAfterAWriteAndARead(const char* release);

    // Every value of the scene, as written in the file; the members that the newer releases added hold
    // their defaults.
    void expectTheScene(const tqClassNameRegistry& release);

    // The converted scene read through the current release's C++ types, every value worked out by hand.
    void expectTheCurrentScene();

    // Declared first, so it is built before m_versions reads the registry singleton and is
    // destroyed after the destructor has released the reader. Moving it below the others would
    // change both orders.
    tqCompatTestSystem m_system;
    tqVersionRegistry& m_versions;
    tqXmlPackfileReader* m_reader;
};

void Release300SceneTest::expectTheScene(const tqClassNameRegistry& release)
{
    // The 13 are the container, the scene, four nodes (the root and three children), and one each
    // of camera, light, mesh, mesh section, vertex buffer, vertex format and index buffer.
    ASSERT_EQ(m_reader->getLoadedObjects().getSize(), 13);
    for (const tqVariant& v : m_reader->getLoadedObjects())
    {
        ASSERT_NE(v.m_class, nullptr);
        // The class pointers are compared, not the names, so an object still described by another
        // release's class of the same name is caught.
        EXPECT_EQ(v.m_class, release.getClassByName(v.m_class->getName())) << "the release's own class";
    }
    const tqVariant root = loaded("tqRootLevelContainer");
    const tqMemberAccess named = at(root, "namedVariants");
    ASSERT_EQ(named.asSimpleArray().m_size, 1);
    // The entries are structs stored in the array itself, so the data pointer is the address of
    // the first entry. element() would be wrong here, as it reads the array as pointers.
    const tqVariant entry(named.asSimpleArray().m_data, named.getClassMember().getStructClass());
    EXPECT_STREQ(at(entry, "name").asCstring(), "Scene Data");
    EXPECT_STREQ(at(entry, "className").asCstring(), "tqxScene");
    const tqVariant scene = loaded("tqxScene");
    EXPECT_EQ(at(entry, "variant").asVariant().m_object, scene.m_object);
    EXPECT_EQ(at(entry, "variant").asVariant().m_class, scene.m_class);

    EXPECT_STREQ(at(scene, "modeller").asCstring(), "Handmade");
    EXPECT_STREQ(at(scene, "asset").asCstring(), "three.scene");
    EXPECT_EQ(at(scene, "sceneLength").asReal(), 2.5f);
    // Twelve floats in three groups of four, with ones at 0, 5 and 10. The fourth float of each
    // group is checked too and has to be 0.
    EXPECT_EQ(floats(scene, "appliedTransform", 12), (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}))
        << "the default of the newer member";

    const tqVariant rootNode = pointee(scene, "rootNode");
    ASSERT_NE(rootNode.m_object, nullptr);
    EXPECT_STREQ(at(rootNode, "name").asCstring(), "Root");
    EXPECT_EQ(at(rootNode, "object").asVariant().m_object, nullptr);
    ASSERT_EQ(at(rootNode, "keyFrames").asSimpleArray().m_size, 1);
    const float* key = static_cast<const float*>(at(rootNode, "keyFrames").asSimpleArray().m_data);
    EXPECT_EQ(std::vector<float>(key, key + 16),
              (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}));
    EXPECT_EQ(at(rootNode, "selected").asBool(), 0);
    ASSERT_EQ(at(rootNode, "children").asSimpleArray().m_size, 3);

    const char* childNames[3] = {"Camera01", "Light01", "Mesh01"};
    const char* childClasses[3] = {"tqxCamera", "tqxLight", "tqxMesh"};
    const char* lists[3] = {"cameras", "lights", "meshes"};
    for (int c = 0; c < 3; ++c)
    {
        // Each child is followed along three routes, through its node, through the loaded objects
        // and through the scene's list, and all three must lead to one address.
        const tqVariant child = element(rootNode, "children", c);
        EXPECT_STREQ(at(child, "name").asCstring(), childNames[c]);
        EXPECT_EQ(at(child, "children").asSimpleArray().m_size, 0);
        const tqVariant& object = at(child, "object").asVariant();
        const tqVariant listed = loaded(childClasses[c]);
        EXPECT_EQ(object.m_object, listed.m_object) << childNames[c];
        EXPECT_EQ(object.m_class, listed.m_class) << childNames[c];
        EXPECT_EQ(element(scene, lists[c], 0).m_object, listed.m_object) << lists[c];
    }

    const tqVariant camera = loaded("tqxCamera");
    EXPECT_EQ(floats(camera, "from", 4), (std::vector<float>{1, 2, 3, 0}));
    EXPECT_EQ(floats(camera, "focus", 4), (std::vector<float>{0, 0.5f, 0, 0}));
    EXPECT_EQ(floats(camera, "up", 4), (std::vector<float>{0, 1, 0, 0}));
    EXPECT_EQ(at(camera, "fov").asReal(), 0.75f);
    EXPECT_EQ(at(camera, "far").asReal(), 1000.0f);
    EXPECT_EQ(at(camera, "near").asReal(), 0.25f);
    // This function runs for more than one release. The member is checked only where the camera
    // class has it, because at() would report its absence as a failure.
    if (release.getClassByName("tqxCamera")->getMemberByName("leftHanded") != nullptr)
    {
        EXPECT_EQ(at(camera, "leftHanded").asBool(), 0);
    }

    const tqVariant light = loaded("tqxLight");
    const tqMemberAccess type = at(light, "type");
    // Starting from -1 keeps a failed name lookup from passing as the expected 2.
    int typeValue = -1;
    ASSERT_NE(type.getClassMember().getEnumClass(), nullptr);
    EXPECT_EQ(type.getClassMember().getEnumClass()->getValueOfName("SPOT_LIGHT", &typeValue), TQ_SUCCESS);
    EXPECT_EQ(typeValue, 2);
    EXPECT_EQ(type.getClassMember().getEnumValue(type.getAddress()), 2);
    EXPECT_EQ(floats(light, "position", 4), (std::vector<float>{4, 5, 6, 1}));
    EXPECT_EQ(floats(light, "direction", 4), (std::vector<float>{0, -1, 0, 0}));
    EXPECT_EQ(at(light, "color").asUint32(), 0xFFFF8000u);
    EXPECT_EQ(at(light, "angle").asReal(), 0.5f);

    const tqVariant section = element(loaded("tqxMesh"), "sections", 0);
    EXPECT_EQ(section.m_object, loaded("tqxMeshSection").m_object);
    EXPECT_EQ(pointee(section, "material").m_object, nullptr);
    const tqVariant vertexBuffer = pointee(section, "vertexBuffer");
    EXPECT_EQ(vertexBuffer.m_object, loaded("tqxVertexBuffer").m_object);
    // Releases after LAST_FORMAT_RELEASE have a description in place of this member, so this
    // function cannot check them; expectTheCurrentScene covers the current one.
    const tqVariant format = pointee(vertexBuffer, "format");
    EXPECT_EQ(format.m_object, loaded("tqxVertexFormat").m_object);
    EXPECT_EQ(at(format, "stride").asUint8(), 24);
    EXPECT_EQ(at(format, "positionOffset").asUint8(), 0);
    EXPECT_EQ(at(format, "normalOffset").asUint8(), 12);
    EXPECT_EQ(at(format, "colorOffset").asUint8(), 255);
    EXPECT_EQ(at(format, "numTextureChannels").asUint8(), 0);

    const tqVariant indices = element(section, "indexBuffers", 0);
    EXPECT_EQ(indices.m_object, loaded("tqxIndexBuffer").m_object);
    EXPECT_EQ(at(indices, "indexType").getClassMember().getEnumValue(at(indices, "indexType").getAddress()),
              1)
        << "INDEX_TYPE_TRI_LIST";
    const tqMemberAccess::SimpleArray i16 = at(indices, "indices16").asSimpleArray();
    ASSERT_EQ(i16.m_size, 3);
    const tqUint16* i16Data = static_cast<const tqUint16*>(i16.m_data);
    EXPECT_EQ(std::vector<tqUint16>(i16Data, i16Data + 3), (std::vector<tqUint16>{0, 2, 1}));
    EXPECT_EQ(at(indices, "indices32").asSimpleArray().m_size, 0);
    EXPECT_EQ(at(indices, "length").asUint32(), 3u);
}

void Release300SceneTest::expectTheSameAfterAWriteAndARead(const char* release)
{
    const tqVariant root = loaded("tqRootLevelContainer");
    // Has to hold before the next line, which dereferences the class.
    ASSERT_NE(root.m_object, nullptr);
    tqXmlPackfileReader* again = writeAndRead(root.m_object, *root.m_class, release);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->getContentsVersion(), release);
    const tqVariant top = again->getTopLevelObject();
    GraphCompare compare;
    compare.objects(root.m_object, root.m_class, top.m_object, top.m_class, "root");
    // A comparison that stopped early could find no difference, so the number of pairs is checked
    // as well. It is a lower bound because structs held inside objects are counted as pairs too.
    EXPECT_GE(compare.pairs(), 13u) << "every object of the scene, and the named entry";
    again->removeReference();
}

void Release300SceneTest::expectTheCurrentScene()
{
    // Ten classes serve the 13 objects, since four of those are nodes. The search below compares
    // addresses, so an object described by an older release's class is not accepted.
    const tqClass* const classes[] = {&tqRootLevelContainerClass,
                                      &tqxSceneClass,
                                      &tqxNodeClass,
                                      &tqxCameraClass,
                                      &tqxLightClass,
                                      &tqxMeshClass,
                                      &tqxMeshSectionClass,
                                      &tqxVertexBufferClass,
                                      &tqxIndexBufferClass,
                                      &tqxVertexDescriptionClass};
    ASSERT_EQ(m_reader->getLoadedObjects().getSize(), 13) << "the vertex format became a description";
    for (const tqVariant& v : m_reader->getLoadedObjects())
    {
        ASSERT_NE(v.m_class, nullptr);
        EXPECT_NE(std::find(std::begin(classes), std::end(classes), v.m_class), std::end(classes))
            << v.m_class->getName() << ": the current release's own descriptor";
    }
    // From here on the objects are read through the compiled C++ layouts. That is valid only once
    // the conversion has brought them into the current release's classes.
    const tqRootLevelContainer& container =
        *static_cast<const tqRootLevelContainer*>(loaded("tqRootLevelContainer").m_object);
    ASSERT_EQ(container.m_numNamedVariants, 1);
    const tqRootLevelContainer::NamedVariant& entry = container.m_namedVariants[0];
    EXPECT_STREQ(entry.m_name, "Scene Data");
    EXPECT_STREQ(entry.m_className, "tqxScene");
    EXPECT_EQ(entry.m_variant.m_class, &tqxSceneClass);
    ASSERT_EQ(entry.m_variant.m_object, loaded("tqxScene").m_object);

    const tqxScene& scene = *static_cast<const tqxScene*>(entry.m_variant.m_object);
    EXPECT_STREQ(scene.m_modeller, "Handmade");
    EXPECT_STREQ(scene.m_asset, "three.scene");
    EXPECT_EQ(scene.m_sceneLength, 2.5f);
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_EQ(scene.m_appliedTransform(r, c), r == c ? 1.0f : 0.0f) << "the identity, " << r << c;
        }
    }
    // The counts are added so that one check covers them all. As counts are not negative, the sum
    // is 0 only when each of them is.
    EXPECT_EQ(scene.m_numSelectionSets + scene.m_numMaterials + scene.m_numInplaceTextures +
                  scene.m_numExternalTextures + scene.m_numSkinBindings,
              0);
    // These counts are asserted because the first entry of each list is read below without a
    // further check.
    ASSERT_EQ(scene.m_numCameras, 1);
    ASSERT_EQ(scene.m_numLights, 1);
    ASSERT_EQ(scene.m_numMeshes, 1);

    const tqxNode& root = *scene.m_rootNode;
    EXPECT_STREQ(root.m_name, "Root");
    EXPECT_EQ(root.m_object.m_object, nullptr);
    EXPECT_EQ(root.m_userProperties, nullptr);
    ASSERT_EQ(root.m_numKeyFrames, 1);
    const float* key = &root.m_keyFrames[0](0, 0);
    EXPECT_EQ(std::vector<float>(key, key + 16),
              (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}));
    ASSERT_EQ(root.m_numChildren, 3);
    const char* names[3] = {"Camera01", "Light01", "Mesh01"};
    const void* objects[3] = {scene.m_cameras[0], scene.m_lights[0], scene.m_meshes[0]};
    const tqClass* objectClasses[3] = {&tqxCameraClass, &tqxLightClass, &tqxMeshClass};
    for (int c = 0; c < 3; ++c)
    {
        const tqxNode& child = *root.m_children[c];
        EXPECT_STREQ(child.m_name, names[c]);
        EXPECT_EQ(child.m_numChildren + child.m_numKeyFrames + child.m_numAnnotations, 0);
        EXPECT_EQ(child.m_object.m_object, objects[c]) << names[c];
        EXPECT_EQ(child.m_object.m_class, objectClasses[c]) << names[c];
        EXPECT_FALSE(child.m_selected);
    }

    const tqxCamera& camera = *scene.m_cameras[0];
    EXPECT_EQ(std::vector<float>(&camera.m_from(0), &camera.m_from(0) + 4), (std::vector<float>{1, 2, 3, 0}));
    EXPECT_EQ(std::vector<float>(&camera.m_focus(0), &camera.m_focus(0) + 4),
              (std::vector<float>{0, 0.5f, 0, 0}));
    EXPECT_EQ(std::vector<float>(&camera.m_up(0), &camera.m_up(0) + 4), (std::vector<float>{0, 1, 0, 0}));
    EXPECT_EQ(camera.m_fov, 0.75f);
    EXPECT_EQ(camera.m_far, 1000.0f);
    EXPECT_EQ(camera.m_near, 0.25f);
    EXPECT_FALSE(camera.m_leftHanded);

    const tqxLight& light = *scene.m_lights[0];
    EXPECT_EQ(light.m_type, 2) << "SPOT_LIGHT";
    EXPECT_EQ(std::vector<float>(&light.m_position(0), &light.m_position(0) + 4),
              (std::vector<float>{4, 5, 6, 1}));
    EXPECT_EQ(std::vector<float>(&light.m_direction(0), &light.m_direction(0) + 4),
              (std::vector<float>{0, -1, 0, 0}));
    EXPECT_EQ(light.m_color, 0xFFFF8000u);
    EXPECT_EQ(light.m_angle, 0.5f);

    const tqxMesh& mesh = *scene.m_meshes[0];
    ASSERT_EQ(mesh.m_numSections, 1);
    EXPECT_EQ(mesh.m_numUserChannelInfos, 0);
    const tqxMeshSection& section = *mesh.m_sections[0];
    EXPECT_EQ(section.m_material, nullptr);
    EXPECT_EQ(section.m_numUserChannels, 0);
    const tqxVertexBuffer& vertices = *section.m_vertexBuffer;
    EXPECT_EQ(vertices.m_numVertexData, 0);
    ASSERT_NE(vertices.m_vertexDesc, nullptr);
    EXPECT_EQ(vertices.m_vertexDesc, loaded("tqxVertexDescription").m_object);
    EXPECT_EQ(vertices.m_vertexDesc->m_stride, 24u);
    const tqArray<tqxVertexDescriptionElementDecl>& decls = vertices.m_vertexDesc->m_decls;
    ASSERT_EQ(decls.getSize(), 2) << "a position and a normal, no colour and no texture channel";
    // Each row is byte offset, type and usage. Plain numbers are used where CurrentReleaseScene
    // uses the enumerators, so renumbering an enumerator would fail here.
    const tqUint32 expected[2][3] = {{0, 7, 1}, {12, 7, 4}}; // FLOAT4 POSITION, FLOAT4 NORMAL
    for (int d = 0; d < 2; ++d)
    {
        EXPECT_EQ(decls[d].m_byteOffset, expected[d][0]) << d;
        EXPECT_EQ(decls[d].m_type, expected[d][1]) << d;
        EXPECT_EQ(decls[d].m_usage, expected[d][2]) << d;
    }
    ASSERT_EQ(section.m_numIndexBuffers, 1);
    const tqxIndexBuffer& indices = *section.m_indexBuffers[0];
    EXPECT_EQ(indices.m_indexType, 1) << "INDEX_TYPE_TRI_LIST";
    ASSERT_EQ(indices.m_numIndices16, 3);
    EXPECT_EQ(std::vector<tqUint16>(indices.m_indices16, indices.m_indices16 + 3),
              (std::vector<tqUint16>{0, 2, 1}));
    EXPECT_EQ(indices.m_numIndices32, 0);
    EXPECT_EQ(indices.m_vertexBaseOffset, 0u);
    EXPECT_EQ(indices.m_length, 3u);
}

} // namespace

TEST_F(Release300SceneTest, TheFileIsReadAsRelease300)
{
    ASSERT_EQ(load(tqRelease300Scene::fileText().c_str()), TQ_SUCCESS);
    EXPECT_STREQ(m_reader->getContentsVersion(), "Tarqo-3.0.0");
    EXPECT_EQ(m_reader->getLoadedObjects().getSize(), 13);
    const tqVariant scene = loaded("tqxScene");
    EXPECT_EQ(scene.m_class, m_versions.getClassNameRegistry("Tarqo-3.0.0")->getClassByName("tqxScene"));
}

// Steps 0 to 6, then on to the last release with a vertex format, checked in each release's classes.
TEST_F(Release300SceneTest, TheSceneReachesEachDescribedReleaseWithItsValues)
{
    ASSERT_EQ(load(tqRelease300Scene::fileText().c_str()), TQ_SUCCESS);
    // The order matters: the second conversion starts from the release the first one reached, so
    // the steps between the two are run on objects that have already been checked.
    for (const char* release : {"Tarqo-4.0.0-b1", LAST_FORMAT_RELEASE})
    {
        ASSERT_EQ(bringTo(release), TQ_SUCCESS) << release;
        m_reader->setContentsVersion(release);
        const tqClassNameRegistry* registry = m_versions.getClassNameRegistry(release);
        ASSERT_NE(registry, nullptr);
        expectTheScene(*registry);
        expectTheSameAfterAWriteAndARead(release);
        // An ASSERT inside a helper leaves only that helper. Without this test the loop would go
        // on to convert a scene already found wrong.
        if (HasFatalFailure())
        {
            return;
        }
    }
}

// Through all 33 steps to the current release, then written as a current-release file and read back.
TEST_F(Release300SceneTest, TheSceneReachesTheCurrentReleaseThroughAllSteps)
{
    // Must come before the conversion. Without these types the current registry has no class for
    // the scene's objects and the update fails, as the test with the single light shows.
    ASSERT_TRUE(tqAddSceneReadingTypes());
    const char* current = tqVersionUtil::getCurrentVersion();
    tqArray<const R::VersionStep*> path;
    ASSERT_EQ(m_versions.getVersionPath("Tarqo-3.0.0", current, path), TQ_SUCCESS);
    // The number of steps is fixed by hand, so a step added to the path means changing it here.
    EXPECT_EQ(path.getSize(), 33);

    ASSERT_EQ(load(tqRelease300Scene::fileText().c_str()), TQ_SUCCESS);
    ASSERT_EQ(tqVersionUtil::updateToCurrentVersion(*m_reader, m_versions), TQ_SUCCESS);
    EXPECT_STREQ(m_reader->getContentsVersion(), current);
    expectTheCurrentScene();
    expectTheSameAfterAWriteAndARead(current);
    if (HasFatalFailure())
    {
        return;
    }

    // The same scene made in this release and read back from its file agrees member by member.
    CurrentReleaseScene made;
    tqXmlPackfileReader* written = writeAndRead(&made.m_container, tqRootLevelContainerClass, current);
    ASSERT_NE(written, nullptr);
    const tqVariant top = written->getTopLevelObject();
    // Checked by address: the file read back is described by the compiled class itself, as the
    // converted container is.
    EXPECT_EQ(top.m_class, &tqRootLevelContainerClass);
    const tqVariant root = loaded("tqRootLevelContainer");
    // A new comparison starts with no pairs seen, so the count below belongs to this walk alone.
    GraphCompare compare;
    compare.objects(root.m_object, root.m_class, top.m_object, top.m_class, "root");
    EXPECT_GE(compare.pairs(), 13u);
    written->removeReference();
}

// The viewer adds no scene types, so the light of this file has no class in its current release: the
// conversion stops at the step into it with a failure, the contents version as the file gave it, and the
// reader releases everything it holds.
TEST_F(Release300SceneTest, AFileWithAClassTheViewerDoesNotAddFailsCleanly)
{
    const tqClassNameRegistry* currentClasses =
        m_versions.getClassNameRegistry(tqVersionUtil::getCurrentVersion());
    ASSERT_NE(currentClasses, nullptr);
    // This also guards against scene types left registered by another test. With them present, the
    // conversion below would no longer be testing a missing class.
    ASSERT_EQ(currentClasses->getClassByName("tqxLight"), nullptr) << "the premise of this file";
    ASSERT_EQ(load(tqRelease300Scene::packfile("light-in-container-3.0.0.tqx").c_str()), TQ_SUCCESS);
    EXPECT_EQ(m_reader->getLoadedObjects().getSize(), 2);
    EXPECT_EQ(tqVersionUtil::updateToCurrentVersion(*m_reader, m_versions), TQ_FAILURE);
    EXPECT_STREQ(m_reader->getContentsVersion(), "Tarqo-3.0.0");
}

// A sphere shape has no class in the current release whatever a program adds: even with the container
// known, the conversion fails at the first step that cannot carry it, and leaves the contents version.
TEST_F(Release300SceneTest, AFileWithAClassTheCurrentReleaseLacksFailsCleanly)
{
    ASSERT_TRUE(tqAddSceneReadingTypes());
    ASSERT_EQ(load(tqRelease300Scene::packfile("sphere-in-container-3.0.0.tqx").c_str()), TQ_SUCCESS);
    ASSERT_EQ(m_reader->getLoadedObjects().getSize(), 2);
    EXPECT_EQ(tqVersionUtil::updateToCurrentVersion(*m_reader, m_versions), TQ_FAILURE);
    EXPECT_STREQ(m_reader->getContentsVersion(), "Tarqo-3.0.0");

    // The releases up to 5.5.0-r1 describe the shape; from 6.0.0-b1 on they know it by name only.
    m_reader->removeReference();
    // The failed update worked on the first reader's own objects, so the second half loads the
    // file afresh. The new reader goes into m_reader, where the destructor releases it.
    m_reader = new tqXmlPackfileReader();
    ASSERT_EQ(load(tqRelease300Scene::packfile("sphere-in-container-3.0.0.tqx").c_str()), TQ_SUCCESS);
    ASSERT_EQ(bringTo("Tarqo-5.5.0-r1"), TQ_SUCCESS);
    EXPECT_STREQ(loaded("tqpSphereShape").m_class->getName(), "tqpSphereShape");
    // Moves the starting point to 5.5.0-r1. The next update therefore runs only the later steps,
    // and its failure must leave this version in place, not the one from the file.
    m_reader->setContentsVersion("Tarqo-5.5.0-r1");
    EXPECT_EQ(tqVersionUtil::updateToCurrentVersion(*m_reader, m_versions), TQ_FAILURE);
    EXPECT_STREQ(m_reader->getContentsVersion(), "Tarqo-5.5.0-r1");
}
