#include "App/Display/CTQGDisplayHandler.h"

#include "Common/Base/Math/Scalar/tqMathFunctions.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContextLock.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Material/tqgMaterialManager.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Texture/tqgTexture.h"
#include "Lumo/Client/tqLumoClient.h"

#include <algorithm>

namespace
{
// How many entries ahead of the cursor a transform update fetches the object of.
const tqInt32 TRANSFORM_PREFETCH_AHEAD = 8;

// The lines of an object that a transform update writes and reads.
void prefetchTransform(const tqgDisplayObject* object)
{
    __builtin_prefetch(object->m_transform, 1);
    __builtin_prefetch(object->m_transform + 15, 1);
    __builtin_prefetch(&object->m_noOffset);
}

// tqgDisplayObject::setTransform with the identity flag false. Every frame moves every object, so the
// matrix goes straight into an object without a local offset rather than through a copy.
void setObjectTransform(tqgDisplayObject* object, const tqTransform* transform)
{
    if (object->m_noOffset)
    {
        transform->get4x4ColumnMajor(object->m_transform);
        object->m_isIdentity = false;
        return;
    }
    float matrix[16];
    transform->get4x4ColumnMajor(matrix);
    object->setTransform(matrix, false);
}
} // namespace

CTQGDisplayHandler::CTQGDisplayHandler(tqgDisplayWorld* world, tqgDisplayContext* context)
    : m_displayContext(context), m_displayWorld(world), m_sharedShapes(context)
{
    m_displayContext->addReference();
    m_displayWorld->addReference();
    tqgDisplayContextLock lock(m_displayContext);
    if (m_displayWorld->m_materialManager == nullptr && tqgMaterial::s_create != nullptr)
    {
        tqgMaterialManager* manager = tqgMaterialManager::s_create(m_displayContext);
        m_displayWorld->setMaterialManager(manager);
        manager->removeReference();
    }
    // A back end without textures or materials draws the objects in the world's default material.
    m_materialTexture = tqgTexture::s_create != nullptr ? tqgTexture::s_create(m_displayContext) : nullptr;
    if (m_materialTexture != nullptr)
    {
        m_materialTexture->loadBuiltIn(MATERIAL_TEXTURE_IMAGE);
        m_materialTexture->realize(false);
    }

    tqLumoSetAddGeometryCallback(&OnAddGeometryCallback, this);
    tqLumoSetShowGeometryCallback(&OnShowGeometryCallback, this);
    tqLumoSetHideGeometryCallback(&OnHideGeometryCallback, this);
    tqLumoSetResetDisplayCallback(&OnResetDisplayCallback, this);
    tqLumoSetUpdateColorCallback(&OnUpdateColorCallback, this);
    tqLumoSetRestoreColorCallback(&OnRestoreColorCallback, this);
    tqLumoSetUpdateTransformCallback(&OnUpdateTransformCallback, this);
    tqLumoSetRemoveGeometryCallback(&OnRemoveGeometryCallback, this);
    // The immediates are read from the client's buffers while drawing.
    tqLumoSetImmPointCallback(nullptr, nullptr);
    tqLumoSetImmLineCallback(nullptr, nullptr);
}

CTQGDisplayHandler::~CTQGDisplayHandler()
{
    tqLumoSetAddGeometryCallback(nullptr, nullptr);
    tqLumoSetShowGeometryCallback(nullptr, nullptr);
    tqLumoSetHideGeometryCallback(nullptr, nullptr);
    tqLumoSetResetDisplayCallback(nullptr, nullptr);
    tqLumoSetUpdateColorCallback(nullptr, nullptr);
    tqLumoSetRestoreColorCallback(nullptr, nullptr);
    tqLumoSetUpdateTransformCallback(nullptr, nullptr);
    tqLumoSetRemoveGeometryCallback(nullptr, nullptr);
    m_sharedShapes.clear();
    m_displayContext->removeReference();
    m_displayWorld->removeReference();
    if (m_materialTexture != nullptr)
    {
        m_materialTexture->removeReference();
    }
}

void CTQGDisplayHandler::OnAddGeometryCallback(const tqArray<tqDisplayGeometry*>* geometries,
                                               const tqTransform* transform, tqUint64 id, tqUint32,
                                               void* user)
{
    static_cast<CTQGDisplayHandler*>(user)->AddGeometry(geometries, transform, id);
}

void CTQGDisplayHandler::OnShowGeometryCallback(tqUint64 id, void* user)
{
    static_cast<CTQGDisplayHandler*>(user)->ShowGeometry(id);
}

void CTQGDisplayHandler::OnHideGeometryCallback(tqUint64 id, void* user)
{
    static_cast<CTQGDisplayHandler*>(user)->HideGeometry(id);
}

void CTQGDisplayHandler::OnResetDisplayCallback(tqInt32 discard, void* user)
{
    static_cast<CTQGDisplayHandler*>(user)->ResetDisplay(discard != 0);
}

void CTQGDisplayHandler::OnUpdateColorCallback(tqUint32 color, tqUint64 id, tqUint32, void* user)
{
    static_cast<CTQGDisplayHandler*>(user)->UpdateColor(color, id);
}

void CTQGDisplayHandler::OnRestoreColorCallback(tqUint64 id, tqUint32, void* user)
{
    static_cast<CTQGDisplayHandler*>(user)->RestoreColor(id);
}

void CTQGDisplayHandler::OnUpdateTransformCallback(const tqTransform* transform, tqUint64 id, tqUint32,
                                                   void* user)
{
    static_cast<CTQGDisplayHandler*>(user)->UpdateTransform(transform, id);
}

void CTQGDisplayHandler::OnRemoveGeometryCallback(tqUint64 id, tqUint32, void* user)
{
    static_cast<CTQGDisplayHandler*>(user)->RemoveGeometry(id);
}

tqgDisplayObject* CTQGDisplayHandler::MakeObject(const tqArray<tqDisplayGeometry*>* geometries,
                                                 const tqTransform* transform, float color[3])
{
    tqgDisplayObject* object = m_sharedShapes.makeObject(geometries);
    if (transform != nullptr)
    {
        setObjectTransform(object, transform);
    }
    color[0] = tqMath::randReal01();
    color[1] = tqMath::randReal01();
    color[2] = tqMath::randReal01();
    SetObjectMaterial(object, color[0], color[1], color[2], 1.0f);
    return object;
}

void CTQGDisplayHandler::SetObjectMaterial(tqgDisplayObject* object, float red, float green, float blue,
                                           float alpha)
{
    if (tqgMaterial::s_create == nullptr)
    {
        return;
    }
    tqgMaterial* material = tqgMaterial::s_create();
    material->setDiffuseColor(red, green, blue, alpha);
    if (m_materialTexture != nullptr)
    {
        material->addTexture(m_materialTexture);
    }
    object->setMaterial(material);
    material->removeReference();
}

void CTQGDisplayHandler::AddGeometry(const tqArray<tqDisplayGeometry*>* geometries,
                                     const tqTransform* transform, tqUint64 id)
{
    {
        tqgDisplayContextLock lock(m_displayContext);
        float color[3];
        tqgDisplayObject* object = MakeObject(geometries, transform, color);
        // Not put into the world: the client follows every add with a show.
        Entry* entry = FindEntry(id);
        if (entry != nullptr)
        {
            ReleaseEntryObject(*entry);
            entry->m_object = object;
        }
        else
        {
            m_entryIndex[id] = tqInt32(m_entries.size());
            m_entries.push_back({id, object, {}, false});
            entry = &m_entries.back();
        }
        std::copy(color, color + 3, entry->m_addedColor);
    }
    if (m_addedHook)
    {
        m_addedHook();
    }
}

void CTQGDisplayHandler::ReleaseEntryObject(Entry& entry)
{
    tqgDisplayObject* object = entry.m_object;
    // Out of the world, its reference is the entry's: the one dropped below.
    if (entry.m_shown)
    {
        m_displayWorld->removeDisplayObject(object);
        entry.m_shown = false;
    }
    if (object == m_selectedObject)
    {
        m_selectedObject = nullptr;
        m_hasPointOfInterest = false;
        NoteSelection();
    }
    entry.m_object = nullptr;
    object->removeReference();
}

void CTQGDisplayHandler::ShowGeometry(tqUint64 id)
{
    Entry* entry = FindEntry(id);
    if (entry != nullptr && !entry->m_shown)
    {
        m_displayWorld->addDisplayObject(entry->m_object);
        entry->m_shown = true;
        entry->m_object->removeReference();
        // Overrides apply to objects of the world only: a new object takes its own once shown.
        if (m_addedHook)
        {
            m_addedHook();
        }
    }
}

void CTQGDisplayHandler::HideGeometry(tqUint64 id)
{
    Entry* entry = FindEntry(id);
    if (entry != nullptr && entry->m_shown)
    {
        // The reference the world gives back is the entry's from now on.
        m_displayWorld->removeDisplayObject(entry->m_object);
        entry->m_shown = false;
    }
}

void CTQGDisplayHandler::RemoveGeometry(tqUint64 id)
{
    tqgDisplayContextLock lock(m_displayContext);
    const tqInt32 index = IndexOf(id);
    if (index < 0)
    {
        return;
    }
    ReleaseEntryObject(m_entries[size_t(index)]);
    SwapEntries(index, tqInt32(m_entries.size()) - 1);
    m_entryIndex.erase(id);
    m_entries.pop_back();
}

void CTQGDisplayHandler::ResetDisplay(tqBool discard)
{
    if (discard)
    {
        ClearAll();
        return;
    }
    for (const Entry& entry : m_entries)
    {
        HideGeometry(entry.m_id);
    }
}

void CTQGDisplayHandler::ClearAll()
{
    tqLumoImmForceClear();
    // No entry is left to name the selection, and the view lets the world go right after a clear.
    if (m_selectedObject != nullptr)
    {
        m_selectedObject = nullptr;
        m_hasPointOfInterest = false;
        NoteSelection();
    }
    for (Entry& entry : m_entries)
    {
        // Objects the world still holds stay there; the view discards the whole world next.
        if (!entry.m_shown)
        {
            entry.m_object->removeReference();
        }
    }
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_entryIndex.clear();
    m_transformCursor = 0;
    m_sharedShapes.clear();
}

void CTQGDisplayHandler::SetObjectColor(tqgDisplayObject* object, tqUint32 argb)
{
    const float scale = 0.003921569f;
    if (tqgMaterial::s_create == nullptr)
    {
        return;
    }
    SetObjectMaterial(object, float((argb >> 16) & 255) * scale, float((argb >> 8) & 255) * scale,
                      float(argb & 255) * scale, float(argb >> 24) * scale);
    RefileObject(object);
}

void CTQGDisplayHandler::RefileObject(tqgDisplayObject* object)
{
    // Filed again, so that it moves between the solid and the transparent list. The world finds the
    // object through the place it noted: no combined index, which would cost a pass over the lists.
    tqgDisplayObject* removed = m_displayWorld->removeDisplayObject(object);
    if (removed != nullptr)
    {
        m_displayWorld->addDisplayObject(removed);
        removed->removeReference();
    }
}

void CTQGDisplayHandler::UpdateColor(tqUint32 argb, tqUint64 id)
{
    tqgDisplayContextLock lock(m_displayContext);
    Entry* entry = FindEntry(id);
    if (entry != nullptr)
    {
        SetObjectColor(entry->m_object, argb);
    }
    // A recolour replaces the object's materials: the overrides kept by id are applied again.
    if (m_addedHook)
    {
        m_addedHook();
    }
}

void CTQGDisplayHandler::RestoreColor(tqUint64 id)
{
    tqgDisplayContextLock lock(m_displayContext);
    Entry* entry = FindEntry(id);
    if (entry != nullptr)
    {
        SetObjectMaterial(entry->m_object, entry->m_addedColor[0], entry->m_addedColor[1],
                          entry->m_addedColor[2], 1.0f);
        RefileObject(entry->m_object);
    }
    if (m_addedHook)
    {
        m_addedHook();
    }
}

void CTQGDisplayHandler::UpdateTransform(const tqTransform* transform, tqUint64 id)
{
    tqgDisplayContextLock lock(m_displayContext);
    const tqInt32 count = tqInt32(m_entries.size());
    if (m_transformCursor >= count)
    {
        m_transformCursor = 0;
    }
    // The server sends the transforms of a frame in the same order every frame: moving each entry to
    // the cursor keeps the table in that order, so that the next frame finds each one there, at the
    // cost of one comparison; the index is asked only when the order changed. An id without an entry
    // leaves the cursor at the start, as a search of the whole table that fails would.
    const tqInt32 found = m_transformCursor < count && m_entries[size_t(m_transformCursor)].m_id == id
                              ? m_transformCursor
                              : IndexOf(id);
    if (found < 0)
    {
        m_transformCursor = 0;
        return;
    }
    if (found < m_transformCursor)
    {
        m_transformCursor = 0;
    }
    if (transform == nullptr)
    {
        return;
    }
    if (found != m_transformCursor)
    {
        SwapEntries(found, m_transformCursor);
    }
    // The updates to come are for the entries after this one: their objects, each in memory of its
    // own, are fetched while this one is written.
    if (m_transformCursor + TRANSFORM_PREFETCH_AHEAD < count)
    {
        prefetchTransform(m_entries[size_t(m_transformCursor + TRANSFORM_PREFETCH_AHEAD)].m_object);
    }
    setObjectTransform(m_entries[size_t(m_transformCursor)].m_object, transform);
    ++m_transformCursor;
}

tqInt32 CTQGDisplayHandler::IndexOf(tqUint64 id) const
{
    const auto found = m_entryIndex.find(id);
    return found != m_entryIndex.end() ? found->second : -1;
}

void CTQGDisplayHandler::SwapEntries(tqInt32 a, tqInt32 b)
{
    if (a == b)
    {
        return;
    }
    std::swap(m_entries[size_t(a)], m_entries[size_t(b)]);
    m_entryIndex[m_entries[size_t(a)].m_id] = a;
    m_entryIndex[m_entries[size_t(b)].m_id] = b;
}

CTQGDisplayHandler::Entry* CTQGDisplayHandler::FindEntry(tqUint64 id)
{
    const tqInt32 index = IndexOf(id);
    return index >= 0 ? &m_entries[size_t(index)] : nullptr;
}

CTQGDisplayHandler::Entry* CTQGDisplayHandler::FindEntryByObject(const tqgDisplayObject* object)
{
    for (Entry& entry : m_entries)
    {
        if (entry.m_object == object)
        {
            return &entry;
        }
    }
    return nullptr;
}

void CTQGDisplayHandler::SetSelectedObject(tqgDisplayObject* object)
{
    m_selectedObject = object;
    m_hasPointOfInterest = false;
    NoteSelection();
}

void CTQGDisplayHandler::NoteSelection()
{
    if (m_selectionHook)
    {
        const Entry* entry = m_selectedObject != nullptr ? FindEntryByObject(m_selectedObject) : nullptr;
        m_selectionHook(entry != nullptr ? entry->m_id : 0);
    }
}

const float* CTQGDisplayHandler::GetSelectedPointOfInterest()
{
    if (!m_hasPointOfInterest)
    {
        m_selectedPointOfInterest[0] = m_selectedPointOfInterest[1] = m_selectedPointOfInterest[2] = 0.0f;
    }
    return m_selectedPointOfInterest;
}

void CTQGDisplayHandler::SetSelectedPointOfInterest(const float worldPoint[3])
{
    if (m_selectedObject == nullptr)
    {
        m_hasPointOfInterest = false;
        return;
    }
    float inverse[16];
    tqgMat4InvertRigid(inverse, m_selectedObject->m_transform);
    tqgVec3TransformProjective(m_selectedPointOfInterest, worldPoint, inverse);
    m_hasPointOfInterest = true;
}
