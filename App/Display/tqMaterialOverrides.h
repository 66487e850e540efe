#pragma once
// The material overrides the user put on display objects through the display object dialog, kept by
// display id so that they outlive the objects: a seek or new geometry makes new objects for the same
// ids, and the document applies every override again (ReapplyAll) whenever the bridge adds one.
//
// Applying makes every face of the object use the override material, filed by its transparency, with
// the first texture met on the old materials. Applying again adds nothing further: the material keeps
// the one texture it took first (never an empty entry), and the display world lists it once.
//
// Ownership: each stored material holds one reference, taken over from the caller of Set.

#include <vector>

#include "Common/Base/tqBaseTypes.h"

class CTQGDisplayHandler;
class tqgDisplayObject;
class tqgDisplayWorld;
class tqgMaterial;

class tqMaterialOverrides
{
public:
    tqMaterialOverrides() = default;
    ~tqMaterialOverrides() { Drop(); }
    tqMaterialOverrides(const tqMaterialOverrides&) = delete;
    tqMaterialOverrides& operator=(const tqMaterialOverrides&) = delete;

    // Stores (id of the object's bridge entry, material), replacing an override of that id, and applies
    // it. Without a bridge or an entry that holds the object nothing is stored and the material's
    // reference is released.
    void Set(CTQGDisplayHandler* bridge, tqgDisplayWorld* world, tqgDisplayObject* object,
             tqgMaterial* material);
    // Nothing happens without the world, the bridge, an entry of the id or its object in the world.
    static void Apply(CTQGDisplayHandler* bridge, tqgDisplayWorld* world, tqUint64 id, tqgMaterial* material);
    // Every stored override, in list order.
    void ReapplyAll(CTQGDisplayHandler* bridge, tqgDisplayWorld* world) const;
    // Empties both lists, releasing each material.
    void Drop();

    const std::vector<tqUint64>& GetIds() const { return m_ids; }
    const std::vector<tqgMaterial*>& GetMaterials() const { return m_materials; }

private:
    std::vector<tqUint64> m_ids;
    std::vector<tqgMaterial*> m_materials; // parallel to m_ids, one reference each
};
