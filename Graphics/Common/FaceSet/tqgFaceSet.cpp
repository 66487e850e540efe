/*
 * Holds triangle primitives, which it owns and deletes, together with one counted reference to a
 * vertex set that other face sets may share. Primitives come in through addPrimitive, which also
 * keeps the change flags and the largest device index count in step; clone uses the same path, so
 * a copy builds up its own values. Drawing and device index data are left to derived classes,
 * which supply s_create. Moving the shape rewrites the vertices themselves, under the vertex set's
 * lock.
 */
#include "Graphics/Common/FaceSet/tqgFaceSet.h"

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Common/Serialize/Classes/tqBaseClasses.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Object/tqgMemoryStatistics.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"

// Null until a back end sets it. clone calls it without a test, so it must be set before the first
// clone.
tqgFaceSet* (*tqgFaceSet::s_create)(tqgDisplayContext* context) = nullptr;

constinit const tqClass tqgFaceSetClass("tqgFaceSet", &tqReferencedObjectClass, sizeof(tqgFaceSet), nullptr,
                                        0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, 0);

tqgFaceSet::tqgFaceSet() : m_vertexSet(nullptr), m_flags(0), m_maxDeviceIndexCount(0) {}

tqgFaceSet::~tqgFaceSet()
{
    freePrimitives();
    m_primitives.clearAndDeallocate();
    setVertexSet(nullptr);
}

// The array is emptied after the deletes, so no pointer to a freed primitive stays behind.
void tqgFaceSet::freePrimitives()
{
    for (tqgPrimitive* primitive : m_primitives)
    {
        delete primitive;
    }
    m_primitives.clear();
}

void tqgFaceSet::setVertexSet(tqgVertexSet* vertexSet)
{
    tqgReplaceReference(m_vertexSet, vertexSet);
}

// For a set that arrives with a reference the caller would have to drop, such as a fresh clone.
// Its count goes from 1 to 2 in setVertexSet and back to 1 here, leaving the face set as sole
// holder. The argument must not be null.
void tqgFaceSet::adoptVertexSet(tqgVertexSet* vertexSet)
{
    setVertexSet(vertexSet);
    vertexSet->removeReference();
}

void tqgFaceSet::addPrimitive(tqgPrimitive* primitive)
{
    // A triangle list clears every flag, a strip only the two named below. From 0xE, a list leaves
    // 0 and a strip leaves 0x2, FLAG_CHANGED.
    if (primitive->m_type == tqgPrimitive::TYPE_TRIANGLE_LIST)
    {
        m_flags = 0;
    }
    m_flags &= ~tqUint32(FLAG_CHANGED_SECOND | FLAG_DEVICE_INDICES);
    if (primitive->m_deviceIndexObject != nullptr)
    {
        const tqInt32 count = primitive->m_deviceIndexObject->getCount();
        // The maximum only grows as primitives are added.
        if (count > m_maxDeviceIndexCount)
        {
            m_maxDeviceIndexCount = count;
        }
    }
    m_primitives.pushBack(primitive);
}

// Sharing means that a later transform of either face set moves both. A source without a vertex
// set gives a copy without one.
tqgFaceSet* tqgFaceSet::clone(tqgDisplayContext* context, tqBool shareVertexSet)
{
    tqgFaceSet* copy = s_create(context);
    if (shareVertexSet)
    {
        copy->setVertexSet(m_vertexSet);
    }
    else if (m_vertexSet != nullptr)
    {
        copy->adoptVertexSet(m_vertexSet->clone(context));
    }
    for (const tqgPrimitive* primitive : m_primitives)
    {
        tqgPrimitive* primitiveCopy = new tqgPrimitive();
        primitiveCopy->copy(*primitive, 0);
        copy->addPrimitive(primitiveCopy);
    }
    return copy;
}

void tqgFaceSet::realize(tqArray<tqUint32>* indexMemoryList)
{
    if (indexMemoryList != nullptr)
    {
        indexMemoryList->clear();
    }
}

void tqgFaceSet::reservedOperation() {}

void tqgFaceSet::draw(tqgDisplayContext*) {}

// Works in place, so every face set that shares the vertex set sees the change.
void tqgFaceSet::transform(const float matrix[16])
{
    if (m_vertexSet == nullptr)
    {
        return;
    }
    tqgVertexSet& set = *m_vertexSet;
    if (set.lock(tqgVertexSet::LOCK_READ_WRITE, 0, -1) == nullptr)
    {
        set.unlock(0, -1);
        return;
    }
    const tqBool withNormals = set.hasComponent(tqgVertexSet::COMPONENT_NORMAL);
    for (tqInt32 i = 0; i < set.m_numVertices; ++i)
    {
        const float* p =
            reinterpret_cast<const float*>(set.getVertexComponentData(tqgVertexSet::COMPONENT_POSITION, i));
        float moved[3];
        // The result goes to a local first, so all three source coordinates are read before the
        // vertex is overwritten.
        tqgVec3TransformProjective(moved, p, matrix);
        set.setVertexComponent(tqgVertexSet::COMPONENT_POSITION, i, moved);
        if (withNormals)
        {
            const float* n =
                reinterpret_cast<const float*>(set.getVertexComponentData(tqgVertexSet::COMPONENT_NORMAL, i));
            float turned[3];
            for (int r = 0; r < 3; ++r)
            {
                // A normal is a direction, so the translation in matrix[12] to matrix[14] is left
                // out: a move by (5, 0, 0) shifts the positions and leaves a normal of (0, 1, 0)
                // as it was.
                turned[r] = matrix[r] * n[0] + matrix[4 + r] * n[1] + matrix[8 + r] * n[2];
            }
            set.setVertexComponent(tqgVertexSet::COMPONENT_NORMAL, i, turned);
        }
    }
    set.unlock(0, -1);
}

// The arguments are ignored: the whole face set is marked, not a range.
void tqgFaceSet::markChanged(tqInt32, tqInt32, tqInt32)
{
    m_flags |= FLAG_CHANGED;
}

void tqgFaceSet::markChangedSecond()
{
    m_flags |= FLAG_CHANGED_SECOND;
}

void tqgFaceSet::print(tqOstream& stream) const
{
    stream << "\t\t\t\t\t[ " << m_primitives.getSize() << "] Primitives.\n";
    stream << "\t\t\t\t\t[ " << (m_vertexSet != nullptr ? m_vertexSet->m_numVertices : 0) << "] Vertices.\n";
}

const tqClass* tqgFaceSet::getClassType() const
{
    return &tqgFaceSetClass;
}

// The vertex set is reported as a referenced object because it may be shared, the primitives and
// their indices as memory of this face set. The group pushed here must be popped before returning.
void tqgFaceSet::collectMemoryStatistics(tqStatisticsCollector* collector, const tqClass*) const
{
    if (m_vertexSet != nullptr)
    {
        collector->addReferencedObject("vertices", m_vertexSet, 0);
    }
    collector->pushGroup("primitives");
    for (const tqgPrimitive* primitive : m_primitives)
    {
        collector->addObjectChunk("primitives[]", primitive, tqInt32(sizeof(tqgPrimitive)), 0);
        collector->addHeaderedChunk("primitives[].indices", primitive->m_indices);
    }
    collector->popGroup();
}
