#include "App/Display/tqMaterialOverrides.h"

#include "App/Display/CTQGDisplayHandler.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"

namespace
{
// Moves every face set of the geometry into one new material face set of the material; gives the
// first texture of the old materials that have one, the last such material winning.
tqgTexture* refile(tqgGeometry& geometry, tqgMaterial* material)
{
    tqgTexture* texture = nullptr;
    tqgMaterialFaceSet* combined = tqgMaterialFaceSet::s_create();
    std::vector<tqgMaterialFaceSet*> old;
    for (const tqArray<tqgMaterialFaceSet*>* list :
         {&geometry.m_matSolidFaceSets, &geometry.m_matAlphaFaceSets})
    {
        old.insert(old.end(), list->begin(), list->end());
    }
    for (tqgMaterialFaceSet* materialFaceSet : old)
    {
        materialFaceSet->addReference(); // kept while it leaves the geometry
        for (tqInt32 f = 0; f < materialFaceSet->m_faceSets.getSize(); ++f)
        {
            combined->addFaceSet(materialFaceSet->m_faceSets[f]);
        }
        const tqgMaterial* oldMaterial = materialFaceSet->m_material;
        if (oldMaterial != nullptr && oldMaterial->getNumTextures() > 0 &&
            oldMaterial->m_textures[0] != nullptr)
        {
            texture = oldMaterial->m_textures[0];
        }
        geometry.removeMaterialFaceSet(materialFaceSet);
        materialFaceSet->removeReference();
    }
    combined->setMaterial(material);
    geometry.addMaterialFaceSet(combined);
    combined->removeReference();
    return texture;
}
} // namespace

void tqMaterialOverrides::Set(CTQGDisplayHandler* bridge, tqgDisplayWorld* world, tqgDisplayObject* object,
                              tqgMaterial* material)
{
    const CTQGDisplayHandler::Entry* entry = bridge != nullptr ? bridge->FindEntryByObject(object) : nullptr;
    if (entry == nullptr)
    {
        if (material != nullptr)
        {
            material->removeReference();
        }
        return;
    }
    const tqUint64 id = entry->m_id;
    for (size_t i = 0; i < m_ids.size(); ++i)
    {
        if (m_ids[i] == id)
        {
            tqgMaterial* old = m_materials[i];
            m_ids[i] = m_ids.back();
            m_materials[i] = m_materials.back();
            m_ids.pop_back();
            m_materials.pop_back();
            if (old != nullptr)
            {
                old->removeReference();
            }
            break;
        }
    }
    m_ids.push_back(id);
    m_materials.push_back(material);
    Apply(bridge, world, id, material);
}

void tqMaterialOverrides::Apply(CTQGDisplayHandler* bridge, tqgDisplayWorld* world, tqUint64 id,
                                tqgMaterial* material)
{
    // Runs for every override after every add and recolour: the entry tells whether the object is
    // shown, and the world takes it out through the place it noted, without a pass over its lists.
    CTQGDisplayHandler::Entry* entry =
        bridge != nullptr && world != nullptr ? bridge->FindEntry(id) : nullptr;
    if (entry == nullptr || !entry->m_shown || material == nullptr)
    {
        return;
    }
    world->lock();
    tqgDisplayObject* taken = world->removeDisplayObject(entry->m_object);
    if (taken == nullptr)
    {
        world->unlock();
        return;
    }
    tqgTexture* texture = nullptr;
    for (tqInt32 g = 0; g < taken->getNumGeometries(); ++g)
    {
        if (tqgTexture* found = refile(*taken->getGeometry(g), material))
        {
            texture = found;
        }
    }
    // The first texture met is the override's for good: later applications to the new objects of a
    // seek find the same one.
    if (texture != nullptr && material->getNumTextures() == 0)
    {
        material->addTexture(texture);
    }
    taken->setMaterial(material);
    if (world->m_materials.indexOf(material) < 0)
    {
        world->addMaterial(material);
    }
    taken->computeStatus();
    world->addDisplayObject(taken);
    taken->removeReference(); // the world's again
    world->unlock();
}

void tqMaterialOverrides::ReapplyAll(CTQGDisplayHandler* bridge, tqgDisplayWorld* world) const
{
    for (size_t i = 0; i < m_ids.size(); ++i)
    {
        Apply(bridge, world, m_ids[i], m_materials[i]);
    }
}

void tqMaterialOverrides::Drop()
{
    for (tqgMaterial* material : m_materials)
    {
        if (material != nullptr)
        {
            material->removeReference();
        }
    }
    m_ids.clear();
    m_materials.clear();
}
