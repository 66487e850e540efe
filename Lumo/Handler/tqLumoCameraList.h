#pragma once
// The named cameras that a server (or a movie, which also holds the viewer's own recorded cameras)
// announces. The list keeps the latest state of each name and tells the application when a new name
// arrives and when a known camera changes.

#include "Lumo/Util/tqLumoCallback.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/tqBaseTypes.h"
#include "Lumo/Util/tqLumoPlainAllocator.h"

struct tqLumoCameraInfo
{
    enum
    {
        NAME_SIZE = 256
    };
    char m_name[NAME_SIZE]; // terminated
    tqReal m_from[3];
    tqReal m_to[3];
    tqReal m_up[3];
    // The wire sends near before far; the record keeps far first.
    tqReal m_far;
    tqReal m_near;
    tqReal m_fov;
};

typedef void (*tqLumoCameraAddedCallback)(const char* name, void* user);
typedef void (*tqLumoCameraUpdatedCallback)(tqLumoCameraInfo* camera, void* user);

class tqLumoCameraList
{
public:
    TQ_LUMO_DECLARE_PLAIN_ALLOCATOR(TQ_MEMORY_CLASS_LUMO);

    tqLumoCameraList();
    ~tqLumoCameraList();

    tqLumoCameraList(const tqLumoCameraList&) = delete;
    tqLumoCameraList& operator=(const tqLumoCameraList&) = delete;

    // A new name gets a record (the added callback hears of it before the record is filled); a known
    // name has its record overwritten and the updated callback gets the record.
    void updateCamera(const tqLumoCameraInfo* incoming);

    // Record i, null when i is not a valid index.
    tqLumoCameraInfo* getCamera(tqInt32 i) const;
    tqLumoCameraInfo* getCameraAt(tqInt32 i) const { return getCamera(i); }
    tqInt32 getNumCameras() const { return m_cameras.getSize(); }

    // Deletes every record; the array keeps its storage.
    void clear();

    const tqArray<tqLumoCameraInfo*>& getCameras() const { return m_cameras; }

    tqLumoCallback<tqLumoCameraAddedCallback> m_added;
    tqLumoCallback<tqLumoCameraUpdatedCallback> m_updated;

protected:
    tqArray<tqLumoCameraInfo*> m_cameras; // each record a block of its own, owned
};
