// Joining the face sets of a material face set that share a vertex format, so that a geometry draws
// fewer, larger face sets.

#include <vector>

#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"

namespace
{
// Joined vertices are addressed by 16-bit indices.
const tqInt64 MAX_JOINED_VERTICES = 65536;

struct Group
{
    std::vector<tqgFaceSet*> members;
    tqInt64 totalVertices = 0;
    tqBool joinable = false;
};

// A face set may join others only when each of its primitives stays inside its own vertex set: a bad
// index would otherwise point into a neighbour's vertices once offset.
tqBool isJoinable(const tqgFaceSet& faceSet)
{
    if (faceSet.m_vertexSet == nullptr)
    {
        return false;
    }
    for (const tqgPrimitive* primitive : faceSet.m_primitives)
    {
        if (!primitive->referencesOnlyBelow(faceSet.m_vertexSet->m_numVertices))
        {
            return false;
        }
    }
    return true;
}

std::vector<Group> groupByFormat(const tqArray<tqgFaceSet*>& faceSets)
{
    std::vector<Group> groups;
    for (tqgFaceSet* faceSet : faceSets)
    {
        const tqBool joinable = isJoinable(*faceSet);
        const tqInt64 count = joinable ? faceSet->m_vertexSet->m_numVertices : 0;
        Group* target = nullptr;
        for (Group& group : groups)
        {
            if (joinable && group.joinable &&
                group.members[0]->m_vertexSet->m_format == faceSet->m_vertexSet->m_format &&
                group.totalVertices + count <= MAX_JOINED_VERTICES)
            {
                target = &group;
                break;
            }
        }
        if (target == nullptr)
        {
            groups.emplace_back();
            target = &groups.back();
            target->joinable = joinable;
        }
        target->members.push_back(faceSet);
        target->totalVertices += count;
    }
    return groups;
}

// Appends the vertices and primitives of source to the joined face set after the vertices copied so far.
void appendFaceSet(tqgFaceSet& joined, tqgFaceSet& source, tqInt32& copied)
{
    tqgVertexSet& from = *source.m_vertexSet;
    from.lock(tqgVertexSet::LOCK_READ, 0, -1);
    for (tqInt32 i = 0; i < from.m_numVertices; ++i)
    {
        joined.m_vertexSet->copyVertex(copied + i, i, &from);
    }
    from.unlock(0, -1);
    for (const tqgPrimitive* primitive : source.m_primitives)
    {
        tqgPrimitive* copy = new tqgPrimitive();
        copy->copy(*primitive, tqUint32(copied));
        joined.addPrimitive(copy);
    }
    copied += from.m_numVertices;
}

tqgFaceSet* joinGroup(const Group& group, tqgDisplayContext* context)
{
    tqgFaceSet* joined = tqgFaceSet::s_create(context);
    tqgVertexSet* vertices = tqgVertexSet::s_create(context);
    joined->setVertexSet(vertices);
    vertices->removeReference();
    vertices->allocate(tqInt32(group.totalVertices), group.members[0]->m_vertexSet->m_format, false);
    vertices->lock(tqgVertexSet::LOCK_DISCARD, 0, -1);
    tqInt32 copied = 0;
    for (tqgFaceSet* member : group.members)
    {
        appendFaceSet(*joined, *member, copied);
        member->removeReference();
    }
    vertices->unlock(0, -1);
    return joined;
}
} // namespace

void tqgMaterialFaceSet::mergeFaceSets(tqgDisplayContext* context)
{
    const std::vector<Group> groups = groupByFormat(m_faceSets);
    if (tqInt32(groups.size()) == m_faceSets.getSize())
    {
        return;
    }
    m_faceSets.clear();
    for (const Group& group : groups)
    {
        // A group of one keeps its face set and the list's reference to it.
        m_faceSets.pushBack(group.members.size() > 1 ? joinGroup(group, context) : group.members[0]);
    }
    for (tqgFaceSet* faceSet : m_faceSets)
    {
        faceSet->mergePrimitives();
    }
}
