/*
 * Routes the document's material overrides to whichever display handler and world the frame
 * reports as active at the moment of the call. The recorded set in m_overrides is what gets
 * reapplied when geometry arrives and what the text dump lists.
 */
#include "App/Document/CConnectionDoc.h"

#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/Material/tqgMaterial.h"

void CConnectionDoc::SetMaterialOverride(tqgDisplayObject* object, tqgMaterial* material)
{
    m_overrides.Set(m_frame.GetActiveDisplayHandler(), m_frame.GetActiveDisplayWorld(), object, material);
}

void CConnectionDoc::ApplyMaterialOverride(tqUint64 id, tqgMaterial* material)
{
    tqMaterialOverrides::Apply(m_frame.GetActiveDisplayHandler(), m_frame.GetActiveDisplayWorld(), id,
                               material);
}

void CConnectionDoc::ReapplyMaterialOverrides()
{
    m_overrides.ReapplyAll(m_frame.GetActiveDisplayHandler(), m_frame.GetActiveDisplayWorld());
}

void CConnectionDoc::NoteGeometryAdded()
{
    // With nothing recorded, new geometry costs just this test; a single recorded id is enough to
    // reapply the whole set.
    if (!m_overrides.GetIds().empty())
    {
        ReapplyMaterialOverrides();
    }
}

// "override<TAB>id<TAB>alpha<TAB>textures<TAB>transparent" per override, then the active world's
// material count, so that a harness sees what a seek leaves behind.
void CConnectionDoc::DumpMaterialOverrides(std::ostream& out) const
{
    const std::vector<tqUint64>& ids = m_overrides.GetIds();
    const std::vector<tqgMaterial*>& materials = m_overrides.GetMaterials();
    // One index reads both vectors, so entry i of each must belong to the same override.
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const tqgMaterial* material = materials[i];
        // A null material still gets its line, with zeros in the last three columns.
        out << "override\t" << ids[i] << '\t' << (material != nullptr ? material->m_diffuse[3] : 0.0f) << '\t'
            << (material != nullptr ? material->getNumTextures() : 0) << '\t'
            << (material != nullptr && material->m_transparent ? 1 : 0) << '\n';
    }
    const tqgDisplayWorld* world = m_frame.GetActiveDisplayWorld();
    // -1 tells a missing active world from a world that holds 0 materials.
    out << "worldmaterials\t" << (world != nullptr ? world->m_materials.getSize() : -1) << '\n';
}
