#include <gtest/gtest.h>

#include "Common/Base/Memory/Stats/tqStatisticsCollector.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Shader/tqgShaderCollection.h"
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
        std::vector<std::string> lines;
        lines.swap(m_lines);
        return lines;
    }

    std::vector<std::string> m_lines;
};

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
    faceSet->m_vertexSet->collectMemoryStatistics(&collector, nullptr);
    // Three vertices of 12 bytes; no address, so the allocated size is what 36 bytes take.
    EXPECT_EQ(collector.take(), (tqgCalls{"chunk 1 vertexMemory 36 " +
                                          std::to_string(tqStatisticsCollector::getAllocatedSize(36))}));
    faceSet->collectMemoryStatistics(&collector, nullptr);
    const std::string primitive =
        "chunk 0 primitives[] " + std::to_string(sizeof(tqgPrimitive)) + " " +
        std::to_string(tqStatisticsCollector::getAllocatedSize(sizeof(tqgPrimitive)));
    EXPECT_EQ(collector.take(), (tqgCalls{"object vertices vs", "push primitives", primitive, "pop"}));

    tqgTexture* t = makeTexture("t");
    tqgMaterial* m = makeMaterial("m");
    m->addTexture(t);
    m->collectMemoryStatistics(&collector, nullptr);
    // One texture stays in the material's own room.
    EXPECT_EQ(collector.take(), (tqgCalls{"object textures[] t"}));
    tqgShaderCollection* shaders = tqgShaderCollection::s_create();
    m->setShaderCollection(shaders);
    m->addTexture(t);
    m->collectMemoryStatistics(&collector, nullptr);
    EXPECT_EQ(collector.take(),
              (tqgCalls{arrayChunk("textures", 2 * pointer, m->m_textures.getCapacity() * pointer),
                        "object textures[] t", "object textures[] t", "object shaders ?"}));

    tqgMaterialFaceSet* entry = tqgMaterialFaceSet::s_create();
    entry->setMaterial(m);
    entry->addFaceSet(faceSet);
    entry->collectMemoryStatistics(&collector, nullptr);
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
    EXPECT_EQ(lines[1].substr(0, 26), "object matSolidFaceSets[] ");

    for (tqReferencedObject* o :
         std::initializer_list<tqReferencedObject*>{geometry, entry, faceSet, m, shaders, t})
    {
        o->removeReference();
    }
}
} // namespace
