#pragma once
// Display objects as exported scenes (".tqx" binary and ".xml" packfiles): each object becomes a mesh
// of sections of at most 65,535 vertices with the "tqxVertexP4N4T4" layout, one "tqxMaterial" per
// distinct diffuse colour shared through a map for the whole export, and an "OBJECT_NODE" under the
// "SCENE_NODE" root that carries the object's transform. The scene sits in a root-level container under
// the name "tqxScene".
//
// Each section's index buffer holds the object's own triangles (list and strip primitives, offset by
// the running vertex base), so a reader draws what the view showed. A triangle whose corners fall into
// two sections goes to the section of its first corner, which gets copies of the corners it lacks.
//
// Everything made here belongs to a tqExportStore and goes with it; the scene data types own nothing.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/Base/tqBaseTypes.h"

class tqFileRefusal;
class tqgDisplayObject;
struct tqExportVertex;
struct tqxIndexBuffer;
struct tqxMaterial;
struct tqxMesh;
struct tqxNode;
struct tqxScene;
struct tqxVertexBuffer;

class tqExportStore
{
public:
    template <typename T> T* make()
    {
        std::shared_ptr<T> object = std::make_shared<T>();
        m_owned.push_back(object);
        return object.get();
    }
    // n value-initialised elements; null for none.
    template <typename T> T* makeArray(size_t n)
    {
        if (n == 0)
        {
            return nullptr;
        }
        std::shared_ptr<T[]> array(new T[n]());
        m_owned.push_back(array);
        return array.get();
    }
    // A copy that lives as long as the store.
    const char* keep(const std::string& text);

private:
    std::vector<std::shared_ptr<void>> m_owned;
};

// Packed colour (0xAARRGGBB, each component x 255 truncated) -> the material made for it.
typedef std::map<tqUint32, tqxMaterial*> tqExportMaterialMap;

enum
{
    TQ_EXPORT_SECTION_VERTICES = 65535
};

// The packed 0xAARRGGBB colour of four components, each x 255 truncated (clamped to 0 .. 255).
tqUint32 tqPackExportColour(const float rgba[4]);

// The packed colour of the object's first material: the first geometry of the first non-empty list,
// its first material face set (solid list first), that face set's material. -1 when a step finds
// nothing, which no packed colour equals.
tqInt64 GetDisplayObjectColor(const tqgDisplayObject* object);

tqxMaterial* CreateExportMaterial(tqExportStore& store, float r, float g, float b, float a);
tqxVertexBuffer* ConvertVertexSetForExport(tqExportStore& store, const tqExportVertex* first,
                                           const tqExportVertex* end);
// A triangle list over the section's vertices.
tqxIndexBuffer* CreateExportIndexBuffer(tqExportStore& store, const std::vector<tqUint32>& corners);
tqxMesh* ConvertDisplayObjectForExport(tqExportStore& store, const tqgDisplayObject& object,
                                       tqExportMaterialMap& materials);
tqxNode* CreateExportNode(tqExportStore& store, const char* name, tqInt32 childCount, tqxMesh* mesh,
                          const float transform[16]);
// transforms holds 16 floats (column-major) per mesh.
void BuildExportScene(tqExportStore& store, const std::vector<tqxMesh*>& meshes,
                      const std::vector<float>& transforms, tqxScene& scene);
// The scene in a root-level container, written with the host layout rules, meta information and the
// current contents version. TQ_FAILURE when the file cannot be opened or the writing failed; a name that
// is not a regular file is refused, refusal (when given) saying so.
tqResult SaveSceneToPackfile(const char* fileName, tqxScene& scene, bool xml,
                             tqFileRefusal* refusal = nullptr);
tqResult ExportDisplayObject(const tqgDisplayObject* object, const char* fileName, bool xml,
                             tqFileRefusal* refusal = nullptr);
