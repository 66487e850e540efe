// A small XML packfile written by hand as release 5.5.0-r1 wrote them (a root-level container naming a
// scene and a mesh) loads through the class table of that release, and its values land at the offsets
// that the table's preparation gave.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Compat/tqTarqoAllClasses.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"
#include "Support/tqCompatTestSystem.h"

namespace
{
// Six objects are named, #0001 to #0006; the two entries of namedVariants are written inline
// without a name. #0003 is referred to by a variant and by the scene's meshes, #0006 by the scene
// and by the mesh section, so sharing can be checked. Members left out here, such as cameras, are
// expected to come out empty. The numbers in expectValues follow this text, and the refusal test
// replaces the first occurrence of tqxIndexBuffer, which has to stay the class name of #0005.
const char* const FILE_TEXT = R"(<?xml version="1.0" encoding="ascii"?>
<tqpackfile classversion="5" contentsversion="Tarqo-5.5.0-r1" toplevelobject="#0001">
	<tqsection name="__data__">
		<tqobject name="#0001" class="tqRootLevelContainer">
			<tqparam name="namedVariants" numelements="2">
				<tqobject>
					<tqparam name="name">Scene Data</tqparam>
					<tqparam name="className">tqxScene</tqparam>
					<tqparam name="variant">(#0002 null)</tqparam>
				</tqobject>
				<tqobject>
					<tqparam name="name">Box</tqparam>
					<tqparam name="className">tqxMesh</tqparam>
					<tqparam name="variant">(#0003 null)</tqparam>
				</tqobject>
			</tqparam>
		</tqobject>
		<tqobject name="#0002" class="tqxScene">
			<tqparam name="modeller">Hand</tqparam>
			<tqparam name="asset">box.max</tqparam>
			<tqparam name="sceneLength">2.5</tqparam>
			<tqparam name="rootNode">null</tqparam>
			<tqparam name="meshes" numelements="1">#0003</tqparam>
			<tqparam name="materials" numelements="1">#0006</tqparam>
			<tqparam name="appliedTransform">(2 0 0)(0 3 0)(0 0 4)</tqparam>
		</tqobject>
		<tqobject name="#0003" class="tqxMesh">
			<tqparam name="sections" numelements="1">#0004</tqparam>
			<tqparam name="userChannelInfos" numelements="0"></tqparam>
		</tqobject>
		<tqobject name="#0004" class="tqxMeshSection">
			<tqparam name="vertexBuffer">null</tqparam>
			<tqparam name="indexBuffers" numelements="1">#0005</tqparam>
			<tqparam name="material">#0006</tqparam>
		</tqobject>
		<tqobject name="#0005" class="tqxIndexBuffer">
			<tqparam name="indexType">INDEX_TYPE_TRI_STRIP</tqparam>
			<tqparam name="indices16" numelements="4">0 1 2 65535</tqparam>
			<tqparam name="vertexBaseOffset">7</tqparam>
			<tqparam name="length">4</tqparam>
		</tqobject>
		<tqobject name="#0006" class="tqxMaterial">
			<tqparam name="name">Steel</tqparam>
			<tqparam name="diffuseColor">(0.5 0.25 1 1)</tqparam>
		</tqobject>
	</tqsection>
</tqpackfile>
)";

// A member of an object laid out by a prepared descriptor.
template <class T> const T& field(const void* object, const tqClass& klass, const char* name)
{
    // gtest's ASSERT macros return without a value, so a function with a result has to use EXPECT.
    // A missing member is recorded as a failure and the read goes on at offset 0. The object must
    // not be null, and T has to match the member's stored type, since nothing here checks it.
    const tqClassMember* m = klass.getMemberByName(name);
    EXPECT_NE(m, nullptr) << klass.getName() << "::" << name;
    return *reinterpret_cast<const T*>(static_cast<const char*>(object) +
                                       (m != nullptr ? m->getOffset() : 0));
}

// View of the start of an array member in a loaded object: data pointer, then element count. The
// elements may be structs lying side by side (namedVariants) or pointers to objects (meshes,
// sections), and the caller has to pick the cast that fits.
struct SimpleArray
{
    const void* m_data;
    tqInt32 m_size;
};

class ReleaseTable550r1XmlLoadTest : public ::testing::Test
{
protected:
    // The loaded objects are read after load has returned, so the reader is held until here. This
    // body runs before the members are destroyed, hence m_system still exists when the reference
    // is given back. The pointer is null if a test stopped before load.
    ~ReleaseTable550r1XmlLoadTest() override
    {
        if (m_reader != nullptr)
        {
            m_reader->removeReference();
        }
    }

    // A null registry leaves the choice of class table to the reader. Call this once per test:
    // m_reader is overwritten, and the destructor gives back one reference.
    tqResult load(const tqClassNameRegistry* registry)
    {
        m_reader = new tqXmlPackfileReader();
        // A string literal lives as long as the program, so the referenced text outlasts both the
        // local stream and the reader. The length leaves out the closing zero.
        tqMemoryStreamReader stream(FILE_TEXT, int(std::strlen(FILE_TEXT)),
                                    tqMemoryStreamReader::MEMORY_REFERENCE);
        return registry != nullptr ? m_reader->loadEntireFileWithRegistry(&stream, registry)
                                   : m_reader->loadEntireFile(&stream);
    }

    // Checks the objects against the values of the file, through the descriptors they were loaded with.
    void expectValues()
    {
        // An ASSERT that fails in here leaves this helper but not the calling test, so the tests
        // call it last.
        const tqVariant top = m_reader->getTopLevelObject();
        ASSERT_NE(top.getObject(), nullptr);
        ASSERT_STREQ(top.getClass()->getName(), "tqRootLevelContainer");
        const SimpleArray& named = field<SimpleArray>(top.getObject(), *top.getClass(), "namedVariants");
        ASSERT_EQ(named.m_size, 2);
        const tqClass& namedClass = *top.getClass()->getMemberByName("namedVariants")->getClass();
        const char* entry0 = static_cast<const char*>(named.m_data);
        // The entries are structs in one block, so the second starts one object size after the
        // first. That size is taken from the descriptor and not from a C++ type.
        const char* entry1 = entry0 + namedClass.getObjectSize();
        EXPECT_STREQ(field<const char*>(entry0, namedClass, "name"), "Scene Data");
        EXPECT_STREQ(field<const char*>(entry1, namedClass, "className"), "tqxMesh");
        const tqVariant& sceneVariant = field<tqVariant>(entry0, namedClass, "variant");
        const tqVariant& meshVariant = field<tqVariant>(entry1, namedClass, "variant");
        ASSERT_NE(sceneVariant.getClass(), nullptr);
        ASSERT_NE(meshVariant.getClass(), nullptr);
        const tqClass& sceneClass = *sceneVariant.getClass();
        const tqClass& meshClass = *meshVariant.getClass();
        EXPECT_STREQ(sceneClass.getName(), "tqxScene");
        EXPECT_STREQ(meshClass.getName(), "tqxMesh");

        const void* scene = sceneVariant.getObject();
        EXPECT_STREQ(field<const char*>(scene, sceneClass, "modeller"), "Hand");
        EXPECT_STREQ(field<const char*>(scene, sceneClass, "asset"), "box.max");
        EXPECT_EQ(field<float>(scene, sceneClass, "sceneLength"), 2.5f);
        EXPECT_EQ(field<const void*>(scene, sceneClass, "rootNode"), nullptr);
        EXPECT_EQ(field<SimpleArray>(scene, sceneClass, "cameras").m_size, 0);
        // The file gives three triples, while memory holds three columns of four reals with the
        // fourth at 0: 12 reals of 4 bytes make the 48 compared bytes.
        const float transform[12] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0};
        EXPECT_EQ(std::memcmp(&field<float>(scene, sceneClass, "appliedTransform"), transform, 48), 0);
        const SimpleArray& meshes = field<SimpleArray>(scene, sceneClass, "meshes");
        ASSERT_EQ(meshes.m_size, 1);
        // m_data points to stored pointers, so a further dereference is needed to reach the mesh.
        // Equal addresses show that both references to #0003 lead to the same object.
        EXPECT_EQ(*static_cast<const void* const*>(meshes.m_data), meshVariant.getObject())
            << "one mesh object";

        const SimpleArray& sections = field<SimpleArray>(meshVariant.getObject(), meshClass, "sections");
        ASSERT_EQ(sections.m_size, 1);
        const tqClass& sectionClass = *meshClass.getMemberByName("sections")->getClass();
        const void* section = *static_cast<const void* const*>(sections.m_data);
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(field<const void*>(section, sectionClass, "vertexBuffer"), nullptr);
        const SimpleArray& buffers = field<SimpleArray>(section, sectionClass, "indexBuffers");
        ASSERT_EQ(buffers.m_size, 1);
        const tqClass& bufferClass = *sectionClass.getMemberByName("indexBuffers")->getClass();
        const void* buffer = *static_cast<const void* const*>(buffers.m_data);
        EXPECT_EQ(field<tqInt8>(buffer, bufferClass, "indexType"), 2) << "INDEX_TYPE_TRI_STRIP";
        const SimpleArray& indices = field<SimpleArray>(buffer, bufferClass, "indices16");
        ASSERT_EQ(indices.m_size, 4);
        const tqUint16 expected[4] = {0, 1, 2, 65535};
        EXPECT_EQ(std::memcmp(indices.m_data, expected, sizeof(expected)), 0);
        EXPECT_EQ(field<tqUint32>(buffer, bufferClass, "vertexBaseOffset"), 7u);
        EXPECT_EQ(field<tqUint32>(buffer, bufferClass, "length"), 4u);

        const tqClass& materialClass = *sectionClass.getMemberByName("material")->getClass();
        const void* material = field<const void*>(section, sectionClass, "material");
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(*static_cast<const void* const*>(field<SimpleArray>(scene, sceneClass, "materials").m_data),
                  material);
        EXPECT_STREQ(field<const char*>(material, materialClass, "name"), "Steel");
        EXPECT_EQ(field<SimpleArray>(material, materialClass, "attributeGroups").m_size, 0) << "inherited";
        const float diffuse[4] = {0.5f, 0.25f, 1, 1};
        EXPECT_EQ(std::memcmp(&field<float>(material, materialClass, "diffuseColor"), diffuse, 16), 0);
        // One for each named object in the text; the inline entries of namedVariants are not
        // counted.
        EXPECT_EQ(m_reader->getLoadedObjects().getSize(), 6);
    }

    tqCompatTestSystem m_system;
    tqXmlPackfileReader* m_reader = nullptr;
};
} // namespace

TEST_F(ReleaseTable550r1XmlLoadTest, LoadsThroughTheStaticRegistryOfItsRelease)
{
    ASSERT_TRUE(m_system.isStarted());
    const tqStaticClassNameRegistry& registry = tqTarqo550r1Classes::ClassNameRegistry;
    ASSERT_EQ(load(&registry), TQ_SUCCESS);
    EXPECT_STREQ(m_reader->getContentsVersion(), "Tarqo-5.5.0-r1");
    // Comparing addresses and not names shows that no descriptor of the same name from another
    // release was used.
    for (const tqVariant& loaded : m_reader->getLoadedObjects())
    {
        EXPECT_EQ(loaded.getClass(), registry.getClassByName(loaded.getClass()->getName()))
            << "the release's own descriptor";
    }
    expectValues();
}

TEST_F(ReleaseTable550r1XmlLoadTest, LoadsThroughTheRegistryThatTheVersionRegistryGivesItsRelease)
{
    ASSERT_TRUE(m_system.isStarted());
    ASSERT_EQ(load(nullptr), TQ_SUCCESS);
    // The load above was given no registry and had to find one by itself. Signatures are compared
    // instead of addresses, which holds whether or not both registries share their descriptors.
    const tqClassNameRegistry* registry =
        tqSingleton<tqVersionRegistry>::s_instance->getClassNameRegistry("Tarqo-5.5.0-r1");
    ASSERT_NE(registry, nullptr);
    const tqClass* scene = registry->getClassByName("tqxScene");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getSignature(),
              tqTarqo550r1Classes::ClassNameRegistry.getClassByName("tqxScene")->getSignature());
    expectValues();
}

// The modifier that 5.5.0-r1 removed: its release's table does not know it, the release before does.
TEST_F(ReleaseTable550r1XmlLoadTest, AClassOfAnotherReleaseIsRefused)
{
    ASSERT_TRUE(m_system.isStarted());
    // 14 is the length of tqxIndexBuffer. Both temporary strings hold the same text, so the
    // position found in one is valid in the other. The parameters of #0005 stay those of an index
    // buffer, yet the second load is expected to succeed. The string has to outlive both streams,
    // which refer to its bytes.
    const std::string text = std::string(FILE_TEXT).replace(std::string(FILE_TEXT).find("tqxIndexBuffer"), 14,
                                                            "tqbRotateTranslateModifier");
    const tqClassNameRegistry* registries[] = {&tqTarqo550r1Classes::ClassNameRegistry,
                                               &tqTarqo550b2Classes::ClassNameRegistry};
    const tqResult expected[] = {TQ_FAILURE, TQ_SUCCESS};
    for (int i = 0; i < 2; ++i)
    {
        // A fresh reader for each pass keeps the refused load from affecting the next one.
        tqXmlPackfileReader* reader = new tqXmlPackfileReader();
        tqMemoryStreamReader stream(text.data(), int(text.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
        EXPECT_EQ(reader->loadEntireFileWithRegistry(&stream, registries[i]), expected[i])
            << registries[i]->getName();
        reader->removeReference();
        // Checked before the second load runs, so the report stems from the refused one.
        if (i == 0)
        {
            EXPECT_TRUE(m_system.m_reports.contains("tqbRotateTranslateModifier"))
                << "the load names the class";
        }
    }
}
