// An XML packfile as release 3.0.0 saved it, written out by hand: a root-level container naming a
// scene, the scene's root node and a camera, with the member names that release gave them. The file
// names no contents version, so its class version 1 alone makes it a 3.0.0 file, and it is read
// against that release's table, found through the version registry.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Support/tqCompatTestSystem.h"

namespace
{
// Four named objects, each placed before the ones that refer to it: the camera #0004, the node
// #0003, the scene #0002 and the container #0001, which the header names as top-level object. The
// camera is referred to twice, by the node's variant and by the scene's camera array. The named
// variant is written inline without a name of its own. The scene has no "lights" entry, which the
// test relies on, so adding one here changes what is expected below.
const char* const FILE_300 = "<?xml version=\"1.0\" encoding=\"ascii\"?>\n"
                             "<tqpackfile classversion=\"1\" toplevelobject=\"#0001\">\n"
                             "\t<tqsection name=\"__data__\">\n"
                             "\t\t<tqobject name=\"#0004\" class=\"tqxCamera\">\n"
                             "\t\t\t<tqparam name=\"from\">(1.000000 2.000000 3.000000 0.000000)</tqparam>\n"
                             "\t\t\t<tqparam name=\"focus\">(0.000000 0.500000 0.000000 0.000000)</tqparam>\n"
                             "\t\t\t<tqparam name=\"up\">(0.000000 1.000000 0.000000 0.000000)</tqparam>\n"
                             "\t\t\t<tqparam name=\"fov\">0.785398</tqparam>\n"
                             "\t\t\t<tqparam name=\"far\">1000.000000</tqparam>\n"
                             "\t\t\t<tqparam name=\"near\">0.250000</tqparam>\n"
                             "\t\t</tqobject>\n"
                             "\t\t<tqobject name=\"#0003\" class=\"tqxNode\">\n"
                             "\t\t\t<tqparam name=\"name\">Camera01</tqparam>\n"
                             "\t\t\t<tqparam name=\"object\">(#0004 null)</tqparam>\n"
                             "\t\t\t<tqparam name=\"keys\" numelements=\"0\"></tqparam>\n"
                             "\t\t\t<tqparam name=\"children\" numelements=\"0\"></tqparam>\n"
                             "\t\t\t<tqparam name=\"annotations\" numelements=\"0\"></tqparam>\n"
                             "\t\t\t<tqparam name=\"selected\">true</tqparam>\n"
                             "\t\t</tqobject>\n"
                             "\t\t<tqobject name=\"#0002\" class=\"tqxScene\">\n"
                             "\t\t\t<tqparam name=\"modeller\">Handmade</tqparam>\n"
                             "\t\t\t<tqparam name=\"asset\">camera.scene</tqparam>\n"
                             "\t\t\t<tqparam name=\"sceneLength\">2.500000</tqparam>\n"
                             "\t\t\t<tqparam name=\"rootNode\">#0003</tqparam>\n"
                             "\t\t\t<tqparam name=\"cameras\" numelements=\"1\">#0004</tqparam>\n"
                             "\t\t</tqobject>\n"
                             "\t\t<tqobject name=\"#0001\" class=\"tqRootLevelContainer\">\n"
                             "\t\t\t<tqparam name=\"namedVariants\" numelements=\"1\">\n"
                             "\t\t\t\t<tqobject>\n"
                             "\t\t\t\t\t<tqparam name=\"name\">Scene Data</tqparam>\n"
                             "\t\t\t\t\t<tqparam name=\"variant\">(#0002 null)</tqparam>\n"
                             "\t\t\t\t</tqobject>\n"
                             "\t\t\t</tqparam>\n"
                             "\t\t</tqobject>\n"
                             "\t</tqsection>\n"
                             "</tqpackfile>\n";

// Values read at the offsets the release's prepared descriptors give.
template <typename T> T at(const void* object, const tqClass& klass, const char* member)
{
    // The offset comes from the descriptor, but the number of bytes comes from T, and nothing
    // compares the two. T must therefore have the size and layout of the stored member:
    // tqSimpleArray for an array, const char* for a string, tqBool for a flag.
    const tqClassMember* m = klass.getMemberByName(member);
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot be used in
    // a function that returns T.
    EXPECT_NE(m, nullptr) << klass.getName() << "::" << member;
    // Value-initialised, so a member that is not found yields zero or null instead of an
    // indeterminate value, and the caller's own check then fails as well.
    T value{};
    if (m != nullptr)
    {
        // Copying bytes avoids forming a T reference into memory that is described only by the
        // release's table, not by a C++ type.
        std::memcpy(static_cast<void*>(&value), static_cast<const char*>(object) + m->getOffset(),
                    sizeof(value));
    }
    return value;
}

// Receives the four floats that the file writes in parentheses; used only as a T for at.
struct Vector4
{
    float m_v[4];
};
} // namespace

TEST(OlderReleasePackfileTest, AFileOfRelease300IsReadThroughItsOwnTable)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    tqXmlPackfileReader* reader = new tqXmlPackfileReader();
    // The length leaves out the terminating zero, so the reader sees only the XML text. The text
    // is a constant and outlives the stream.
    tqMemoryStreamReader stream(FILE_300, int(std::strlen(FILE_300)), tqMemoryStreamReader::MEMORY_REFERENCE);
    ASSERT_EQ(reader->loadEntireFile(&stream), TQ_SUCCESS);
    EXPECT_STREQ(reader->getContentsVersion(), "Tarqo-3.0.0");
    // The four named objects; the inline named variant is part of the container and is not
    // counted.
    EXPECT_EQ(reader->getLoadedObjects().getSize(), 4);

    const tqStaticClassNameRegistry& release = tqTarqo300Classes::ClassNameRegistry;
    const tqClass* rootClass = release.getClassByName("tqRootLevelContainer");
    const tqClass* variantClass = release.getClassByName("tqRootLevelContainerNamedVariant");
    const tqClass* sceneClass = release.getClassByName("tqxScene");
    const tqClass* nodeClass = release.getClassByName("tqxNode");
    const tqClass* cameraClass = release.getClassByName("tqxCamera");
    // The descriptors are dereferenced from here on, so all five must exist.
    ASSERT_TRUE(rootClass && variantClass && sceneClass && nodeClass && cameraClass);

    const tqVariant top = reader->getTopLevelObject();
    ASSERT_NE(top.getObject(), nullptr);
    ASSERT_NE(top.getClass(), nullptr);
    EXPECT_STREQ(top.getClass()->getName(), "tqRootLevelContainer");
    // The name is the same in other releases, so the signature is what shows which description the
    // reader used.
    EXPECT_EQ(top.getClass()->getSignature(), 0x12A4E063u) << "the 3.0.0 description";

    const tqSimpleArray named = at<tqSimpleArray>(top.getObject(), *rootClass, "namedVariants");
    ASSERT_EQ(named.m_size, 1);
    ASSERT_NE(named.m_data, nullptr);
    // The array stores its elements in place, so m_data is the address of the first named variant
    // and its members are read straight from there.
    EXPECT_STREQ(at<const char*>(named.m_data, *variantClass, "name"), "Scene Data");
    const tqVariant sceneVariant = at<tqVariant>(named.m_data, *variantClass, "variant");
    const void* scene = sceneVariant.getObject();
    ASSERT_NE(scene, nullptr);
    // The file writes this variant as (#0002 null), yet the loaded variant must carry the class of
    // the object it points to.
    ASSERT_NE(sceneVariant.getClass(), nullptr);
    EXPECT_STREQ(sceneVariant.getClass()->getName(), "tqxScene");

    EXPECT_STREQ(at<const char*>(scene, *sceneClass, "modeller"), "Handmade");
    EXPECT_STREQ(at<const char*>(scene, *sceneClass, "asset"), "camera.scene");
    EXPECT_EQ(at<float>(scene, *sceneClass, "sceneLength"), 2.5f);
    const void* node = at<const void*>(scene, *sceneClass, "rootNode");
    ASSERT_NE(node, nullptr);
    const tqSimpleArray cameras = at<tqSimpleArray>(scene, *sceneClass, "cameras");
    ASSERT_EQ(cameras.m_size, 1);
    // Unlike the named variants, this array holds pointers, so its first element is dereferenced
    // once to reach the camera.
    const void* camera = *static_cast<void* const*>(cameras.m_data);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(at<tqSimpleArray>(scene, *sceneClass, "lights").m_size, 0) << "not in the file";

    EXPECT_STREQ(at<const char*>(node, *nodeClass, "name"), "Camera01");
    // Both references to #0004 must resolve to one object at one address, not to two copies with
    // equal values.
    EXPECT_EQ(at<tqVariant>(node, *nodeClass, "object").getObject(), camera) << "the node holds the camera";
    EXPECT_EQ(at<tqBool>(node, *nodeClass, "selected"), 1);
    EXPECT_EQ(at<tqSimpleArray>(node, *nodeClass, "children").m_size, 0);

    const Vector4 from = at<Vector4>(camera, *cameraClass, "from");
    EXPECT_EQ(from.m_v[0], 1.0f);
    EXPECT_EQ(from.m_v[1], 2.0f);
    EXPECT_EQ(from.m_v[2], 3.0f);
    EXPECT_EQ(at<Vector4>(camera, *cameraClass, "focus").m_v[1], 0.5f);
    EXPECT_EQ(at<Vector4>(camera, *cameraClass, "up").m_v[1], 1.0f);
    // Exact comparison works because the decimal text and the literal should round to the same
    // float; the other values, such as 0.25 and 1000, are exactly representable.
    EXPECT_EQ(at<float>(camera, *cameraClass, "fov"), 0.785398f);
    EXPECT_EQ(at<float>(camera, *cameraClass, "far"), 1000.0f);
    EXPECT_EQ(at<float>(camera, *cameraClass, "near"), 0.25f);
    // The test takes no reference to the packfile data, so the pointers into the loaded objects
    // are used only before the reader is released.
    reader->removeReference();
}
