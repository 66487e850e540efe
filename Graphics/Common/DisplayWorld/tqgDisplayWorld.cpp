/*
 * Files display objects in three lists and keeps the records that hang on them: each object's
 * noted place, the dynamic list, the shadow-caster count and the number of gaps. Every addition
 * ends in file and noteAdded, and every removal from a living world goes through takeOut and
 * noteRemoved, so the records change together with the lists. Methods that use a combined index
 * close the gaps first, since a gap would shift the numbering. Objects removed with deferred
 * release wait in a separate list that releasePending empties in two steps. Apart from the
 * destructor, the methods here leave locking to the caller.
 */
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"

#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Light/tqgLightManager.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Material/tqgMaterialManager.h"

tqgDisplayWorld* (*tqgDisplayWorld::s_create)() = nullptr;

namespace
{
// The material of the first material face set of the object's first geometry, the key of grouping.
const tqgMaterial* firstMaterial(const tqgDisplayObject* object)
{
    const tqgGeometry* geometry = object->getGeometry(0);
    if (geometry == nullptr)
    {
        return nullptr;
    }
    // The alpha face sets are looked at only when there are no solid ones. An object without
    // either has a null key, so such objects are grouped with each other.
    const tqArray<tqgMaterialFaceSet*>& entries =
        !geometry->m_matSolidFaceSets.isEmpty() ? geometry->m_matSolidFaceSets : geometry->m_matAlphaFaceSets;
    return entries.isEmpty() ? nullptr : entries[0]->m_material;
}

void printList(tqOstream& stream, const tqArray<tqgDisplayObject*>& list, const char* title)
{
    // The title brings the closing bracket with it: three solid objects print as "[3] Solid
    // Objects:".
    stream << "[" << list.getSize() << title;
    for (const tqgDisplayObject* object : list)
    {
        object->print(stream);
    }
}
} // namespace

void tqgBoxExpand(float box[6], const float point[3])
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // A NaN coordinate fails both comparisons and leaves the box unchanged.
        box[axis] = point[axis] < box[axis] ? point[axis] : box[axis];
        box[3 + axis] = point[axis] > box[3 + axis] ? point[axis] : box[3 + axis];
    }
}

tqBool tqgVec3NearlyEqual(const float a[3], const float b[3], float tolerance)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const float d = a[axis] - b[axis];
        // Written as a negated test so that a NaN difference counts as not equal.
        if (!(d < tolerance && -d < tolerance))
        {
            return false;
        }
    }
    return true;
}

tqgDisplayWorld::tqgDisplayWorld()
    : m_materialManager(nullptr), m_lightManager(nullptr), m_groupByMaterial(false),
      m_depthSortTransparent(true), m_lastSortFrom{0, 0, 0}, m_lastSortTo{0, 0, 0}, m_sortForced(true),
      m_shadowCasterCount(0), m_nextBoxUpdate(-1), m_boxUpdatesPerFrame(1), m_pendingReleaseMark(0),
      m_lock(LOCK_SPIN_COUNT, true), m_gaps{0, 0, 0}
{
}

tqgDisplayWorld::~tqgDisplayWorld()
{
    lock();
    for (tqArray<tqgDisplayObject*>& list : m_objects)
    {
        for (tqgDisplayObject* object : list)
        {
            if (object != nullptr)
            {
                // The notes are cleared before the reference goes, because releasing it may
                // destroy the object. An object that others still hold is then free to enter
                // another world.
                noteRemoved(object);
                object->removeReference();
            }
        }
        list.clear();
    }
    m_dynamicObjects.clear();
    setMaterialManager(nullptr);
    setLightManager(nullptr);
    // Marking everything first makes the one call below release the whole list; with a mark of 0
    // it would only set the mark and return.
    m_pendingReleaseMark = m_pendingRelease.getSize();
    releasePending();
    for (tqgMaterial* material : m_materials)
    {
        material->removeReference();
    }
    m_materials.clear();
    unlock();
}

tqgDisplayWorld* tqgDisplayWorld::create()
{
    return new tqgDisplayWorld();
}

const tqArray<tqgDisplayObject*>& tqgDisplayWorld::listed(tqInt32 list) const
{
    closeGaps(list);
    return m_objects[list];
}

// Packs the list in place and keeps its order: A, null, B, null, C becomes A, B, C, with B noted
// at 1 and C at 2. It can be const because the lists and gap counts are mutable.
void tqgDisplayWorld::closeGaps(tqInt32 list) const
{
    if (m_gaps[list] == 0)
    {
        return;
    }
    // The entries before the first gap stay where they are, and so do their notes.
    tqArray<tqgDisplayObject*>& objects = m_objects[list];
    tqInt32 kept = 0;
    while (kept < objects.getSize() && objects[kept] != nullptr)
    {
        ++kept;
    }
    for (tqInt32 i = kept; i < objects.getSize(); ++i)
    {
        if (objects[i] != nullptr)
        {
            objects[kept] = objects[i];
            // The slot has to be written before this call, since notePlace finds the object
            // through the slot.
            notePlace(list, kept);
            ++kept;
        }
    }
    objects.setSize(kept);
    m_gaps[list] = 0;
}

void tqgDisplayWorld::closeAllGaps() const
{
    for (tqInt32 list = 0; list < NUM_LISTS; ++list)
    {
        closeGaps(list);
    }
}

// Takes each list's size off the index until it fits. With 3 solid and 2 alpha objects, index 4 is
// not below 3, so it becomes 1 and falls in the alpha list.
tqInt32 tqgDisplayWorld::locate(tqInt32 index, tqInt32& local) const
{
    local = index;
    if (local < 0)
    {
        return -1;
    }
    for (tqInt32 list = 0; list < NUM_LISTS; ++list)
    {
        if (local < m_objects[list].getSize())
        {
            return list;
        }
        local -= m_objects[list].getSize();
    }
    return -1;
}

tqBool tqgDisplayWorld::findPlace(const tqgDisplayObject* object, tqInt32& list, tqInt32& index) const
{
    // An object listed more than once is found by the search, which meets its first entry. A world
    // noted as the object's holds an entry of it until it takes that out; an object of no list, or
    // whose only entry another world holds, needs no search either.
    const tqgDisplayObject::WorldPlace& place = object->m_worldPlace;
    if (place.m_entries == 0 || (place.m_entries == 1 && place.m_world != nullptr && place.m_world != this))
    {
        return false;
    }
    // The note is used only if the slot it names still holds the object. With several entries it
    // names the one noted last, which need not be the first, so the search decides.
    if (place.m_world == this && place.m_entries == 1 && place.m_list >= 0 && place.m_list < NUM_LISTS &&
        place.m_index >= 0 && place.m_index < m_objects[place.m_list].getSize() &&
        m_objects[place.m_list][place.m_index] == object)
    {
        list = place.m_list;
        index = place.m_index;
        return true;
    }
    for (list = 0; list < NUM_LISTS; ++list)
    {
        index = m_objects[list].indexOf(const_cast<tqgDisplayObject*>(object));
        if (index >= 0)
        {
            // Renews the note for the next call. It can be missing although one entry is left:
            // taking out one of two entries clears the world in noteRemoved but keeps the count at
            // 1.
            if (place.m_entries == 1)
            {
                notePlace(list, index);
            }
            return true;
        }
    }
    return false;
}

// The slot must hold an object, not a gap. The entry count and the dynamic index are left alone.
void tqgDisplayWorld::notePlace(tqInt32 list, tqInt32 index) const
{
    tqgDisplayObject::WorldPlace& place = m_objects[list][index]->m_worldPlace;
    place.m_world = this;
    place.m_list = list;
    place.m_index = index;
}

void tqgDisplayWorld::notePlaces(tqInt32 list, tqInt32 from) const
{
    for (tqInt32 i = from; i < m_objects[list].getSize(); ++i)
    {
        if (m_objects[list][i] != nullptr)
        {
            notePlace(list, i);
        }
    }
}

void tqgDisplayWorld::forceSort()
{
    for (int axis = 0; axis < 3; ++axis)
    {
        m_lastSortFrom[axis] = 0.0f;
        m_lastSortTo[axis] = 0.0f;
    }
    m_sortForced = true;
}

void tqgDisplayWorld::noteAdded(tqgDisplayObject* object, tqInt32 list, tqInt32 index)
{
    if ((object->m_flags & tqgDisplayObject::FLAG_SHADOW_CASTER) != 0)
    {
        ++m_shadowCasterCount;
    }
    tqgDisplayObject::WorldPlace& place = object->m_worldPlace;
    place.m_entries++;
    // The list must already hold the object at this index, so file stores it before calling
    // noteAdded.
    notePlace(list, index);
    // An object that is not dynamic must not keep an index from an earlier listing.
    place.m_dynamicIndex = -1;
    if ((object->m_flags & tqgDisplayObject::FLAG_DYNAMIC) != 0)
    {
        place.m_dynamicIndex = m_dynamicObjects.getSize();
        m_dynamicObjects.pushBack(object);
    }
}

void tqgDisplayWorld::noteRemoved(tqgDisplayObject* object)
{
    // The flags are read as they are now, so they must still be those the object was added with.
    // That is why setObjectFlags takes an object out before it changes these bits.
    if ((object->m_flags & tqgDisplayObject::FLAG_SHADOW_CASTER) != 0 && m_shadowCasterCount > 0)
    {
        --m_shadowCasterCount;
    }
    tqgDisplayObject::WorldPlace& place = object->m_worldPlace;
    const tqInt32 noted = place.m_dynamicIndex;
    const tqBool trusted = place.m_world == this && place.m_entries == 1 && noted >= 0 &&
                           noted < m_dynamicObjects.getSize() && m_dynamicObjects[noted] == object;
    // A note that fails the checks costs a search through the dynamic list, which also finds
    // objects listed more than once.
    const tqInt32 dynamic = trusted ? noted : m_dynamicObjects.indexOf(object);
    if (dynamic >= 0)
    {
        m_dynamicObjects.removeAt(dynamic);
        // The last entry has moved into the freed place and needs its index corrected: removing 1
        // of 5 entries at index 1 brings the entry from index 4 there. If the last entry itself
        // was removed, nothing moved.
        if (dynamic < m_dynamicObjects.getSize() && m_dynamicObjects[dynamic]->m_worldPlace.m_world == this)
        {
            m_dynamicObjects[dynamic]->m_worldPlace.m_dynamicIndex = dynamic;
        }
    }
    place.m_entries = place.m_entries > 0 ? place.m_entries - 1 : 0;
    if (place.m_world == this)
    {
        // The place is forgotten but the entry count stays, as the object may still be listed
        // elsewhere. A note that names another world is not touched.
        place = tqgDisplayObject::WorldPlace{nullptr, -1, -1, -1, place.m_entries};
    }
}

void tqgDisplayWorld::file(tqgDisplayObject* object, tqInt32 list, tqInt32 index)
{
    tqArray<tqgDisplayObject*>& objects = m_objects[list];
    if (index >= objects.getSize())
    {
        index = objects.getSize();
        objects.pushBack(object);
    }
    else
    {
        objects.insertAt(index, object);
        // Every entry behind the new one has moved up by one, so its note is rewritten.
        notePlaces(list, index + 1);
    }
    noteAdded(object, list, index);
}

// Empties one slot and hands the list's reference to the caller, without releasing it. The slot
// must hold an object.
tqgDisplayObject* tqgDisplayWorld::takeOut(tqInt32 list, tqInt32 index)
{
    tqArray<tqgDisplayObject*>& objects = m_objects[list];
    tqgDisplayObject* object = objects[index];
    if (keepsOrder())
    {
        // A gap keeps the order of the entries behind it; the gaps at the end go at once.
        objects[index] = nullptr;
        ++m_gaps[list];
        while (!objects.isEmpty() && objects[objects.getSize() - 1] == nullptr)
        {
            objects.popBack();
            --m_gaps[list];
        }
        // Closing the gaps moves and notes every entry behind the first: done once they are as many
        // as the entries, so that each removal pays for a bounded share of the pass.
        if (m_gaps[list] > MIN_GAPS_CLOSED && 2 * m_gaps[list] > objects.getSize())
        {
            closeGaps(list);
        }
    }
    else
    {
        objects.removeAt(index);
        if (index < objects.getSize())
        {
            // The former last entry now stands here and must be noted at its new place.
            notePlace(list, index);
        }
    }
    noteRemoved(object);
    return object;
}

tqInt32 tqgDisplayWorld::listForStatus(const tqgDisplayObject* object)
{
    switch (object->m_status)
    {
    case 1:
        return LIST_SOLID;
    case 2:
        return LIST_ALPHA;
    default:
        return LIST_MIXED;
    }
}

void tqgDisplayWorld::addDisplayObject(tqgDisplayObject* object)
{
    forceSort();
    object->addReference();
    const tqInt32 list = listForStatus(object);
    if (m_groupByMaterial)
    {
        // The search below reads the material of every entry it meets, so no null entry may be
        // left.
        closeGaps(list);
        const tqArray<tqgDisplayObject*>& objects = m_objects[list];
        const tqgMaterial* material = firstMaterial(object);
        // Searching from the end finds the last object with the same material: for materials A, A,
        // B a new A goes in at index 2, before B. Without a match the object goes to the end.
        for (tqInt32 i = objects.getSize() - 1; i >= 0; --i)
        {
            if (firstMaterial(objects[i]) == material)
            {
                file(object, list, i + 1);
                return;
            }
        }
    }
    file(object, list, m_objects[list].getSize());
}

void tqgDisplayWorld::addDisplayObjects(tqgDisplayObject* const* objects, tqInt32 count)
{
    for (tqInt32 i = 0; i < count; ++i)
    {
        addDisplayObject(objects[i]);
    }
}

void tqgDisplayWorld::insertDisplayObject(tqgDisplayObject* object, tqInt32 index)
{
    // The caster count and the dynamic list describe the listed objects whichever way they came in,
    // and an inserted transparent object is as unsorted as an added one.
    closeAllGaps();
    forceSort();
    object->addReference();
    tqInt32 local = index < 0 ? 0 : index;
    for (tqInt32 list = LIST_SOLID; list < LIST_MIXED; ++list)
    {
        // An index equal to the size appends to that list. With 3 solid and 2 alpha objects, 3
        // appends to the solid list, 4 goes to alpha index 1 and 6 to mixed index 1. The object's
        // status plays no part in the choice.
        if (local <= m_objects[list].getSize())
        {
            file(object, list, local);
            return;
        }
        local -= m_objects[list].getSize();
    }
    file(object, LIST_MIXED, local);
}

tqInt32 tqgDisplayWorld::findDisplayObject(const tqgDisplayObject* object) const
{
    closeAllGaps();
    tqInt32 list, index;
    if (!findPlace(object, list, index))
    {
        return -1;
    }
    for (tqInt32 before = 0; before < list; ++before)
    {
        index += m_objects[before].getSize();
    }
    return index;
}

tqgDisplayObject* tqgDisplayWorld::getDisplayObject(tqInt32 index) const
{
    closeAllGaps();
    tqInt32 local;
    const tqInt32 list = locate(index, local);
    return list >= 0 ? m_objects[list][local] : nullptr;
}

tqInt32 tqgDisplayWorld::getNumDisplayObjects() const
{
    tqInt32 count = 0;
    for (tqInt32 list = 0; list < NUM_LISTS; ++list)
    {
        // Taking the gaps off the size gives the count without having to close them.
        count += m_objects[list].getSize() - m_gaps[list];
    }
    return count;
}

tqgDisplayObject* tqgDisplayWorld::removeDisplayObjectAt(tqInt32 index)
{
    closeAllGaps();
    tqInt32 local;
    const tqInt32 list = locate(index, local);
    return list >= 0 ? takeOut(list, local) : nullptr;
}

tqgDisplayObject* tqgDisplayWorld::removeDisplayObject(tqgDisplayObject* object)
{
    // Without a kept order the last entry fills the place, which a gap must not stand in for.
    if (!keepsOrder())
    {
        closeAllGaps();
    }
    tqInt32 list, index;
    // Both calls work on slots within one list, so gaps can stay open here. Removal by combined
    // index has to close them first.
    return findPlace(object, list, index) ? takeOut(list, index) : nullptr;
}

tqgDisplayObject* tqgDisplayWorld::removeDisplayObjectAtDeferred(tqInt32 index)
{
    tqgDisplayObject* object = removeDisplayObjectAt(index);
    if (object != nullptr)
    {
        // The reference from the lists goes to the caller, so the pending list needs one of its
        // own.
        object->addReference();
        m_pendingRelease.pushBack(object);
    }
    return object;
}

void tqgDisplayWorld::setObjectFlags(tqUint32 mask, tqBool set)
{
    const tqBool refile =
        (mask & (tqgDisplayObject::FLAG_DYNAMIC | tqgDisplayObject::FLAG_SHADOW_CASTER)) != 0;
    for (tqInt32 list : {LIST_SOLID, LIST_MIXED, LIST_ALPHA})
    {
        // Filing again may move an object to another place of its list (grouping puts it next to
        // its material), so the objects are taken from a copy: each is changed exactly once.
        tqArray<tqgDisplayObject*> objects(listed(list));
        for (tqInt32 i = objects.getSize() - 1; i >= 0; --i)
        {
            tqgDisplayObject* object = objects[i];
            // Taken out while the old flags still stand, so that noteRemoved undoes just what
            // noteAdded recorded for them.
            tqgDisplayObject* removed = refile ? removeDisplayObject(object) : nullptr;
            object->m_flags = set ? (object->m_flags | mask) : (object->m_flags & ~mask);
            if (removed != nullptr)
            {
                addDisplayObject(removed);
                // The world has taken a new reference by now, so dropping the one from the removal
                // cannot destroy the object.
                removed->removeReference();
            }
        }
    }
}

void tqgDisplayWorld::updateAllAABBs()
{
    closeAllGaps();
    for (const tqArray<tqgDisplayObject*>& list : m_objects)
    {
        for (tqgDisplayObject* object : list)
        {
            object->computeAABB();
        }
    }
}

void tqgDisplayWorld::getAABB(float outMinMax[6])
{
    // Without a camera no object is filtered out, neither by its flags nor by visibility.
    getShadowCasterAABB(outMinMax, nullptr);
}

void tqgDisplayWorld::getShadowCasterAABB(float outMinMax[6], tqgCamera* camera)
{
    // This also closes the gaps, so the loops below can use each entry without a null test.
    updateAllAABBs();
    for (int axis = 0; axis < 3; ++axis)
    {
        // If no object passes, the box stays inverted, with minimum 1e10 above maximum -1e10,
        // which tells a caller that it is empty.
        outMinMax[axis] = 1e10f;
        outMinMax[3 + axis] = -1e10f;
    }
    for (const tqArray<tqgDisplayObject*>& list : m_objects)
    {
        for (tqgDisplayObject* object : list)
        {
            if (camera != nullptr &&
                ((object->m_flags & tqgDisplayObject::FLAG_SHADOW_CASTER) == 0 || !isVisible(object, camera)))
            {
                continue;
            }
            float min[3], max[3];
            object->getWorldAABB(min, max);
            tqgBoxExpand(outMinMax, min);
            tqgBoxExpand(outMinMax, max);
        }
    }
}

void tqgDisplayWorld::print(tqOstream& stream) const
{
    printList(stream, getSolidObjects(), "] Solid Objects:\n\n");
    printList(stream, getAlphaObjects(), "] Alpha Objects:\n\n");
    printList(stream, getMixedObjects(), "] Mixed Objects:\n\n");
    stream << "Material Manager: \n";
    if (m_materialManager != nullptr)
    {
        m_materialManager->print(stream);
    }
    else
    {
        stream << "[NONE]\n";
    }
    stream << "Light Manager: \n";
    if (m_lightManager != nullptr)
    {
        m_lightManager->print(stream);
    }
    else
    {
        stream << "[NONE]\n";
    }
}

void tqgDisplayWorld::setMaterialManager(tqgMaterialManager* manager)
{
    tqgReplaceReference(m_materialManager, manager);
}

void tqgDisplayWorld::setLightManager(tqgLightManager* manager)
{
    tqgReplaceReference(m_lightManager, manager);
}

void tqgDisplayWorld::addMaterial(tqgMaterial* material)
{
    // Null is ignored. A material added twice has two entries and two references, and the
    // destructor releases one per entry.
    if (material != nullptr)
    {
        material->addReference();
        m_materials.pushBack(material);
    }
}

// The mark is the number of objects that were already waiting at the previous call, and only those
// are released. With 2 waiting, the first call sets the mark to 2; if 3 more arrive, the second
// call releases the first 2, moves the 3 to the front and marks them for the third.
void tqgDisplayWorld::releasePending()
{
    if (m_pendingReleaseMark == 0)
    {
        m_pendingReleaseMark = m_pendingRelease.getSize();
        return;
    }
    // The mark is limited to the list's size, so the loop stays within the list even if it has
    // become shorter since.
    const tqInt32 released = m_pendingReleaseMark <= m_pendingRelease.getSize() ? m_pendingReleaseMark
                                                                                : m_pendingRelease.getSize();
    for (tqInt32 i = 0; i < released; ++i)
    {
        m_pendingRelease[i]->removeReference();
    }
    const tqInt32 left = m_pendingRelease.getSize() - released;
    for (tqInt32 i = 0; i < left; ++i)
    {
        m_pendingRelease[i] = m_pendingRelease[released + i];
    }
    m_pendingRelease.setSize(left);
    m_pendingReleaseMark = left;
}
