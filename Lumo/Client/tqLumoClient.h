#pragma once
// The client API: the free functions through which the application uses the debugging client. They own
// the one debugging context of the process: at most one network connection and one movie (a recording
// has both), one deserializer and one handler of each kind. What the server displays reaches the
// application through callbacks it registers, each a function and a user pointer that is passed last.
//
// Misuse and protocol-version problems are reported by storing a text in the last-error buffer
// (tqLumoGetLastError) and returning false, 0, -1 or null; nothing is thrown. Most entry points empty
// that text first; those that do not say so. Everything runs on the thread that owns the window given
// to tqLumoInitNetwork, including every callback.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/System/Io/FileSystem/tqRegularFile.h"
#include "Lumo/Deserializer/tqLumoDeserializerCallbacks.h"
#include "Lumo/Handler/tqLumoCameraList.h"
#include "Lumo/Handler/tqLumoDisplayHandler.h"
#include "Lumo/Handler/tqLumoPluginHandler.h"
#include "Lumo/Inspect/tqLumoInspectHandler.h"
#include "Lumo/Network/tqLumoNetworkConnection.h"
#include "Lumo/Protocol/tqLumoLastError.h"
#include "Lumo/Stats/tqLumoStatsHandler.h"

class tqSocketMessageSink;
class tqLumoDeserializer;
class tqLumoMovie;
class tqLumoStatsHandler;
class tqMonitorStreamFrameInfo;
class tqOstream;
class tqClass;

// The index of a movie, owned by the caller and filled by the indexing pass. Entry k of both arrays
// describes the start of frame k + 1: entry 0 is the start of the file at time 0, entry k (k >= 1) the
// position and time just after the k-th step packet. The frame count is set when playback restarts.
struct tqLumoMovieFrameIndex
{
    tqInt32 m_frameCount = 0;
    tqArray<tqUint32> m_offsets;
    tqArray<tqReal> m_times; // continuous time in milliseconds
};

// Results of tqLumoHandleNotifications and tqLumoProcessPackets.
enum tqLumoNotifyResult
{
    TQ_LUMO_NOTIFY_NONE = 0,     // nothing done, an error, or the connection and movie were closed
    TQ_LUMO_NOTIFY_NO_MORE = 1,  // no more data for now / nothing to send
    TQ_LUMO_NOTIFY_FRAME = 2,    // a frame ended
    TQ_LUMO_NOTIFY_FLUSHED = 3,  // buffered messages were written
    TQ_LUMO_NOTIFY_CLOSED = 4,   // the server closed the connection
    TQ_LUMO_NOTIFY_CONNECTED = 5 // the connect succeeded
};

enum tqLumoNetworkState
{
    TQ_LUMO_NETWORK_NONE = 0,
    TQ_LUMO_NETWORK_CONNECTING = 1,
    TQ_LUMO_NETWORK_CONNECTED = 2,
    TQ_LUMO_NETWORK_FAILED = 3
};

enum tqLumoMovieState
{
    TQ_LUMO_MOVIE_NONE = 0,
    TQ_LUMO_MOVIE_PLAYING = 1,
    TQ_LUMO_MOVIE_RECORDING = 2
};

// ----------------------------------------------------------------------------------------------------
// Start-up, shutdown and information.

// Once per process: the pool and thread memory, the base system and the thread's 256 KB stack area.
// Does nothing when the base system runs already; always true.
tqBool tqLumoInitBaseSystem();
// Empties every stored callback; then, unless a connection or a movie is still open, releases the stack
// area and shuts the base system down.
tqBool tqLumoQuit();
const char* tqLumoGetBuildDate(); // no clear
tqInt32 tqLumoGetProtocalVersion();
tqInt32 tqLumoGetProtocalMinimumCompatible();

// ----------------------------------------------------------------------------------------------------
// Network.

// Closes an open movie, then creates the connection whose socket posts its events to window, creates the
// handler set and starts connecting. True whatever the connect gives; false while a handler set exists.
tqBool tqLumoInitNetwork(const char* host, tqInt32 port, tqSocketMessageSink* window);
tqBool tqLumoCloseNetwork();
// Reads and dispatches packets until a frame ended (2), no complete packet is left (1), or the server
// was refused and the connection and movie were closed (0).
tqInt32 tqLumoProcessPackets();
// Bytes from the server that came and wait for tqLumoProcessPackets; 0 without a connection.
tqInt32 tqLumoGetBytesWaiting(); // no clear
// Whether the server has ended its stream while the connection is still open: what waits is all that
// will come, and the close is reported after the last whole frame of it.
tqBool tqLumoIsServerStreamEnded(); // no clear
// Answers one socket message: param holds the event in its low 16 bits, an error in its high 16 bits.
// The close gives 4, or 1 while frames that came whole before the end wait: tqLumoProcessPackets
// hands them out one per call (2 each), and the close event comes again after the last of them. The
// client closes a connection itself when the server breaks the length rule or takes no data, and posts
// the close event for it: its 4 leaves the reason as the last error.
tqInt32 tqLumoHandleNotifications(tqUint32 param);
void tqLumoEnableNetworkNotifications(tqBool on);
tqInt32 tqLumoGetNetworkState();

// ----------------------------------------------------------------------------------------------------
// Movies.

tqBool tqLumoStartMovieRecord(const char* file);
void tqLumoStartMoviePlayback(const char* file, tqLumoMovieFrameIndex* index);
tqBool tqLumoIndexMovieFrame();
tqBool tqLumoRestartMoviePlayback(const char* file);              // no clear
tqBool tqLumoReopenMovie(const char* file);                       // no clear
void tqLumoMovieSeek(tqUint32 offset);                            // no clear
tqInt32 tqLumoMovieGetLength();                                   // no clear
void tqLumoMovieReplayFrames(tqInt32 fromFrame, tqInt32 toFrame); // no clear
tqBool tqLumoCloseMovie();
tqInt32 tqLumoGetMovieState();
tqBool tqLumoIsMovieCaching(); // no clear
tqBool tqLumoMovieRecordCamera(const tqLumoCameraInfo* camera);
tqBool tqLumoMovieViewerFilter(tqUint32 tag, tqBool hidden);
tqBool tqLumoMovieViewerIsFiltered(tqUint32 tag);
tqInt32 tqLumoSetMovieUserValue(tqInt32 value); // no clear
tqInt32 tqLumoGetMovieUserValue();              // no clear
// Why the file that the last recording or playback (start, restart or reopen) tried to open did not
// open: a name that is not a regular file, a movie too long for its offsets, a file the system refused;
// none after one that opened.
const tqFileRefusal& tqLumoGetMovieFileRefusal(); // no clear

// ----------------------------------------------------------------------------------------------------
// Clock and remote description.

tqReal tqLumoGetCurrentContinousTime();
void tqLumoSetCurrentContinousTime(tqReal time);
tqBool tqLumoResetCurrentTime();
tqInt32 tqLumoGetCurrentFrameCount();
void tqLumoSetCurrentFrameCount(tqInt32 frame);
tqBool tqLumoResetCurrentCounters();
tqInt32 tqLumoGetCurrentFrameSize();
tqInt32 tqLumoGetRemoteProtocalVersion();
tqInt32 tqLumoGetRemoteProtocalMinimumCompatible();
const char* tqLumoGetRemotePlatformString();
tqUint32 tqLumoIsRemotePS2();                               // no clear
tqUint32 tqLumoGetRemoteFlag();                             // no clear
tqReal tqLumoGetTimeScale();                                // no clear
tqUint8 tqLumoSetSuppressVersionCallback(tqUint8 suppress); // no clear

// ----------------------------------------------------------------------------------------------------
// Display and cameras.

tqBool tqLumoResetDisplay(); // no clear
void tqLumoClearDisplay();   // no clear
const tqArray<tqLumoImmPoint>* tqLumoImmGetCurrentPoints();
const tqArray<tqLumoImmLine>* tqLumoImmGetCurrentLines();
void tqLumoImmForceClear();
const tqArray<tqLumoCameraInfo*>* tqLumoGetCameraList();

// ----------------------------------------------------------------------------------------------------
// Messages to the server; all need a connected client. Picks and viewer switches wait in the send buffer
// for the next flush.

tqBool tqLumoMousePickStart(tqUint64 id, const tqReal point[3]);
tqBool tqLumoMousePickDrag(const tqReal point[3]);
tqBool tqLumoMousePickEnd();
tqBool tqLumoNetworkCreateViewer(tqUint32 id);
tqBool tqLumoNetworkDeleteViewer(tqUint32 id);
tqBool tqLumoNetworkToggleStateViewer(tqUint32 id);
tqBool tqLumoNetworkGetStateViewer(tqUint32 id, tqUint8* active);
tqBool tqLumoNetworkSendCommandE0();
tqBool tqLumoNetworkSendCommandE1(const char* text, tqInt32 value);

// ----------------------------------------------------------------------------------------------------
// Statistics: forwarders to the performance and memory statistics handlers.

typedef void (*tqLumoPerfStatRecordingCallback)(tqUint8 success, const char* file, tqInt32 unused,
                                                void* user);

void tqLumoStartPerfStatRecording(const char* file, tqInt32 saveType, tqInt32 frameCount,
                                  tqLumoPerfStatRecordingCallback callback, void* user);
tqBool tqLumoIsPerfStatRecording();
// Why the last recording's file could not be written when its name is not that of a regular file;
// none when it was written or failed for another reason. Valid in the recording callback and after it.
const tqFileRefusal& tqLumoGetPerfStatRecordingRefusal(); // no clear
tqUint8 tqLumoIsPerfStatPaused();
void tqLumoPerfStatPause();
void tqLumoPerfStatContinue();
void tqLumoSetPerfStatEnabledGroup(tqUint32 channel, const char** paths, tqInt32 count);
void tqLumoSetMemStatEnabledGroup(tqUint32 channel, const char** paths, tqInt32 count);
const tqArray<tqArray<char>>* tqLumoGetPerfStatEnabledGroup(tqUint32 channel);
const tqArray<tqArray<char>>* tqLumoGetMemStatEnabledGroup(tqUint32 channel);
void tqLumoPerfStatsToString(tqOstream& output, tqMonitorStreamAnalyzer::ReportLayout& layout);
tqBool tqLumoHasPerfStats();
tqBool tqLumoHasMemStats();
tqLumoStatsHandler::Node* tqLumoGetLastPerfStatRootNode();
tqLumoStatsHandler::Node* tqLumoGetLastMemStatRootNode();
tqLumoStatsHandler::Node* tqLumoBuildPerfStatTree(tqMonitorStreamFrameInfo* info, tqUint32* counter1,
                                                  tqUint32* counter2);

// ----------------------------------------------------------------------------------------------------
// Inspection: forwarders to the inspection handler. Without one each stores its text and gives 0.

// An object announced (added true) or removed by the server.
typedef tqLumoInspectHandler::ObjectCallback tqLumoInspectObjectCallback;
// An object's data arrived and was stored; data is the stored local copy.
typedef tqLumoInspectHandler::DataCallback tqLumoInspectDataCallback;
// A snapshot: the server's four layout bytes, then its packfile data.
typedef tqLumoInspectHandler::SnapshotCallback tqLumoSnapshotCallback;

void* tqLumoInspectGetDataPtr(tqUint64 id);
void tqLumoInspectRequestData(tqUint64 id, tqBool optionA, tqBool optionB, tqBool allowResend);
tqUint64 tqLumoInspectGetRootClassID();
tqBool tqLumoInspectMakeLive(tqUint64 id);
void tqLumoInspectRegisterClassID(tqUint64 id, tqUint64 classId);
tqUint64 tqLumoInspectGetID(const void* object);
void tqLumoInspectSendUpdatedMember(tqUint64 id, const tqArray<tqUint16>& memberPath, tqInt32 memberType,
                                    const void* value);
tqUint64 tqLumoInspectGetDataClassID(tqUint64 id);

// ----------------------------------------------------------------------------------------------------
// Callback setters: each stores the pair (kept until tqLumoQuit, applied again to every new handler set)
// and puts it into the live target when there is one. A null function registers nothing.

tqBool tqLumoSetStepCallback(tqLumoStepCallback function, void* user);
tqBool tqLumoSetVersionCallback(tqLumoVersionCallback function, void* user);
tqBool tqLumoSetPerfStatCallback(tqLumoStatsHandler::ChannelCallback function, tqUint32 channel, void* user);
tqBool tqLumoSetMemStatCallback(tqLumoStatsHandler::ChannelCallback function, tqUint32 channel, void* user);
tqBool tqLumoSetTextCallback(tqLumoTextCallback function, void* user);
tqBool tqLumoSet3dTextCallback(tqLumo3dTextCallback function, void* user);
tqBool tqLumoSetViewerRegisteredCallback(tqLumoViewerRegisteredCallback function, void* user);
tqBool tqLumoSetViewerActiveCallback(tqLumoViewerActiveCallback function, void* user);
tqBool tqLumoSetAddGeometryCallback(tqLumoAddGeometryCallback function, void* user);
tqBool tqLumoSetShowGeometryCallback(tqLumoShowGeometryCallback function, void* user);
tqBool tqLumoSetHideGeometryCallback(tqLumoHideGeometryCallback function, void* user);
tqBool tqLumoSetResetDisplayCallback(tqLumoResetDisplayCallback function, void* user);
tqBool tqLumoSetUpdateColorCallback(tqLumoUpdateColorCallback function, void* user);
// Called when a seek in a movie takes an object back to before its first colour change.
tqBool tqLumoSetRestoreColorCallback(tqLumoRestoreColorCallback function, void* user);
tqBool tqLumoSetUpdateTransformCallback(tqLumoUpdateTransformCallback function, void* user);
tqBool tqLumoSetRemoveGeometryCallback(tqLumoRemoveGeometryCallback function, void* user);
tqBool tqLumoSetImmPointCallback(tqLumoImmPointCallback function, void* user);
tqBool tqLumoSetImmLineCallback(tqLumoImmLineCallback function, void* user);
tqBool tqLumoSetCameraAddedCallback(tqLumoCameraAddedCallback function, void* user);
tqBool tqLumoSetCameraUpdatedCallback(tqLumoCameraUpdatedCallback function, void* user);
tqBool tqLumoSetStructuredRecordCallback(tqLumoStructuredRecordCallback function, void* user);
tqBool tqLumoSetNamedIdListCallback(tqLumoNamedIdListCallback function, void* user);
tqBool tqLumoSetInspectObjectCallback(tqLumoInspectObjectCallback function, void* user);
tqBool tqLumoSetInspectDataCallback(tqLumoInspectDataCallback function, void* user);
tqBool tqLumoSetSnapshotCallback(tqLumoSnapshotCallback function, void* user);
tqBool tqLumoSetNetworkCallback0(tqLumoNetworkCallback function, void* user);
tqBool tqLumoSetNetworkCallback1(tqLumoNetworkCallback function, void* user);
