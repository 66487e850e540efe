/*
 * Saves display objects through the export writers and turns the outcome into a message for the
 * user. The two calls that save many objects first collect those with geometry; one then writes a
 * file per object, while the other converts them into a shared store, builds a scene and writes it
 * once. Refusals travel from the writers through a tqFileRefusal into withRefusal, which adds
 * their sentence to a failure message.
 */
#include "App/Export/tqDisplayObjectSaving.h"

#include <cstdio>
#include <vector>

#include "App/Export/tqSceneExport.h"
#include "Common/Base/System/Io/FileSystem/tqRegularFile.h"
#include "Common/Serialize/SceneData/tqxScene.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"

namespace
{
template <typename... Args> std::string formatText(const char* pattern, Args... args)
{
    char text[256];
    std::snprintf(text, sizeof(text), pattern, args...);
    return text;
}

// The world's objects that have geometry, solid, alpha and mixed lists in that order; all counts every
// object of the lists.
std::vector<tqgDisplayObject*> objectsWithGeometry(const tqgDisplayWorld& world, int& all)
{
    // The pointers are borrowed from the world's lists, so the world must keep its objects until
    // the save is done.
    std::vector<tqgDisplayObject*> objects;
    all = 0;
    for (const tqArray<tqgDisplayObject*>* list :
         {&world.getSolidObjects(), &world.getAlphaObjects(), &world.getMixedObjects()})
    {
        for (tqInt32 i = 0; i < list->getSize(); ++i)
        {
            all++;
            if ((*list)[i]->getNumGeometries() > 0)
            {
                objects.push_back((*list)[i]);
            }
        }
    }
    return objects;
}

// A refused name keeps the first refusal of the save in refusal, for the message.
bool writeOne(const tqgDisplayObject* object, const std::string& path, int format,
              const tqExportWarning& warn, tqFileRefusal& refusal)
{
    tqFileRefusal why;
    // The two writers report success differently, 0 for one and TQ_SUCCESS for the other; both
    // become a bool here. A format other than TQ_EXPORT_TTK goes to ExportDisplayObject, which
    // writes XML just for TQ_EXPORT_XML.
    const bool written =
        format == TQ_EXPORT_TTK
            ? WriteTtkFile(object, path.c_str(), false, warn, &why) == 0
            : ExportDisplayObject(object, path.c_str(), format == TQ_EXPORT_XML, &why) == TQ_SUCCESS;
    // Each write gets its own why, so a later file that goes well or fails cannot replace the
    // refusal already kept.
    if (!refusal.isRefused())
    {
        refusal = why;
    }
    return written;
}

// The message, with the sentence that names a refused file on a line of its own.
tqSaveMessage withRefusal(const std::string& text, const tqFileRefusal& refusal)
{
    return {refusal.isRefused() ? text + "\n" + refusal.getText() : text, true};
}
} // namespace

const char* tqExportExtension(int format)
{
    return format == TQ_EXPORT_TQX ? ".tqx" : format == TQ_EXPORT_XML ? ".xml" : ".ttk";
}

std::string tqSaveAllBasePath(const std::string& path)
{
    // "out/mesh.ttk" gives "out/mesh", while ".mesh.ttk" comes back whole. The size test keeps the
    // subtraction below from wrapping around on a path shorter than four characters.
    if (path.find('.') == 0 || path.size() < 4)
    {
        return path;
    }
    return path.substr(0, path.size() - 4);
}

tqSaveMessage tqSaveSelectedObject(const tqgDisplayObject* object, const std::string& path, int format,
                                   const tqExportWarning& warn)
{
    // The null test must come first, as the second half reads the object.
    if (object == nullptr || object->getNumGeometries() == 0)
    {
        return {"Cannot find object to output.", true};
    }
    tqFileRefusal refusal;
    if (writeOne(object, path, format, warn, refusal))
    {
        return {"Wrote to file successfully.", false};
    }
    return withRefusal("Cannot output geometry to given filename", refusal);
}

tqSaveMessage tqSaveAllObjects(const tqgDisplayWorld& world, const std::string& path, int format,
                               const tqExportWarning& warn)
{
    int all = 0;
    const std::vector<tqgDisplayObject*> objects = objectsWithGeometry(world, all);
    const std::string base = tqSaveAllBasePath(path);
    const int tried = int(objects.size());
    int written = 0;
    tqFileRefusal refusal;
    for (int n = 0; n < tried; ++n)
    {
        // The number is the object's place among those with geometry, so a failed write leaves a
        // gap in the names instead of renumbering the rest. Base "scene" in TQX format gives
        // scene_0.tqx, scene_1.tqx and so on.
        const std::string name = formatText("%s_%d%s", base.c_str(), n, tqExportExtension(format));
        written += writeOne(objects[size_t(n)], name, format, warn, refusal) ? 1 : 0;
    }
    if (written == 0)
    {
        return withRefusal(
            formatText("Failed to write any of the %d objects. Is there any disk space?", tried), refusal);
    }
    // Reached with at least one file written: 3 of 5 gives "Wrote 3 objects, but failed to write
    // 2."
    if (written < tried)
    {
        return withRefusal(formatText("Wrote %d objects, but failed to write %d.", written, tried - written),
                           refusal);
    }
    return {formatText("Wrote all %d objects", written), true};
}

tqSaveMessage tqSaveAllToOneFile(const tqgDisplayWorld& world, const std::string& path,
                                 bool onlySelectedColour, tqInt64 selectedColour)
{
    int all = 0;
    const std::vector<tqgDisplayObject*> objects = objectsWithGeometry(world, all);
    // One store and one material map serve all conversions, and the store is needed again for
    // building the scene, so both are declared outside the loop.
    tqExportStore store;
    tqExportMaterialMap materials;
    std::vector<tqxMesh*> meshes;
    std::vector<float> transforms;
    for (tqgDisplayObject* object : objects)
    {
        if (onlySelectedColour && GetDisplayObjectColor(object) != selectedColour)
        {
            continue;
        }
        meshes.push_back(ConvertDisplayObjectForExport(store, *object, materials));
        // Sixteen floats go in for each mesh pushed, so the transform of mesh n starts at 16 * n.
        // A skipped object must add to neither list, or the later meshes would get the wrong
        // transforms.
        transforms.insert(transforms.end(), object->m_transform, object->m_transform + 16);
    }
    tqxScene scene;
    BuildExportScene(store, meshes, transforms, scene);
    tqFileRefusal refusal;
    if (SaveSceneToPackfile(path.c_str(), scene, false, &refusal) == TQ_SUCCESS)
    {
        // The second number includes objects without geometry. In a world of ten where two have
        // none and three of the others match the colour, the text is "Wrote 3 objects of the 10
        // objects".
        return {formatText("Wrote %d objects of the %d objects", int(meshes.size()), all), true};
    }
    return withRefusal(formatText("Failed to write any of the %d objects. Is there any disk space?", all),
                       refusal);
}
