#pragma once
// The client's view of the server's viewers: which ones the server has announced, which ones the client
// has asked it to run, and the messages that switch them on and off. Messages go to the connection's
// send writer and leave with its next flush; in a movie there is no writer and nothing is sent.
//
// Viewer ids index the active flags, so an id is accepted only below TQ_LUMO_MAX_VIEWER_ID: a server
// naming id 0xFFFFFFFF must not make the client allocate gigabytes of flags or send billions of
// messages when the selection is re-sent. The application's viewer menu needs a few hundred at most.

#include "Lumo/Util/tqLumoCallback.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqStreamWriter;

enum
{
    TQ_LUMO_MAX_VIEWER_ID = 1024
};

typedef void (*tqLumoViewerRegisteredCallback)(char* name, tqUint32 id, void* user);
typedef void (*tqLumoViewerActiveCallback)(tqUint32 idOrTag, void* user);

class tqLumoPluginHandler : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_LUMO);

    // sendWriter: the connection's send writer, null in a movie.
    explicit tqLumoPluginHandler(tqStreamWriter* sendWriter);
    ~tqLumoPluginHandler() override;

    // An announcement (command 0xC0): 1 when the id was announced before (or is refused), else 0. The
    // registered callback gets a new heap copy of the name (new[], length + 1 bytes, terminated), which
    // it owns and frees with delete[].
    virtual tqInt32 viewerRegistered(const char* name, tqInt32 length, tqUint32 id);
    // The server restarted a viewer (command 0xC1): it is asked for again and the active callback hears.
    virtual tqInt32 viewerReset(tqUint32 id);
    virtual tqInt32 createViewer(tqUint32 id);
    virtual tqInt32 deleteViewer(tqUint32 id);
    virtual tqInt32 toggleViewer(tqUint32 id);

    // 0 for ids beyond the flags.
    tqUint8 isViewerActive(tqUint32 id) const;
    // A star id always stores 0.
    void setViewerActive(tqUint32 id, tqUint8 state);
    void clearRegisteredViewers();
    // Sends the whole selection again: a create for every active id, a delete for every other one.
    void resendViewerStates();

    // Tells the active callback of a tag that the tag filter met for the first time.
    void reportViewerActive(tqUint32 idOrTag);

    static tqBool isViewerIdAccepted(tqUint32 id) { return id < tqUint32(TQ_LUMO_MAX_VIEWER_ID); }

    const tqArray<tqUint8>& getActiveFlags() const { return m_activeFlags; }
    const tqArray<tqUint32>& getStarIds() const { return m_starIds; }
    const tqArray<tqUint32>& getRegisteredIds() const { return m_registeredIds; }
    tqStreamWriter* getSendWriter() const { return m_sendWriter; }
    void setSendWriter(tqStreamWriter* writer) { m_sendWriter = writer; }

    tqLumoCallback<tqLumoViewerRegisteredCallback> m_registered;
    tqLumoCallback<tqLumoViewerActiveCallback> m_active;

protected:
    void sendViewerMessage(tqUint8 command, tqUint32 id);

    tqArray<tqUint8> m_activeFlags;    // indexed by viewer id; 1 = the client asked for it
    tqArray<tqUint32> m_starIds;       // announced with a '*' in the name: never stored as active
    tqArray<tqUint32> m_registeredIds; // in order of announcement
    tqStreamWriter* m_sendWriter;
};
