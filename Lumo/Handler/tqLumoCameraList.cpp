/*
 * Finds the record for an incoming camera by a linear search over the names, then overwrites it or
 * allocates a new one. Records are appended and leave only together, so an index keeps its camera
 * until clear. A pointer from getCamera ends with its record, in clear or the destructor.
 */
#include "Lumo/Handler/tqLumoCameraList.h"

#include "Common/Base/Memory/tqThreadMemory.h"

#include <cstring>

namespace
{
// The name as the record holds it: at most 255 characters and a terminator, however the incoming
// record was filled.
void copyName(char* out, const char* in)
{
    size_t n = 0;
    while (n < size_t(tqLumoCameraInfo::NAME_SIZE - 1) && in[n] != 0)
    {
        ++n;
    }
    std::memcpy(out, in, n);
    out[n] = 0;
}

// Compares only the 255 characters a record can hold. An incoming name that fills all 256 bytes is
// stored cut to 255; comparing 256 would meet the stored terminator there and add another record
// at every update.
tqBool sameName(const char* stored, const char* incoming)
{
    return std::strncmp(stored, incoming, tqLumoCameraInfo::NAME_SIZE - 1) == 0;
}
} // namespace

tqLumoCameraList::tqLumoCameraList() {}

tqLumoCameraList::~tqLumoCameraList()
{
    clear();
    m_cameras.clearAndDeallocate();
}

void tqLumoCameraList::updateCamera(const tqLumoCameraInfo* incoming)
{
    if (incoming == nullptr)
    {
        return;
    }
    tqLumoCameraInfo* record = nullptr;
    for (tqLumoCameraInfo* camera : m_cameras)
    {
        if (sameName(camera->m_name, incoming->m_name))
        {
            record = camera;
            break;
        }
    }
    const tqBool isNew = record == nullptr;
    if (isNew)
    {
        record = static_cast<tqLumoCameraInfo*>(
            tqThreadMemory::getInstance().allocate(tqInt32(sizeof(tqLumoCameraInfo)), TQ_MEMORY_CLASS_LUMO));
        if (record == nullptr)
        {
            return;
        }
        // The record joins the list before its name is copied, so an added callback that walks the
        // list finds an empty name here.
        record->m_name[0] = 0;
        if (m_cameras.tryPushBack(record) != TQ_SUCCESS)
        {
            // The list did not take the record, so clear would never free it.
            tqThreadMemory::getInstance().deallocate(record);
            return;
        }
        if (m_added.m_function != nullptr)
        {
            // The name as it will be stored, so that the callback never reads past an unterminated one.
            char name[tqLumoCameraInfo::NAME_SIZE];
            copyName(name, incoming->m_name);
            m_added.m_function(name, m_added.m_user);
        }
    }
    copyName(record->m_name, incoming->m_name);
    for (int i = 0; i < 3; ++i)
    {
        record->m_from[i] = incoming->m_from[i];
        record->m_to[i] = incoming->m_to[i];
        record->m_up[i] = incoming->m_up[i];
    }
    record->m_far = incoming->m_far;
    record->m_near = incoming->m_near;
    record->m_fov = incoming->m_fov;
    if (!isNew && m_updated.m_function != nullptr)
    {
        m_updated.m_function(record, m_updated.m_user);
    }
}

tqLumoCameraInfo* tqLumoCameraList::getCamera(tqInt32 i) const
{
    return i >= 0 && i < m_cameras.getSize() ? m_cameras[i] : nullptr;
}

void tqLumoCameraList::clear()
{
    for (tqLumoCameraInfo* camera : m_cameras)
    {
        tqThreadMemory::getInstance().deallocate(camera);
    }
    m_cameras.clear();
}
