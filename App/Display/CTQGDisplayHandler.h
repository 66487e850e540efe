#pragma once
// The display bridge of one graphics view: the client's display callbacks become display objects of
// the view's display world. It keeps the table from the server's display ids to display objects, the
// selection (an object and a point on it) and draws the per-viewport reference content of a frame:
// grid, axis arrows, the immediate points and lines, the brackets of the selection and its point of
// interest.
//
// Ownership: each object the bridge makes carries one reference for the bridge and the world
// together. While shown the world holds it; while hidden the entry does. Display ids are opaque keys.
//
// One entry per id: a second add for an id that has an entry replaces that entry's object (the old
// one leaves the world and is released), so that no object can stay on screen for ever without an
// id that reaches it. An index from id to entry keeps every add, show, hide, recolour, transform and
// removal constant in time however many objects the scene holds; each entry also knows whether its
// object is in the world, as only the bridge puts its objects there and takes them out.
//
// The client deletes the geometries and transform it hands to the add callback when the callback
// returns, so every geometry is converted inside the call; objects of shapes equal to earlier ones
// share those objects' face sets (tqSharedShapes).

#include <functional>
#include <unordered_map>
#include <vector>

#include "App/Display/tqSharedShapes.h"
#include "Common/Base/tqBaseTypes.h"

class tqDisplayGeometry;
class tqTransform;
class tqgDisplayContext;
class tqgDisplayObject;
class tqgDisplayWorld;
class tqgTexture;
template <typename T> class tqArray;

class CTQGDisplayHandler
{
public:
    struct Entry
    {
        tqUint64 m_id;
        tqgDisplayObject* m_object;
        // The colour the object was made with, which a seek in a movie may ask for again.
        float m_addedColor[3];
        // The object is in the world (shown).
        tqBool m_shown;
    };

    // Built-in image of every material the bridge makes.
    static constexpr tqInt32 MATERIAL_TEXTURE_IMAGE = 8;

    // Registers the eight display callbacks with the client, the bridge as user.
    CTQGDisplayHandler(tqgDisplayWorld* world, tqgDisplayContext* context);
    // Sets the callbacks to none. Objects still in the table are not released here: the document has
    // the client clear the display before the view lets the world go.
    virtual ~CTQGDisplayHandler();
    CTQGDisplayHandler(const CTQGDisplayHandler&) = delete;
    CTQGDisplayHandler& operator=(const CTQGDisplayHandler&) = delete;

    void AddGeometry(const tqArray<tqDisplayGeometry*>* geometries, const tqTransform* transform,
                     tqUint64 id);
    void ShowGeometry(tqUint64 id);
    void HideGeometry(tqUint64 id);
    void RemoveGeometry(tqUint64 id);
    void ResetDisplay(tqBool discard);
    void ClearAll();
    void UpdateColor(tqUint32 argb, tqUint64 id);
    void RestoreColor(tqUint64 id);
    void UpdateTransform(const tqTransform* transform, tqUint64 id);

    Entry* FindEntry(tqUint64 id);
    Entry* FindEntryByObject(const tqgDisplayObject* object);
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    tqInt32 GetTransformCursor() const { return m_transformCursor; }

    tqgDisplayObject* GetSelectedObject() const { return m_selectedObject; }
    void SetSelectedObject(tqgDisplayObject* object);
    tqBool HasPointOfInterest() const { return m_hasPointOfInterest; }
    const float* GetSelectedPointOfInterest();
    void SetSelectedPointOfInterest(const float worldPoint[3]);

    void SetGridEnabled(tqBool on) { m_gridEnabled = on; }
    void SetUpAxis(tqInt32 axis) { m_upAxis = axis; }
    void SetAxesEnabled(tqBool on) { m_axesEnabled = on; }

    // The reference content of one window viewport of the context's window.
    void DrawImmediate(tqInt32 windowViewport);
    void DrawGrid(tqInt32 windowViewport);
    // The three lettered axis arrows at the current matrix's origin, every point times scale.
    void DrawAxes(float scale);

    // Runs after every add, show and recolour, once the context is unlocked: where the document
    // re-applies the material overrides it keeps by id.
    void SetAddedHook(std::function<void()> hook) { m_addedHook = std::move(hook); }
    // Runs whenever the selection changes, with the new selection's display id (0 for none).
    void SetSelectionHook(std::function<void(tqUint64)> hook) { m_selectionHook = std::move(hook); }

private:
    static void OnAddGeometryCallback(const tqArray<tqDisplayGeometry*>* geometries,
                                      const tqTransform* transform, tqUint64 id, tqUint32 tag, void* user);
    static void OnShowGeometryCallback(tqUint64 id, void* user);
    static void OnHideGeometryCallback(tqUint64 id, void* user);
    static void OnResetDisplayCallback(tqInt32 discard, void* user);
    static void OnUpdateColorCallback(tqUint32 color, tqUint64 id, tqUint32 tag, void* user);
    static void OnRestoreColorCallback(tqUint64 id, tqUint32 tag, void* user);
    static void OnUpdateTransformCallback(const tqTransform* transform, tqUint64 id, tqUint32 tag,
                                          void* user);
    static void OnRemoveGeometryCallback(tqUint64 id, tqUint32 tag, void* user);

    tqgDisplayObject* MakeObject(const tqArray<tqDisplayGeometry*>* geometries, const tqTransform* transform,
                                 float color[3]);
    void SetObjectColor(tqgDisplayObject* object, tqUint32 argb);
    // A new material of the colour (alpha included), with the bridge's texture.
    void SetObjectMaterial(tqgDisplayObject* object, float red, float green, float blue, float alpha);
    void RefileObject(tqgDisplayObject* object);
    // Takes the entry's object out of the world when it is there and drops the one reference.
    void ReleaseEntryObject(Entry& entry);
    // The entry's place in the table, -1 for none.
    tqInt32 IndexOf(tqUint64 id) const;
    // Swaps two entries of the table and their places in the index.
    void SwapEntries(tqInt32 a, tqInt32 b);
    void NoteSelection();
    void DrawSelection();

    tqgDisplayContext* m_displayContext;
    tqgDisplayWorld* m_displayWorld;
    tqgTexture* m_materialTexture;
    tqgDisplayObject* m_selectedObject = nullptr;
    tqBool m_hasPointOfInterest = false;
    float m_selectedPointOfInterest[3] = {0.0f, 0.0f, 0.0f};
    std::vector<Entry> m_entries;
    // Id to place in m_entries, for every entry.
    std::unordered_map<tqUint64, tqInt32> m_entryIndex;
    // Where objects of equal shapes get their face sets from.
    tqSharedShapes m_sharedShapes;
    tqInt32 m_transformCursor = 0;
    tqBool m_gridEnabled = false;
    tqInt32 m_upAxis = 1;
    tqBool m_axesEnabled = false;
    std::function<void()> m_addedHook;
    std::function<void(tqUint64)> m_selectionHook;
};
