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

#include "App/Display/tqMaterialOverrides.h"
#include "App/Document/CConnectionDocHost.h"
#include "App/Document/CDelayedMenu.h"
#include "App/Document/CDocument.h"
#include "App/Document/tqPlaybackBarModel.h"
#include "Common/Base/tqBaseTypes.h"
#include "Lumo/Client/tqLumoClient.h"

class tqAppProfile;
class tqgDisplayObject;
class tqgMaterial;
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

    // Movies. OpenMovie indexes the file inside the call, behind the wait dialog; a file that cannot be
    // opened or holds no complete frame is refused and leaves no movie open. A file without a single
    // step packet is refused before anything changes, so the connection or movie goes on.
    enum MovieOpenResult
    {
        MOVIE_OPENED = 0,
        MOVIE_MISSING = 1,   // the file does not exist
        MOVIE_UNREADABLE = 2 // it exists but cannot be read or holds no complete frame
    };
    MovieOpenResult OpenMovie(const std::string& name);
    // The message that refuses the movie file the last OpenMovie refused, naming it and why.
    std::string MovieRefusalText(const std::string& name) const;
    void CloseMovie();
    void GoToFrame(tqInt32 frame, tqBool keepPaused);
    void StepForward(tqBool keepPaused);
    void StepBackward(tqBool keepPaused);
    void SetPaused(tqBool paused);
    void RestartPlaybackClock();
    void ToggleRealTimePlayback();
    std::string FormatTimeText() const;
    // Starts a recording into the file while connected; a file that does not open (a name that is not a
    // regular file, one the system refuses) changes nothing, and RecordingRefusalText says why.
    void StartRecording(const std::string& name);
    std::string RecordingRefusalText(const std::string& name) const;
    void StopRecording();
    tqBool IsMoviePlaying() const;

    // A snapshot the server sent: offered for saving unless a movie plays with the skip box ticked.
    void SaveSnapshot(const void* data, tqInt32 count, const tqUint8 layout[4]);
    // "SaveSnapOptions"/"Filename", checked: the name the snapshot dialog starts with.
    static std::string LoadSnapshotFileName(tqAppProfile& profile);

    // The frame edit's focus and typing, from the playback bar.
    void OnFrameEditFocus();
    void OnFrameEditText(const std::string& text);
    void OnFrameEditKillFocus();

    const tqPlaybackBarModel& GetPlaybackBar() const { return m_playbackBar; }
    tqPlaybackBarModel& GetPlaybackBar() { return m_playbackBar; }
    const tqLumoMovieFrameIndex& GetMovieIndex() const { return m_movieIndex; }

    // Runs work after the current packet processing has returned (at once when none runs).
    void RunAfterPackets(std::function<void()> work);

    // The harness's view: one "key<TAB>value..." line per fact.
    void DumpState(std::ostream& out) const;

    // The display id of the object selected in the document's graphics views, 0 for none: what the
    // object tree's "Find the Visual Selection" looks for. The views set it as the selection changes.
    tqUint64 GetSelectedObjectId() const { return m_selectedObjectId; }
    void SetSelectedObjectId(tqUint64 displayId) { m_selectedObjectId = displayId; }

    // The viewers and user-cameras menus: built with the frame the first time a connection succeeds
    // or a movie opens, emptied when the source goes, their queued changes replayed each idle pass.
    CPluginMenu& GetPluginMenu() { return *m_pluginMenu; }
    CCameraMenu& GetCameraMenu() { return *m_cameraMenu; }
    void BuildMenus();
    void EmptyMenus();
    void RefillCameraMenu();
    void FlushMenus();
    // A "Viewe&rs" item (command 400 + position): during playback hides or shows the viewer's
    // recorded output, else asks the server to create or delete it.
    void OnViewerMenu(tqUint32 position);
    // Material overrides of the display object dialog, applied through the active view's bridge and
    // world. SetMaterialOverride takes over the caller's reference on the material.
    void SetMaterialOverride(tqgDisplayObject* object, tqgMaterial* material);
    void ApplyMaterialOverride(tqUint64 id, tqgMaterial* material);
    // After a seek and after new geometry arrives.
    void ReapplyMaterialOverrides();
    // A view's bridge added, showed or recoloured an object: the overrides are applied again, so that
    // the server's later updates of an overridden object keep the override.
    void NoteGeometryAdded();
    // On disconnect, close and another movie.
    void DropMaterialOverrides() { m_overrides.Drop(); }
    const tqMaterialOverrides& GetMaterialOverrides() const { return m_overrides; }

    tqBool m_bDataPending = false;
    tqBool m_bAutoReconnect = true;
    tqBool m_bConnectionNoted = false;
    std::string m_host;
    tqInt32 m_port = DEFAULT_PORT;
    tqInt32 m_nFrameBytes = 0;
    std::string m_movieFileName;
    tqBool m_bMovieOpen = false;
    tqBool m_bPaused = false;
    tqBool m_bRealTime = true;
    tqBool m_bForward = true;
    tqBool m_bSkipSnapshotDialog = false;
    // A recording of ours runs: the client ending it on its own (a write failure) is then reported.
    tqBool m_bRecording = false;
    // Why the last movie file to play or to record into did not open.
    tqFileRefusal m_movieRefusal;

private:
    static void OnStepCallback(tqReal frameTime, void* user);
    static void OnSnapshotCallback(tqUint8 layout0, tqUint8 layout1, tqUint8 layout2, tqUint8 layout3,
                                   tqInt32 size, const void* data, void* user);
    static void OnVersionCallback(const char* platform, tqInt32 version, tqInt32 minimum, void* user);

    void ReadProfile();
    void WriteProfile();
    void WriteConnections();
    void WriteViewers();
    // Reports a connection that ended: why, when the client ended it itself (empty when not), the
    // console line, the back-off or the message box, and the status.
    void ReportConnectionLost(const std::string& reason);
    void RunDeferredWork();
    // Shows the movie's next frame when it is due; whether it did.
    tqBool StepMovie();
    // Arranges the pass that shows the next frame: a wake-up when it is due; true when the next pass
    // should run at once (playback without real-time pacing, a frame due already).
    tqBool ScheduleMovieStep();
    void NoteRecordingEnd();
    void IndexMovie();
    // The status after a refused file closed the source before it.
    void ShowSourceLost();
    void StartMoviePlay();
    void ShowFrame(tqInt32 frame);
    void SelectObjectZero();
    void PlaybackBarChanged();
    void AppendLocal(const std::string& text);
    void DumpMaterialOverrides(std::ostream& out) const;
    void DrawOwedFrame(tqBool visible);
    // The steps of StepIdle after the movie's (CConnectionDocIdle.cpp).
    void NoteConnection();
    void ReconnectOrWait();
    void ProcessPendingData(tqBool visible);

    CConnectionDocHost& m_frame;
    tqAppProfile& m_profile;
    std::vector<MRUConnection> m_mruConnections;
    std::unique_ptr<tqStopwatch> m_pReconnectClock;
    float m_reconnectInterval = 0.0f;
    // A connection of ours is open (from tqLumoInitNetwork until Disconnect): messages about it mean
    // something, messages queued before it was closed do not.
    tqBool m_bConnectionOpen = false;
    tqBool m_bInPacketProcessing = false;
    std::vector<std::function<void()>> m_afterPackets;
    tqLumoMovieFrameIndex m_movieIndex;
    std::unique_ptr<tqStopwatch> m_pPlaybackClock;
    tqPlaybackBarModel m_playbackBar;
    tqUint64 m_selectedObjectId = 0;
    std::unique_ptr<CPluginMenu> m_pluginMenu = std::make_unique<CPluginMenu>();
    std::unique_ptr<CCameraMenu> m_cameraMenu = std::make_unique<CCameraMenu>();
    tqMaterialOverrides m_overrides;
    // A network frame processed but not drawn yet, and the time since the last draw of one.
    tqBool m_bDrawOwed = false;
    std::unique_ptr<tqStopwatch> m_pDrawClock;
};
