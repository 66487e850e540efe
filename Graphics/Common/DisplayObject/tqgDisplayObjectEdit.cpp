/*
 * Changes and copies the geometries of a display object: recolouring, cloning and merging.
 * References decide the order of steps: a list entry moved between lists carries its reference
 * along, while a part handed to a new holder gets a reference of its own before the old one is
 * released. cloneGeometry does the deep part of clone, and mergeGeometries combines the folding
 * helpers with a split of the mixed geometries.
 */
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"

#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"

namespace
{
// The share masks overlap, so a nonzero test is not enough: flags 0x02 meet SHARE_VERTEX_SETS but
// not SHARE_FACE_SETS, which is 0x06.
tqBool hasAll(tqUint32 flags, tqUint32 bits)
{
    return (flags & bits) == bits;
}

// The references move with the pointers, so none is added or released. The two lists must be
// different, since the target grows while the source is being walked.
void appendAll(tqArray<tqgGeometry*>& target, tqArray<tqgGeometry*>& source)
{
    for (tqgGeometry* geometry : source)
    {
        target.pushBack(geometry);
    }
    source.clear();
}

// Moves every material face set of the geometry into target (each filed by its own material).
void giveMaterialFaceSets(tqgGeometry* geometry, tqgGeometry* target)
{
    for (const tqArray<tqgMaterialFaceSet*>* list :
         {&geometry->m_matSolidFaceSets, &geometry->m_matAlphaFaceSets})
    {
        for (tqgMaterialFaceSet* entry : *list)
        {
            target->addMaterialFaceSet(entry);
        }
    }
}

// Keeps the first geometry of the list, which takes the material face sets of every other one.
void foldIntoFirst(tqArray<tqgGeometry*>& list)
{
    for (tqInt32 i = 1; i < list.getSize(); ++i)
    {
        giveMaterialFaceSets(list[i], list[0]);
        // Released only after its material face sets have been given to the first geometry.
        list[i]->removeReference();
    }
    // The test keeps an empty list empty; setting its size to 1 would create an entry with no
    // geometry behind it.
    if (list.getSize() > 1)
    {
        list.setSize(1);
    }
}

tqgGeometry* firstOrNew(tqArray<tqgGeometry*>& list)
{
    if (list.isEmpty())
    {
        // The reference from creation becomes the list's own, so no other is added.
        list.pushBack(tqgGeometry::s_create());
    }
    return list[0];
}
} // namespace

// A null material counts as opaque. With a transparent one, 2 solid, 1 alpha and 1 mixed
// geometries become 4 alpha ones and the status becomes 2.
void tqgDisplayObject::setMaterial(tqgMaterial* material)
{
    const tqBool transparent = material != nullptr && material->m_transparent;
    tqArray<tqgGeometry*>& kept = transparent ? m_alphaGeometries : m_solidGeometries;
    if (transparent)
    {
        m_status = STATUS_ALPHA;
        appendAll(kept, m_solidGeometries);
    }
    else
    {
        m_status = STATUS_SOLID;
        appendAll(kept, m_alphaGeometries);
    }
    appendAll(kept, m_mixedGeometries);
    for (tqgGeometry* geometry : kept)
    {
        geometry->setMaterial(material);
    }
}

// Each level is shared or copied by its own mask. Flags 0x03 share the material and the vertex
// sets but clone the face sets; 0x07 shares the face sets too, under a new material face set. The
// caller owns one reference to the result.
tqgGeometry* tqgDisplayObject::cloneGeometry(tqgGeometry* geometry, tqUint32 copyFlags,
                                             tqgDisplayContext* context) const
{
    tqgGeometry* copy = tqgGeometry::s_create();
    for (const tqArray<tqgMaterialFaceSet*>* list :
         {&geometry->m_matSolidFaceSets, &geometry->m_matAlphaFaceSets})
    {
        for (tqgMaterialFaceSet* entry : *list)
        {
            if (hasAll(copyFlags, SHARE_MATERIAL_FACE_SETS))
            {
                copy->addMaterialFaceSet(entry);
                continue;
            }
            tqgMaterialFaceSet* newEntry = tqgMaterialFaceSet::s_create();
            if (hasAll(copyFlags, SHARE_MATERIAL))
            {
                newEntry->setMaterial(entry->m_material);
            }
            else if (entry->m_material != nullptr)
            {
                tqgMaterial* material = tqgMaterial::s_create();
                *material = *entry->m_material;
                newEntry->setMaterial(material);
                // The new entry holds its own reference by now, so the one from creation is given
                // up.
                material->removeReference();
            }
            for (tqgFaceSet* faceSet : entry->m_faceSets)
            {
                if (hasAll(copyFlags, SHARE_FACE_SETS))
                {
                    newEntry->addFaceSet(faceSet);
                    continue;
                }
                tqgFaceSet* faceSetCopy = faceSet->clone(context, hasAll(copyFlags, SHARE_VERTEX_SETS));
                newEntry->addFaceSet(faceSetCopy);
                faceSetCopy->removeReference();
            }
            // Added only once its material is set, because the geometry files the entry by that
            // material.
            copy->addMaterialFaceSet(newEntry);
            newEntry->removeReference();
        }
    }
    return copy;
}

tqgDisplayObject* tqgDisplayObject::clone(tqUint32 copyFlags, tqgDisplayContext* context)
{
    const tqUint32 bits = copyFlags & SHARE_ALL;
    if (bits == SHARE_ALL)
    {
        // The object itself, with a reference of its own, so that the caller releases what it got
        // whichever case it asked for.
        addReference();
        return this;
    }
    tqgDisplayObject* copy = tqgDisplayObject::s_create();
    for (tqInt32 i = 0; i < getNumGeometries(); ++i)
    {
        tqgGeometry* geometry = getGeometry(i);
        // Needs all five lower bits; otherwise the geometry is rebuilt and the remaining bits
        // decide what its parts share.
        if (hasAll(bits, SHARE_GEOMETRIES))
        {
            copy->addGeometry(geometry);
            continue;
        }
        tqgGeometry* geometryCopy = cloneGeometry(geometry, bits, context);
        copy->addGeometry(geometryCopy);
        geometryCopy->removeReference();
    }
    // The name, the box and the render-state overrides are not carried over.
    copy->m_flags = m_flags;
    // Copied directly because the matrix already contains the local offset; setTransform would add
    // it a second time.
    tqgMat4Copy(copy->m_transform, m_transform);
    copy->m_isIdentity = m_isIdentity;
    copy->m_noOffset = m_noOffset;
    for (int axis = 0; axis < 3; ++axis)
    {
        copy->m_localOffset[axis] = m_localOffset[axis];
    }
    return copy;
}

// Folds the solid and alpha lists first, then splits each mixed geometry by material, so one with
// an opaque and a transparent entry feeds both lists. m_status is not recomputed here.
void tqgDisplayObject::mergeGeometries(tqgDisplayContext* context)
{
    foldIntoFirst(m_solidGeometries);
    foldIntoFirst(m_alphaGeometries);
    for (tqgGeometry* geometry : m_mixedGeometries)
    {
        for (const tqArray<tqgMaterialFaceSet*>* list :
             {&geometry->m_matSolidFaceSets, &geometry->m_matAlphaFaceSets})
        {
            for (tqgMaterialFaceSet* entry : *list)
            {
                const tqBool transparent = entry->m_material != nullptr && entry->m_material->m_transparent;
                firstOrNew(transparent ? m_alphaGeometries : m_solidGeometries)->addMaterialFaceSet(entry);
            }
        }
        // The entries have new holders by now, so the mixed geometry can be released; the list is
        // cleared after the loop.
        geometry->removeReference();
    }
    m_mixedGeometries.clear();
    for (tqArray<tqgGeometry*>* list : {&m_solidGeometries, &m_alphaGeometries})
    {
        if (!list->isEmpty())
        {
            (*list)[0]->optimize(context);
        }
    }
}
