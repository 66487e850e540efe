// Merging material face sets whose materials are equal, then their face sets.

#include <initializer_list>

#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"

namespace
{
// Hands every face set of from to into (each with a reference) and releases from.
void mergeInto(tqgMaterialFaceSet* into, tqgMaterialFaceSet* from)
{
    for (tqgFaceSet* faceSet : from->m_faceSets)
    {
        into->addFaceSet(faceSet);
    }
    // Comes last: by now into holds its own references, so the face sets survive if this destroys
    // from.
    from->removeReference();
}
} // namespace

void tqgGeometry::mergeEqualMaterials(tqArray<tqgMaterialFaceSet*>& list)
{
    tqgMaterialFaceSet* materialLess = nullptr;
    tqArray<tqgMaterialFaceSet*> kept;
    tqBool merged = false;
    for (tqgMaterialFaceSet* entry : list)
    {
        if (entry->m_material == nullptr)
        {
            if (materialLess == nullptr)
            {
                materialLess = entry;
            }
            else
            {
                mergeInto(materialLess, entry);
                merged = true;
            }
            continue;
        }
        tqgMaterialFaceSet* match = nullptr;
        for (tqgMaterialFaceSet* candidate : kept)
        {
            // An entry is compared with the first entry of each group, not with those merged into
            // it. With values 0, 0.008 and 0.016 and the 0.01 tolerance, the second joins the
            // first and the third stays separate.
            if (candidate->m_material == entry->m_material ||
                candidate->m_material->isEqual(*entry->m_material))
            {
                match = candidate;
                break;
            }
        }
        if (match != nullptr)
        {
            mergeInto(match, entry);
            merged = true;
        }
        else
        {
            kept.pushBack(entry);
        }
    }
    if (!merged)
    {
        return;
    }
    // The list still holds pointers to entries mergeInto has released, so it is cleared without
    // touching them. The survivors keep their references, and the one without a material moves to
    // the front.
    list.clear();
    if (materialLess != nullptr)
    {
        list.pushBack(materialLess);
    }
    for (tqgMaterialFaceSet* entry : kept)
    {
        list.pushBack(entry);
    }
}

// Equal materials are merged first, so that face sets from different entries share one entry when
// mergeFaceSets runs. Merging does not empty a list, so m_transparencyFlags stays right.
void tqgGeometry::optimize(tqgDisplayContext* context)
{
    mergeEqualMaterials(m_matSolidFaceSets);
    mergeEqualMaterials(m_matAlphaFaceSets);
    for (const tqArray<tqgMaterialFaceSet*>* list : {&m_matSolidFaceSets, &m_matAlphaFaceSets})
    {
        for (tqgMaterialFaceSet* entry : *list)
        {
            entry->mergeFaceSets(context);
        }
    }
}
