/*
 * Draws a list of face sets under one shared material. render settles the depth-write state, makes
 * the material current or refreshes its shader constants, and only then draws, since the face sets
 * rely on that state. The list holds a reference to each face set, which the destructor drops;
 * mergeFaceSets may replace entries with joined ones under the same rule.
 */
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Object/tqgMemoryStatistics.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"
#include "Graphics/Common/Viewport/tqgViewport.h"

tqgMaterialFaceSet* (*tqgMaterialFaceSet::s_create)() = nullptr;

constinit const tqClass tqgMaterialFaceSetClass("tqgMaterialFaceSet", nullptr, sizeof(tqgMaterialFaceSet),
                                                nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, 0);

tqgMaterialFaceSet::tqgMaterialFaceSet() : m_material(nullptr) {}

tqgMaterialFaceSet::~tqgMaterialFaceSet()
{
    // Entries are used without a null test here and in render and print, so the list must never
    // contain null.
    for (tqgFaceSet* faceSet : m_faceSets)
    {
        faceSet->removeReference();
    }
    m_faceSets.clearAndDeallocate();
    setMaterial(nullptr);
}

tqgMaterialFaceSet* tqgMaterialFaceSet::create()
{
    return new tqgMaterialFaceSet();
}

// Null is accepted and leaves the set without a material, which is how the destructor lets go of
// it.
void tqgMaterialFaceSet::setMaterial(tqgMaterial* material)
{
    tqgReplaceReference(m_material, material);
}

void tqgMaterialFaceSet::addFaceSet(tqgFaceSet* faceSet)
{
    // The face set must not be null. The caller keeps its own reference and releases it
    // separately.
    faceSet->addReference();
    m_faceSets.pushBack(faceSet);
}

void tqgMaterialFaceSet::render(tqgDisplayContext* context)
{
    // An empty list must return before m_faceSets[0] is read below, and it leaves the current
    // material unchanged.
    if (m_faceSets.isEmpty())
    {
        return;
    }
    // An opaque, untextured material writes depth even where the viewport's state has it off for now.
    const tqUint16 wanted =
        context->m_currentViewport != nullptr ? context->m_currentViewport->m_stateBits : 0;
    // True just when the viewport wants depth writes but the context has them off. Keeping the
    // answer in a local lets the end of the function undo exactly what was switched on here.
    const tqBool depthWrite =
        context->m_passMode != 2 &&
        (context->m_materialMode & tqgDisplayContext::MATERIAL_MODE_FIXED_FUNCTION) != 0 &&
        m_material != nullptr && !m_material->m_transparent &&
        (context->m_stateBits & tqgDisplayContext::STATE_TEXTURE_2D) == 0 &&
        (m_material->getTransparencyFlags() & tqgMaterial::TRANSPARENT_DIFFUSE_ALPHA) == 0 &&
        (wanted & tqgDisplayContext::STATE_DEPTH_WRITE) != 0 &&
        (context->m_stateBits & tqgDisplayContext::STATE_DEPTH_WRITE) == 0;
    if (depthWrite)
    {
        context->setDepthWriteEnabled(true);
    }
    // The first face set's format stands for the whole list, and one without a vertex set gives 0.
    // Colours with blend weights give 1 + 4 = 5. The flags matter when the material selects its
    // shaders.
    tqUint32 vertexFlags = 0;
    if (const tqgVertexSet* set = m_faceSets[0]->m_vertexSet)
    {
        vertexFlags |= (set->m_format & tqgVertexSet::FORMAT_COLOR) != 0 ? 1u : 0u;
        vertexFlags |= (set->m_format & tqgVertexSet::FORMAT_TANGENT) != 0 ? 2u : 0u;
        vertexFlags |= (set->m_format & tqgVertexSet::FORMAT_BLEND_WEIGHTS) != 0 ? 4u : 0u;
    }
    // Comparing pointers skips a full state change when consecutive sets share a material. Its
    // shader constants are still refreshed, as they may differ between draws.
    if (m_material != context->m_currentMaterial)
    {
        context->setCurrentMaterial(m_material, vertexFlags);
    }
    else if (m_material != nullptr && m_material->m_shaderCollection != nullptr)
    {
        context->setShaderConstants(true);
    }
    for (tqgFaceSet* faceSet : m_faceSets)
    {
        faceSet->draw(context);
    }
    if (depthWrite)
    {
        context->setDepthWriteEnabled(false);
    }
}

void tqgMaterialFaceSet::print(tqOstream& stream) const
{
    stream << "\t\t\t\tMaterial:\n";
    if (m_material != nullptr)
    {
        m_material->print(stream);
    }
    else
    {
        stream << "\t\t\t\t[NONE]\n";
    }
    stream << "\t\t\t\t [" << m_faceSets.getSize() << "] face sets:\n";
    for (const tqgFaceSet* faceSet : m_faceSets)
    {
        faceSet->print(stream);
    }
}

const tqClass* tqgMaterialFaceSet::getClassType() const
{
    return &tqgMaterialFaceSetClass;
}

void tqgMaterialFaceSet::collectMemoryStatistics(tqStatisticsCollector* collector, const tqClass*) const
{
    if (m_material != nullptr)
    {
        collector->addReferencedObject("material", m_material, 0);
    }
    tqgReportArrayBuffer(collector, "faceSets", m_faceSets);
    // The group must be closed by the popGroup below, or later reports would land inside it.
    collector->pushGroup("faceSets");
    tqgReportEntries(collector, "faceSets[]", m_faceSets);
    collector->popGroup();
}
