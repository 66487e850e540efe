/*
 * Keeps a shape's material face sets split by transparency and walks both lists for drawing,
 * bounds, ray tests and transforms. The methods that add, remove or refile entries also update
 * m_transparencyFlags, from which render picks its path. An entry is filed by its material's flag
 * at that moment, so after that flag changes updateTransparencyLists has to run before the next
 * render. The bounding box is built on request by computeAABB, and the other methods leave it
 * alone.
 */
#include "Graphics/Common/Geometry/tqgGeometry.h"

#include <initializer_list>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Object/tqgMemoryStatistics.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"
#include "Graphics/Common/Viewport/tqgViewport.h"

tqgGeometry* (*tqgGeometry::s_create)() = nullptr;

// Constant-initialised, so static initialisers elsewhere can use it whatever order they run in.
constinit const tqClass tqgGeometryClass("tqgGeometry", nullptr, sizeof(tqgGeometry), nullptr, 0, nullptr, 0,
                                         nullptr, 0, nullptr, nullptr, 0, 0);

namespace
{
const float s_boxStart = 3e38f;

// Leaves the box inverted, minimum 3e38 and maximum -3e38, so that the first point merged in by
// comparison replaces both ends.
void resetBox(float min[3], float max[3])
{
    for (int axis = 0; axis < 3; ++axis)
    {
        max[axis] = -s_boxStart;
        min[axis] = s_boxStart;
    }
}

// An entry without a material counts as opaque.
tqBool isTransparent(const tqgMaterialFaceSet* entry)
{
    return entry->m_material != nullptr && entry->m_material->m_transparent;
}

void releaseAll(tqArray<tqgMaterialFaceSet*>& list)
{
    for (tqgMaterialFaceSet* entry : list)
    {
        entry->removeReference();
    }
    list.clearAndDeallocate();
}
} // namespace

tqgGeometry::tqgGeometry() : m_aabbValid(0), m_transparencyFlags(0)
{
    resetBox(m_aabbMin, m_aabbMax);
}

tqgGeometry::~tqgGeometry()
{
    releaseAll(m_matSolidFaceSets);
    releaseAll(m_matAlphaFaceSets);
}

tqgGeometry* tqgGeometry::create()
{
    return new tqgGeometry();
}

tqInt32 tqgGeometry::addMaterialFaceSet(tqgMaterialFaceSet* materialFaceSet)
{
    materialFaceSet->addReference();
    if (isTransparent(materialFaceSet))
    {
        m_transparencyFlags |= HAS_ALPHA;
        m_matAlphaFaceSets.pushBack(materialFaceSet);
        return m_matAlphaFaceSets.getSize() - 1;
    }
    m_transparencyFlags |= HAS_SOLID;
    m_matSolidFaceSets.pushBack(materialFaceSet);
    return m_matSolidFaceSets.getSize() - 1;
}

tqInt32 tqgGeometry::createMaterialFaceSet(tqgDisplayContext* context)
{
    tqgMaterialFaceSet* materialFaceSet = tqgMaterialFaceSet::s_create();
    tqgFaceSet* faceSet = tqgFaceSet::s_create(context);
    tqgVertexSet* vertexSet = tqgVertexSet::s_create(context);
    faceSet->setVertexSet(vertexSet);
    materialFaceSet->addFaceSet(faceSet);
    const tqInt32 index = addMaterialFaceSet(materialFaceSet);
    // The creators' references are dropped once each object is held by the next: the vertex set by
    // the face set, that by the entry, and the entry by the list. Releasing earlier could destroy
    // an object still needed here.
    vertexSet->removeReference();
    faceSet->removeReference();
    materialFaceSet->removeReference();
    return index;
}

tqBool tqgGeometry::removeMaterialFaceSet(tqgMaterialFaceSet* materialFaceSet)
{
    struct ListAndBit
    {
        tqArray<tqgMaterialFaceSet*>* list;
        tqUint32 bit;
    };
    for (const ListAndBit& entry :
         {ListAndBit{&m_matAlphaFaceSets, HAS_ALPHA}, ListAndBit{&m_matSolidFaceSets, HAS_SOLID}})
    {
        const tqInt32 index = entry.list->indexOf(materialFaceSet);
        if (index < 0)
        {
            continue;
        }
        // The entry leaves the list before its reference is dropped, which may destroy it; a
        // caller that goes on using it needs its own reference. Indices from addMaterialFaceSet
        // can go stale: removing index 0 of three entries puts the former index 2 there.
        entry.list->removeAt(index);
        if (entry.list->isEmpty())
        {
            m_transparencyFlags &= ~entry.bit;
        }
        materialFaceSet->removeReference();
        return true;
    }
    return false;
}

void tqgGeometry::setMaterial(tqgMaterial* material)
{
    for (tqArray<tqgMaterialFaceSet*>* list : {&m_matSolidFaceSets, &m_matAlphaFaceSets})
    {
        for (tqgMaterialFaceSet* entry : *list)
        {
            entry->setMaterial(material);
        }
    }
    const tqBool transparent = material != nullptr && material->m_transparent;
    tqArray<tqgMaterialFaceSet*>& target = transparent ? m_matAlphaFaceSets : m_matSolidFaceSets;
    tqArray<tqgMaterialFaceSet*>& source = transparent ? m_matSolidFaceSets : m_matAlphaFaceSets;
    // Each entry's reference moves with its pointer, so no count changes and the source is cleared
    // without releasing anything.
    for (tqgMaterialFaceSet* entry : source)
    {
        target.pushBack(entry);
    }
    source.clear();
    m_transparencyFlags = transparent ? HAS_ALPHA : HAS_SOLID;
}

void tqgGeometry::updateTransparencyLists()
{
    // Built in local arrays, since filing in place would change the lists being walked. With alpha
    // [A, B] and solid [C, D], where A is now opaque and C transparent, the result is alpha [B, C]
    // and solid [A, D].
    tqArray<tqgMaterialFaceSet*> alpha, solid;
    for (const tqArray<tqgMaterialFaceSet*>* list : {&m_matAlphaFaceSets, &m_matSolidFaceSets})
    {
        for (tqgMaterialFaceSet* entry : *list)
        {
            (isTransparent(entry) ? alpha : solid).pushBack(entry);
        }
    }
    m_matAlphaFaceSets.swap(alpha);
    m_matSolidFaceSets.swap(solid);
    m_transparencyFlags = (m_matAlphaFaceSets.isEmpty() ? 0u : tqUint32(HAS_ALPHA)) |
                          (m_matSolidFaceSets.isEmpty() ? 0u : tqUint32(HAS_SOLID));
}

void tqgGeometry::renderList(const tqArray<tqgMaterialFaceSet*>& list, tqgDisplayContext* context)
{
    for (tqgMaterialFaceSet* entry : list)
    {
        entry->render(context);
    }
}

void tqgGeometry::render(tqgDisplayContext* context)
{
    // With a single list in use there is no order between lists to arrange, so the depth write
    // state stays as the context has it. Flags of 0 or 3 go on to the code below.
    if (m_transparencyFlags == HAS_SOLID)
    {
        renderList(m_matSolidFaceSets, context);
        return;
    }
    if (m_transparencyFlags == HAS_ALPHA)
    {
        renderList(m_matAlphaFaceSets, context);
        return;
    }
    const tqUint16 depthWrite = tqgDisplayContext::STATE_DEPTH_WRITE;
    // Without a current viewport the solid entries are drawn with depth writes off.
    const tqUint16 wanted =
        context->m_currentViewport != nullptr ? context->m_currentViewport->m_stateBits : 0;
    if ((context->m_stateBits & depthWrite) != (wanted & depthWrite))
    {
        context->setDepthWriteEnabled((wanted & depthWrite) != 0);
    }
    renderList(m_matSolidFaceSets, context);
    // Depth writes go off so that one alpha entry cannot hide another drawn after it, and come
    // back on only if they were on here.
    if ((context->m_stateBits & depthWrite) != 0)
    {
        context->setDepthWriteEnabled(false);
        renderList(m_matAlphaFaceSets, context);
        context->setDepthWriteEnabled(true);
    }
    else
    {
        renderList(m_matAlphaFaceSets, context);
    }
}

void tqgGeometry::computeAABB()
{
    // The constructor already left the box inverted, so the first call needs no reset. A geometry
    // without face sets ends with the inverted box and the flag set.
    if (m_aabbValid)
    {
        resetBox(m_aabbMin, m_aabbMax);
    }
    for (const tqArray<tqgMaterialFaceSet*>* list : {&m_matSolidFaceSets, &m_matAlphaFaceSets})
    {
        for (tqgMaterialFaceSet* entry : *list)
        {
            for (tqgFaceSet* faceSet : entry->m_faceSets)
            {
                faceSet->computeAABB(m_aabbMin, m_aabbMax);
            }
        }
    }
    m_aabbValid = 1;
}

tqInt32 tqgGeometry::intersectRay(const float ray[6], tqgGeometryHit& hit)
{
    float best = 3.4028235e38f;
    tqInt32 total = 0;
    for (const tqArray<tqgMaterialFaceSet*>* list : {&m_matSolidFaceSets, &m_matAlphaFaceSets})
    {
        for (tqInt32 m = 0; m < list->getSize(); ++m)
        {
            const tqArray<tqgFaceSet*>& faceSets = (*list)[m]->m_faceSets;
            for (tqInt32 f = 0; f < faceSets.getSize(); ++f)
            {
                tqgFaceSetHit scratch;
                const tqInt32 count = faceSets[f]->intersectRay(ray, scratch);
                // Only a strictly nearer hit is accepted, so on a tie the earlier face set stays,
                // solid list first. The total adds the counts of accepted face sets alone: counts
                // 2, 3 and 1 at t 5, 8 and 3 return 3, with the hit at t 3. Read the result as hit
                // or no hit, not as the number of crossings.
                if (count > 0 && scratch.m_t > 0.0f && scratch.m_t < best)
                {
                    total += count;
                    hit = {scratch, m, f};
                    best = scratch.m_t;
                }
            }
        }
    }
    return total;
}

void tqgGeometry::transform(const float matrix[16])
{
    for (const tqArray<tqgMaterialFaceSet*>* list : {&m_matSolidFaceSets, &m_matAlphaFaceSets})
    {
        for (tqgMaterialFaceSet* entry : *list)
        {
            for (tqgFaceSet* faceSet : entry->m_faceSets)
            {
                faceSet->transform(matrix);
            }
        }
    }
}

void tqgGeometry::markFaceSetsChanged()
{
    for (const tqArray<tqgMaterialFaceSet*>* list : {&m_matSolidFaceSets, &m_matAlphaFaceSets})
    {
        for (tqgMaterialFaceSet* entry : *list)
        {
            for (tqgFaceSet* faceSet : entry->m_faceSets)
            {
                faceSet->markChanged(0, 0, 0);
                faceSet->markChangedSecond();
            }
        }
    }
}

void tqgGeometry::print(tqOstream& stream) const
{
    const char* transparency = m_transparencyFlags == HAS_SOLID   ? "opaque"
                               : m_transparencyFlags == HAS_ALPHA ? "fully transparent"
                                                                  : "unknown";
    stream << "\t\tName :[" << m_name << "]\n";
    stream << "\t\tTransparency : [" << transparency << "]\n";
    stream << "\t\t[" << m_matSolidFaceSets.getSize() << "] Solid face sets:\n";
    for (const tqgMaterialFaceSet* entry : m_matSolidFaceSets)
    {
        entry->print(stream);
    }
    stream << "\t\t[" << m_matAlphaFaceSets.getSize() << "] Alpha face sets:\n";
    for (const tqgMaterialFaceSet* entry : m_matAlphaFaceSets)
    {
        entry->print(stream);
    }
}

void tqgTransformAABB(float box[6], const float matrix[16])
{
    float low[3] = {1e33f, 1e33f, 1e33f};
    float high[3] = {-1e33f, -1e33f, -1e33f};
    for (int corner = 0; corner < 8; ++corner)
    {
        // Bits 0, 1 and 2 of corner pick the maximum x, y and z: corner 5 is (box[3], box[1],
        // box[5]). All eight are needed because a rotation can make any of them an extreme.
        const float point[3] = {box[(corner & 1) ? 3 : 0], box[(corner & 2) ? 4 : 1],
                                box[(corner & 4) ? 5 : 2]};
        float moved[3];
        tqgVec3TransformProjective(moved, point, matrix);
        for (int axis = 0; axis < 3; ++axis)
        {
            low[axis] = moved[axis] < low[axis] ? moved[axis] : low[axis];
            high[axis] = moved[axis] > high[axis] ? moved[axis] : high[axis];
        }
    }
    // Written back after the loop, since the corners are read from box. tqgGeometry declares
    // m_aabbMax before m_aabbMin, so its box has to be copied into the order used here.
    for (int axis = 0; axis < 3; ++axis)
    {
        box[axis] = low[axis];
        box[3 + axis] = high[axis];
    }
}

const tqClass* tqgGeometry::getClassType() const
{
    return &tqgGeometryClass;
}

void tqgGeometry::collectMemoryStatistics(tqStatisticsCollector* collector, const tqClass*) const
{
    tqgReportArrayBuffer(collector, "matSolidFaceSets", m_matSolidFaceSets);
    tqgReportArrayBuffer(collector, "matAlphaFaceSets", m_matAlphaFaceSets);
    tqgReportEntries(collector, "matSolidFaceSets[]", m_matSolidFaceSets);
    tqgReportEntries(collector, "matAlphaFaceSets[]", m_matAlphaFaceSets);
}
