#pragma once
// The program's one document: the data source of the views, a live connection to a debug server (or,
// with playback, a movie). It keeps the server of the current connection and the five most recently
// used servers, the auto-reconnect setting and its back-off, and runs the frame loop's idle step.
//
// Re-entrancy: the client calls the document's callbacks from inside tqLumoProcessPackets. Nothing
// called from there may process packets again or run a modal loop (in which socket messages would be
// handled and could close the connection whose reader is on the stack). A callback that needs a
// dialog or a message box hands it to RunAfterPackets; the idle step runs it once packet processing
// has returned.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "App/Document/CConnectionDocHost.h"
#include "App/Document/CDocument.h"
#include "Common/Base/tqBaseTypes.h"

class tqAppProfile;
class tqStopwatch;

class CConnectionDoc : public CDocument
{
public:
    struct MRUConnection
    {
        std::string m_host;
        tqInt32 m_port;
        tqInt32 m_order; // 0 = most recent; the array is kept sorted by it
    };

    enum
    {
        MRU_COUNT = 5,
        VIEWER_COUNT = 20, // viewer selections kept in the profile
        DEFAULT_PORT = 25001
    };

    // The constructor reads the profile and registers the step and version callbacks.
    CConnectionDoc(CConnectionDocHost& host, tqAppProfile& profile);
    // Writes the connection settings back to the profile.
    ~CConnectionDoc() override;

    CConnectionDoc(const CConnectionDoc&) = delete;
    CConnectionDoc& operator=(const CConnectionDoc&) = delete;

    // Titles the document "No Connection" and, with auto-reconnect, starts the first back-off step.
    tqBool OnNewDocument() override;
    // One pass of the frame loop; true asks for more idle time at once.
    tqBool StepIdle(tqBool force) override;

    void Connect(const std::string& host, tqInt32 port);
    void Disconnect() override;

    // A socket message other than a read without error (which only sets m_bDataPending): the main
    // frame's network notification hands it here.
    void HandleNetworkNotification(tqUint32 param);

    void SetAutoReconnect(tqBool on);
    void ResetReconnectBackoff();
    void IncreaseReconnectBackoff();
    float GetReconnectInterval() const { return m_reconnectInterval; }

    tqInt32 FindMRUConnection(const std::string& host, tqInt32 port) const;
    void GetMRUConnection(std::string& host, tqInt32& port, int index) const;
    void AddMRUConnection(const std::string& host, tqInt32 port);
    void SortMRUConnections();

    void ResetStatistics();
    void InvalidateViews();
    void UpdateViews();

    // Runs work after the current packet processing has returned (at once when none runs).
    void RunAfterPackets(std::function<void()> work);

    // The harness's view: one "key<TAB>value..." line per fact.
    void DumpState(std::ostream& out) const;

    // The display id of the object selected in the document's graphics views, 0 for none: what the
    // object tree's "Find the Visual Selection" looks for. The views set it as the selection changes.
    tqUint64 GetSelectedObjectId() const { return m_selectedObjectId; }
    void SetSelectedObjectId(tqUint64 displayId) { m_selectedObjectId = displayId; }

    tqBool m_bDataPending = false;
    tqBool m_bAutoReconnect = true;
    tqBool m_bConnectionNoted = false;
    std::string m_host;
    tqInt32 m_port = DEFAULT_PORT;
    tqInt32 m_nFrameBytes = 0;

private:
    static void OnStepCallback(tqReal frameTime, void* user);
    static void OnVersionCallback(const char* platform, tqInt32 version, tqInt32 minimum, void* user);

    void ReadProfile();
    void WriteProfile();
    void ReportConnectionLost();
    void CloseMovie();
    void RunDeferredWork();
    void AppendLocal(const std::string& text);

    CConnectionDocHost& m_frame;
    tqAppProfile& m_profile;
    std::vector<MRUConnection> m_mruConnections;
    std::vector<tqUint32> m_selectedViewers; // menu positions of the viewers selected last time
    std::unique_ptr<tqStopwatch> m_pReconnectClock;
    float m_reconnectInterval = 0.0f;
    // A connection of ours is open (from tqLumoInitNetwork until Disconnect): messages about it mean
    // something, messages queued before it was closed do not.
    tqBool m_bConnectionOpen = false;
    tqBool m_bInPacketProcessing = false;
    std::vector<std::function<void()>> m_afterPackets;
    tqUint64 m_selectedObjectId = 0;
};
