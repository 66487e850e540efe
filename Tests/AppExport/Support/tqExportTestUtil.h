#pragma once
// The export fixtures: the base system with the serialization singletons and the scene-data types (so
// the XML reader can read exports back), the recording back end for display objects, a temporary
// folder, builders of display objects from vertex and index tables, and a loader of binary packfiles
// written with the host layout rules: the bytes are placed in aligned memory, the local and global
// fixups of every section become host pointers and the contents are reached through the header.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Serialize/Util/tqRootLevelContainer.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"
#include "Graphics/Common/Window/tqgWindow.h"
#include "Tests/Base/Support/tqTestTempPath.h"
#include "Tests/Compat/Support/tqSceneReadingProgram.h"
#include "Tests/Graphics/Recording/tqgRecordingBackEnd.h"
#include "Tests/Serialize/Support/tqSerializeTestSystem.h"

struct tqExportTestVertex
{
    float p[3];
    float n[3];
};

// One face set: its vertices and its primitives (type, indices; no indices = unindexed of count).
struct tqExportTestPrimitive
{
    tqUint16 type;
    std::vector<tqUint16> indices;
    tqInt32 count; // unindexed primitives only
};

struct tqExportTestFaceSet
{
    std::vector<tqExportTestVertex> vertices;
    std::vector<tqExportTestPrimitive> primitives;
};

inline std::string tqReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class tqExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_system.isStarted());
        m_stackArea = tqThreadMemory::getInstance().allocate(STACK_SIZE, TQ_MEMORY_CLASS_BASE);
        tqThreadMemory::getInstance().setStackArea(m_stackArea, STACK_SIZE);
        ASSERT_TRUE(tqAddSceneReadingTypes());
        tqgRecordingInit();
        m_window = tqgWindow::s_create();
        m_window->initDisplayContext();
        m_context = m_window->m_displayContext;
        std::string pattern = tqTestTempPattern("tqExport");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        for (tqgDisplayObject* object : m_objects)
        {
            object->removeReference();
        }
        if (m_window != nullptr)
        {
            m_window->removeReference();
        }
        tqThreadMemory::getInstance().setStackArea(nullptr, 0);
        tqThreadMemory::getInstance().deallocate(m_stackArea);
        std::filesystem::remove_all(m_folder);
    }

    std::string path(const std::string& name) const { return m_folder + "/" + name; }

    tqgFaceSet* makeFaceSet(const tqExportTestFaceSet& shape)
    {
        tqgFaceSet* faceSet = tqgFaceSet::s_create(m_context);
        tqgVertexSet* set = tqgVertexSet::s_create(m_context);
        set->allocate(tqInt32(shape.vertices.size()),
                      tqgVertexSet::FORMAT_POSITION | tqgVertexSet::FORMAT_NORMAL, false);
        set->lock(tqgVertexSet::LOCK_DISCARD, 0, -1);
        for (size_t i = 0; i < shape.vertices.size(); ++i)
        {
            set->setVertexComponent(tqgVertexSet::COMPONENT_POSITION, tqInt32(i), shape.vertices[i].p);
            set->setVertexComponent(tqgVertexSet::COMPONENT_NORMAL, tqInt32(i), shape.vertices[i].n);
        }
        set->unlock(0, -1);
        faceSet->setVertexSet(set);
        set->removeReference();
        for (const tqExportTestPrimitive& p : shape.primitives)
        {
            tqgPrimitive* primitive = new tqgPrimitive();
            primitive->m_type = p.type;
            if (p.indices.empty())
            {
                primitive->setNumIndices(p.count, false);
            }
            else
            {
                primitive->setNumIndices(tqInt32(p.indices.size()), true);
                std::copy(p.indices.begin(), p.indices.end(), primitive->m_indices);
            }
            faceSet->addPrimitive(primitive);
        }
        return faceSet;
    }

    // One geometry with one material face set of the colour holding the face sets; the test keeps it.
    tqgDisplayObject* makeObject(const std::vector<tqExportTestFaceSet>& faceSets,
                                 std::initializer_list<float> colour = {1.0f, 0.0f, 0.0f, 1.0f},
                                 std::initializer_list<float> translation = {0.0f, 0.0f, 0.0f})
    {
        tqgDisplayObject* object = tqgDisplayObject::create();
        tqgGeometry* geometry = tqgGeometry::s_create();
        tqgMaterialFaceSet* materialFaceSet = tqgMaterialFaceSet::s_create();
        tqgMaterial* material = tqgMaterial::s_create();
        const float* c = colour.begin();
        material->setDiffuseColor(c[0], c[1], c[2], c[3]);
        materialFaceSet->setMaterial(material);
        material->removeReference();
        for (const tqExportTestFaceSet& shape : faceSets)
        {
            tqgFaceSet* faceSet = makeFaceSet(shape);
            materialFaceSet->addFaceSet(faceSet);
            faceSet->removeReference();
        }
        geometry->addMaterialFaceSet(materialFaceSet);
        materialFaceSet->removeReference();
        object->addGeometry(geometry);
        geometry->removeReference();
        float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::copy(translation.begin(), translation.end(), transform + 12);
        object->setTransform(transform, false);
        m_objects.push_back(object);
        return object;
    }

    // The unit cube: 24 vertices (four per face, face normals) and a 36-index list.
    static tqExportTestFaceSet cube()
    {
        tqExportTestFaceSet shape;
        const float faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int f = 0; f < 6; ++f)
        {
            const int axis = f / 2;
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& corner : corners)
            {
                tqExportTestVertex vertex = {{0, 0, 0}, {faces[f][0], faces[f][1], faces[f][2]}};
                vertex.p[axis] = faces[f][axis] > 0 ? 1.0f : 0.0f;
                vertex.p[u] = corner[0];
                vertex.p[v] = corner[1];
                shape.vertices.push_back(vertex);
            }
        }
        tqExportTestPrimitive list = {tqgPrimitive::TYPE_TRIANGLE_LIST, {}, 0};
        for (tqUint16 f = 0; f < 6; ++f)
        {
            for (tqUint16 i : {0, 1, 2, 0, 2, 3})
            {
                list.indices.push_back(tqUint16(f * 4 + i));
            }
        }
        shape.primitives.push_back(list);
        return shape;
    }

    enum
    {
        STACK_SIZE = 256 * 1024
    };
    tqSerializeTestSystem m_system;
    void* m_stackArea = nullptr;
    tqgWindow* m_window = nullptr;
    tqgDisplayContext* m_context = nullptr;
    std::vector<tqgDisplayObject*> m_objects;
    std::string m_folder;
};

// A binary packfile in memory with its pointers made host pointers.
class tqLoadedBinaryPackfile
{
public:
    explicit tqLoadedBinaryPackfile(const std::string& bytes)
        : m_storage((bytes.size() + sizeof(tqVector4) - 1) / sizeof(tqVector4) + 1)
    {
        m_size = bytes.size();
        std::memcpy(base(), bytes.data(), bytes.size());
        m_ok = m_size >= 64 && u32(0) == 0x57E0E057u && u32(4) == 0x10C0C010u &&
               tqUint8(bytes[16]) == sizeof(void*); // written with the host layout rules
        if (!m_ok)
        {
            return;
        }
        const tqUint32 sections = u32(20);
        for (tqUint32 s = 0; s < sections && m_ok; ++s)
        {
            fixSection(64 + s * 48);
        }
    }
    bool ok() const { return m_ok; }
    tqRootLevelContainer* contents()
    {
        const size_t at = sectionStart(u32(24)) + u32(28);
        return m_ok && at < m_size ? reinterpret_cast<tqRootLevelContainer*>(base() + at) : nullptr;
    }

private:
    char* base() { return reinterpret_cast<char*>(m_storage.data()); }
    tqUint32 u32(size_t at)
    {
        tqUint32 v = 0;
        if (at + 4 <= m_size)
        {
            std::memcpy(&v, base() + at, 4);
        }
        else
        {
            m_ok = false;
        }
        return v;
    }
    size_t sectionStart(tqUint32 index) { return u32(64 + size_t(index) * 48 + 20); }
    void point(size_t at, size_t target)
    {
        if (at + sizeof(void*) > m_size || target > m_size)
        {
            m_ok = false;
            return;
        }
        void* address = base() + target;
        std::memcpy(base() + at, &address, sizeof(address));
    }
    void fixSection(size_t header)
    {
        const size_t start = u32(header + 20);
        const size_t local = start + u32(header + 24);
        const size_t global = start + u32(header + 28);
        const size_t virtuals = start + u32(header + 32);
        for (size_t at = local; at + 8 <= global; at += 8)
        {
            if (u32(at) != 0xFFFFFFFFu)
            {
                point(start + u32(at), start + u32(at + 4));
            }
        }
        for (size_t at = global; at + 12 <= virtuals; at += 12)
        {
            if (u32(at) != 0xFFFFFFFFu)
            {
                point(start + u32(at), sectionStart(u32(at + 4)) + u32(at + 8));
            }
        }
    }

    std::vector<tqVector4> m_storage; // aligned for the matrices of the key frames
    size_t m_size = 0;
    bool m_ok = false;
};
