/*
 * Checks what the geometry and material classes report to a memory statistics collector and which
 * class descriptors they have. RecordingCollector turns each callback into a line of text, and
 * take() hands the lines over and empties the log, so that each expectation sees one
 * collectMemoryStatistics call. The first test builds a geometry from the bottom up, from vertex
 * set and face set to material, entry and geometry, and collects from each object in turn. The
 * second creates one object per class and compares name, parent and size of its descriptor.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Common/Base/Memory/Stats/tqStatisticsCollector.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Shader/tqgShader.h"
#include "Graphics/Common/Shader/tqgShaderCollection.h"
#include "Graphics/Common/Texture/tqgTexture.h"
#include "Support/tqgGeometryTestUtil.h"

namespace
{
typedef tqgRecordingTest GeometryMemoryStatisticsTest;

// Lines "kind name used allocated" (sizes only for chunks), objects by their recorded name.
class RecordingCollector : public tqStatisticsCollector
{
public:
    RecordingCollector() : tqStatisticsCollector(nullptr) { m_memSizeAndFlags = 0; }

    void addReferencedObject(const char* name, const tqReferencedObject* object, tqInt32) override
    {
        // An object whose recorded name was not set shows up as "?", as the shader collection does
        // below.
        m_lines.push_back(std::string("object ") + name + " " + tqgRecordedNameOf(object));
    }
    void addObject(const tqClass*, const char* name, const void*, tqInt32) override
    {
        m_lines.push_back(std::string("struct ") + name);
    }
    void addChunk(MemoryType type, const char* name, const void*, tqInt32 used, tqInt32 allocated) override
    {
        m_lines.push_back("chunk " + std::to_string(int(type)) + " " + name + " " + std::to_string(used) +
                          " " + std::to_string(allocated));
    }
    void pushGroup(const char* name) override { m_lines.push_back(std::string("push ") + name); }
    void popGroup() override { m_lines.push_back("pop"); }

    std::vector<std::string> take()
    {
        // The swap leaves m_lines empty, so lines of one call cannot turn up in the next
        // expectation.
        std::vector<std::string> lines;
        lines.swap(m_lines);
        return lines;
    }

    std::vector<std::string> m_lines;
};

// Both sizes are in bytes, not elements. The used size is what the elements take, while the
// allocated size is worked out from the capacity, which may be larger.
std::string arrayChunk(const char* name, tqInt32 used, tqInt32 capacity)
{
    return "chunk 3 " + std::string(name) + " " + std::to_string(used) + " " +
           std::to_string(tqStatisticsCollector::getAllocatedSize(capacity));
}

TEST_F(GeometryMemoryStatisticsTest, EachClassReportsWhatItOwnsAndHolds)
{
    const tqInt32 pointer = tqInt32(sizeof(void*));
    RecordingCollector collector;

    tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    static_cast<tqgRecordingFaceSet*>(faceSet)->m_name.set("fs");
    static_cast<tqgRecordingVertexSet*>(faceSet->m_vertexSet)->m_name.set("vs");
    faceSet->addPrimitive(tqgMakeConsecutivePrimitive(tqgPrimitive::TYPE_TRIANGLE_LIST, 0, 3));
    // The vertex set is asked directly, because the face set reports it as a held object only and
    // does not include its memory.
    faceSet->m_vertexSet->collectMemoryStatistics(&collector, nullptr);
    // Three vertices of 12 bytes; no address, so the allocated size is what 36 bytes take.
    EXPECT_EQ(collector.take(), (tqgCalls{"chunk 1 vertexMemory 36 " +
                                          std::to_string(tqStatisticsCollector::getAllocatedSize(36))}));
    faceSet->collectMemoryStatistics(&collector, nullptr);
    const std::string primitive =
        "chunk 0 primitives[] " + std::to_string(sizeof(tqgPrimitive)) + " " +
        std::to_string(tqStatisticsCollector::getAllocatedSize(sizeof(tqgPrimitive)));
    // The primitive is consecutive and has no index array, so a single chunk, the primitive
    // itself, stands between push and pop.
    EXPECT_EQ(collector.take(), (tqgCalls{"object vertices vs", "push primitives", primitive, "pop"}));

    tqgTexture* t = makeTexture("t");
    tqgMaterial* m = makeMaterial("m");
    m->addTexture(t);
    m->collectMemoryStatistics(&collector, nullptr);
    // One texture stays in the material's own room.
    EXPECT_EQ(collector.take(), (tqgCalls{"object textures[] t"}));
    tqgShaderCollection* shaders = tqgShaderCollection::s_create();
    m->setShaderCollection(shaders);
    // Adding the same texture a second time gives a second entry. Two no longer fit in the
    // material's own room, so the array now reports a chunk of its own, with two pointers used,
    // and the texture is listed twice.
    m->addTexture(t);
    m->collectMemoryStatistics(&collector, nullptr);
    EXPECT_EQ(collector.take(),
              (tqgCalls{arrayChunk("textures", 2 * pointer, m->m_textures.getCapacity() * pointer),
                        "object textures[] t", "object textures[] t", "object shaders ?"}));

    tqgMaterialFaceSet* entry = tqgMaterialFaceSet::s_create();
    entry->setMaterial(m);
    entry->addFaceSet(faceSet);
    entry->collectMemoryStatistics(&collector, nullptr);
    // The material appears as one line without its textures: an entry reports what it holds
    // directly and does not go further down.
    EXPECT_EQ(collector.take(),
              (tqgCalls{"object material m",
                        arrayChunk("faceSets", pointer, entry->m_faceSets.getCapacity() * pointer),
                        "push faceSets", "object faceSets[] fs", "pop"}));

    tqgGeometry* geometry = tqgGeometry::s_create();
    geometry->addMaterialFaceSet(entry);
    geometry->collectMemoryStatistics(&collector, nullptr);
    const tqgCalls lines = collector.take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              arrayChunk("matSolidFaceSets", pointer, geometry->m_matSolidFaceSets.getCapacity() * pointer));
    // The prefix "object matSolidFaceSets[] " is 26 characters long. The entry was given no
    // recorded name, so what follows is not compared.
    EXPECT_EQ(lines[1].substr(0, 26), "object matSolidFaceSets[] ");

    // Gives back the reference the test got when it created each object; those taken by the
    // holders are released by the holders themselves.
    for (tqReferencedObject* o :
         std::initializer_list<tqReferencedObject*>{geometry, entry, faceSet, m, shaders, t})
    {
        o->removeReference();
    }
}

// The nine classes with descriptors give them to the collector, whatever back end made the object:
// the name its objects are reported under, the parent and the size of the class itself.
TEST_F(GeometryMemoryStatisticsTest, TheGraphicsClassesNameTheirObjects)
{
    // A null m_parent means that the descriptor must have no parent. m_make returns a new object
    // whose reference belongs to the test.
    struct Case
    {
        const char* m_name;
        const char* m_parent;
        size_t m_size;
        std::function<tqgReferencedObject*()> m_make;
    };
    // A local copy lets the lambdas capture the pointer by value; naming the member would make
    // them capture this.
    tqgDisplayContext* context = m_context;
    const Case cases[] = {
        {"tqgDisplayObject", nullptr, sizeof(tqgDisplayObject), [] { return tqgDisplayObject::s_create(); }},
        {"tqgGeometry", nullptr, sizeof(tqgGeometry), [] { return tqgGeometry::s_create(); }},
        {"tqgMaterialFaceSet", nullptr, sizeof(tqgMaterialFaceSet),
         [] { return tqgMaterialFaceSet::s_create(); }},
        {"tqgVertexSet", nullptr, sizeof(tqgVertexSet), [=] { return tqgVertexSet::s_create(context); }},
        {"tqgMaterial", nullptr, sizeof(tqgMaterial), [] { return tqgMaterial::s_create(); }},
        {"tqgTexture", nullptr, sizeof(tqgTexture), [=] { return tqgTexture::s_create(context); }},
        {"tqgFaceSet", "tqReferencedObject", sizeof(tqgFaceSet),
         [=] { return tqgFaceSet::s_create(context); }},
        {"tqgShaderCollection", nullptr, sizeof(tqgShaderCollection),
         [] { return tqgShaderCollection::s_create(); }},
        {"tqgShader", nullptr, sizeof(tqgShader), [=] { return tqgShader::s_createVertexShader(context); }},
    };
    RecordingCollector collector;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        tqgReferencedObject* object = c.m_make();
        const tqClass* cls = collector.getObjectClass(object);
        // An assertion and not an expectation, as the lines after it dereference the descriptor.
        ASSERT_NE(cls, nullptr);
        EXPECT_STREQ(cls->getName(), c.m_name);
        // The table holds the size of the common class. A back end's object may be larger, which
        // must not show in the descriptor.
        EXPECT_EQ(cls->getObjectSize(), tqInt32(c.m_size));
        EXPECT_EQ(cls->getNumDeclaredMembers(), 0);
        if (c.m_parent != nullptr)
        {
            ASSERT_NE(cls->getParent(), nullptr);
            EXPECT_STREQ(cls->getParent()->getName(), c.m_parent);
        }
        else
        {
            EXPECT_EQ(cls->getParent(), nullptr);
        }
        object->removeReference();
    }

    // An object that no allocation recorded is counted at its class's size.
    tqgGeometry unowned;
    // Set just before the size is asked, since the object above lives on the stack and has no
    // allocation to take a size from.
    collector.m_countUnownedMemory = 1;
    EXPECT_EQ(collector.getObjectSize(&unowned), tqInt32(sizeof(tqgGeometry)));
}
} // namespace
