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
    const tqArray<tqgMaterialFaceSet*>& entries =
        !geometry->m_matSolidFaceSets.isEmpty() ? geometry->m_matSolidFaceSets : geometry->m_matAlphaFaceSets;
    return entries.isEmpty() ? nullptr : entries[0]->m_material;
}

void printList(tqOstream& stream, const tqArray<tqgDisplayObject*>& list, const char* title)
{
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
        box[axis] = point[axis] < box[axis] ? point[axis] : box[axis];
        box[3 + axis] = point[axis] > box[3 + axis] ? point[axis] : box[3 + axis];
    }
}

tqBool tqgVec3NearlyEqual(const float a[3], const float b[3], float tolerance)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const float d = a[axis] - b[axis];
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
      m_lock(LOCK_SPIN_COUNT, true)
{
}

tqgDisplayWorld::~tqgDisplayWorld()
{
    lock();
    for (tqArray<tqgDisplayObject*>* list : {&m_solidObjects, &m_alphaObjects, &m_mixedObjects})
    {
        for (tqgDisplayObject* object : *list)
        {
            object->removeReference();
        }
        list->clear();
    }
    m_dynamicObjects.clear();
    setMaterialManager(nullptr);
    setLightManager(nullptr);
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

tqArray<tqgDisplayObject*>& tqgDisplayWorld::listForStatus(const tqgDisplayObject* object)
{
    switch (object->m_status)
    {
    case 1:
        return m_solidObjects;
    case 2:
        return m_alphaObjects;
    default:
        return m_mixedObjects;
    }
}

tqArray<tqgDisplayObject*>* tqgDisplayWorld::locate(tqInt32 index, tqInt32& local)
{
    local = index;
    if (local < 0)
    {
        return nullptr;
    }
    for (tqArray<tqgDisplayObject*>* list : {&m_solidObjects, &m_alphaObjects, &m_mixedObjects})
    {
        if (local < list->getSize())
        {
            return list;
        }
        local -= list->getSize();
    }
    return nullptr;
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

void tqgDisplayWorld::noteAdded(tqgDisplayObject* object)
{
    if ((object->m_flags & tqgDisplayObject::FLAG_SHADOW_CASTER) != 0)
    {
        ++m_shadowCasterCount;
    }
    if ((object->m_flags & tqgDisplayObject::FLAG_DYNAMIC) != 0)
    {
        m_dynamicObjects.pushBack(object);
    }
}

void tqgDisplayWorld::noteRemoved(tqgDisplayObject* object)
{
    if ((object->m_flags & tqgDisplayObject::FLAG_SHADOW_CASTER) != 0 && m_shadowCasterCount > 0)
    {
        --m_shadowCasterCount;
    }
    const tqInt32 dynamic = m_dynamicObjects.indexOf(object);
    if (dynamic >= 0)
    {
        m_dynamicObjects.removeAt(dynamic);
    }
}

void tqgDisplayWorld::addDisplayObject(tqgDisplayObject* object)
{
    forceSort();
    noteAdded(object);
    object->addReference();
    tqArray<tqgDisplayObject*>& list = listForStatus(object);
    if (m_groupByMaterial)
    {
        const tqgMaterial* material = firstMaterial(object);
        for (tqInt32 i = list.getSize() - 1; i >= 0; --i)
        {
            if (firstMaterial(list[i]) == material)
            {
                list.insertAt(i + 1, object);
                return;
            }
        }
    }
    list.pushBack(object);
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
    forceSort();
    noteAdded(object);
    object->addReference();
    tqInt32 local = index < 0 ? 0 : index;
    for (tqArray<tqgDisplayObject*>* list : {&m_solidObjects, &m_alphaObjects})
    {
        if (local <= list->getSize())
        {
            list->insertAt(local, object);
            return;
        }
        local -= list->getSize();
    }
    m_mixedObjects.insertAt(local < m_mixedObjects.getSize() ? local : m_mixedObjects.getSize(), object);
}

tqInt32 tqgDisplayWorld::findDisplayObject(const tqgDisplayObject* object) const
{
    tqInt32 base = 0;
    for (const tqArray<tqgDisplayObject*>* list : {&m_solidObjects, &m_alphaObjects, &m_mixedObjects})
    {
        const tqInt32 i = list->indexOf(const_cast<tqgDisplayObject*>(object));
        if (i >= 0)
        {
            return base + i;
        }
        base += list->getSize();
    }
    return -1;
}

tqgDisplayObject* tqgDisplayWorld::getDisplayObject(tqInt32 index) const
{
    tqInt32 local;
    const tqArray<tqgDisplayObject*>* list = const_cast<tqgDisplayWorld*>(this)->locate(index, local);
    return list != nullptr ? (*list)[local] : nullptr;
}

tqInt32 tqgDisplayWorld::getNumDisplayObjects() const
{
    return m_solidObjects.getSize() + m_alphaObjects.getSize() + m_mixedObjects.getSize();
}

tqgDisplayObject* tqgDisplayWorld::removeDisplayObjectAt(tqInt32 index)
{
    tqInt32 local;
    tqArray<tqgDisplayObject*>* list = locate(index, local);
    if (list == nullptr)
    {
        return nullptr;
    }
    tqgDisplayObject* object = (*list)[local];
    if (m_groupByMaterial || m_depthSortTransparent)
    {
        list->removeAtAndCopy(local);
    }
    else
    {
        list->removeAt(local);
    }
    noteRemoved(object);
    return object;
}

tqgDisplayObject* tqgDisplayWorld::removeDisplayObject(tqgDisplayObject* object)
{
    const tqInt32 index = findDisplayObject(object);
    return index >= 0 ? removeDisplayObjectAt(index) : nullptr;
}

tqgDisplayObject* tqgDisplayWorld::removeDisplayObjectAtDeferred(tqInt32 index)
{
    tqgDisplayObject* object = removeDisplayObjectAt(index);
    if (object != nullptr)
    {
        object->addReference();
        m_pendingRelease.pushBack(object);
    }
    return object;
}

void tqgDisplayWorld::setObjectFlags(tqUint32 mask, tqBool set)
{
    const tqBool refile =
        (mask & (tqgDisplayObject::FLAG_DYNAMIC | tqgDisplayObject::FLAG_SHADOW_CASTER)) != 0;
    for (tqArray<tqgDisplayObject*>* list : {&m_solidObjects, &m_mixedObjects, &m_alphaObjects})
    {
        // Filing again may move an object to another place of its list (grouping puts it next to
        // its material), so the objects are taken from a copy: each is changed exactly once.
        tqArray<tqgDisplayObject*> objects(*list);
        for (tqInt32 i = objects.getSize() - 1; i >= 0; --i)
        {
            tqgDisplayObject* object = objects[i];
            tqgDisplayObject* removed = refile ? removeDisplayObject(object) : nullptr;
            object->m_flags = set ? (object->m_flags | mask) : (object->m_flags & ~mask);
            if (removed != nullptr)
            {
                addDisplayObject(removed);
                removed->removeReference();
            }
        }
    }
}

void tqgDisplayWorld::updateAllAABBs()
{
    for (tqArray<tqgDisplayObject*>* list : {&m_solidObjects, &m_alphaObjects, &m_mixedObjects})
    {
        for (tqgDisplayObject* object : *list)
        {
            object->computeAABB();
        }
    }
}

void tqgDisplayWorld::getAABB(float outMinMax[6])
{
    getShadowCasterAABB(outMinMax, nullptr);
}

void tqgDisplayWorld::getShadowCasterAABB(float outMinMax[6], tqgCamera* camera)
{
    updateAllAABBs();
    for (int axis = 0; axis < 3; ++axis)
    {
        outMinMax[axis] = 1e10f;
        outMinMax[3 + axis] = -1e10f;
    }
    for (tqArray<tqgDisplayObject*>* list : {&m_solidObjects, &m_alphaObjects, &m_mixedObjects})
    {
        for (tqgDisplayObject* object : *list)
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
    printList(stream, m_solidObjects, "] Solid Objects:\n\n");
    printList(stream, m_alphaObjects, "] Alpha Objects:\n\n");
    printList(stream, m_mixedObjects, "] Mixed Objects:\n\n");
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
    if (material != nullptr)
    {
        material->addReference();
        m_materials.pushBack(material);
    }
}

void tqgDisplayWorld::releasePending()
{
    if (m_pendingReleaseMark == 0)
    {
        m_pendingReleaseMark = m_pendingRelease.getSize();
        return;
    }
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
