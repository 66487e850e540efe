#pragma once
// The client's state, one instance per process, and the operations the API's files share. Not for the
// application: it uses tqLumoClient.h.

#include "Lumo/Client/tqLumoClient.h"

class tqLumoDeserializer;
class tqLumoMovie;
class tqLumoNetworkConnection;

extern tqLumoDeserializer* g_lumoDeserializer;
extern tqLumoPluginHandler* g_lumoPluginHandler;
extern tqLumoDisplayHandler* g_lumoDisplayHandler;
extern tqLumoStatsHandler* g_lumoPerfStatsHandler;
extern tqLumoStatsHandler* g_lumoMemStatsHandler;
extern tqLumoCameraList* g_lumoCameraList;
extern tqLumoListCallbacks* g_lumoListCallbacks;
extern tqLumoTextCallbacks* g_lumoTextCallbacks;
extern tqLumoInspectHandler* g_lumoInspectHandler;
extern tqLumoMovie* g_lumoMovie;
// Why the last movie file the client tried to open did not open.
extern tqFileRefusal g_lumoMovieFileRefusal;
extern tqLumoNetworkConnection* g_lumoConnection;
extern tqLumoMovieFrameIndex* g_lumoMovieFrameIndex;
extern tqInt32 g_lumoIndexedFrameCount;
extern tqInt32 g_lumoMovieUserValue;
extern const char* const g_lumoBuildDate;

// Every (function, user) pair given to a setter, so that a new handler set gets them.
struct tqLumoStoredCallbacks
{
    template <typename F> using Pair = tqLumoCallback<F>;

    Pair<tqLumoStepCallback> m_step;
    Pair<tqLumoVersionCallback> m_version;
    Pair<tqLumoStatsHandler::ChannelCallback> m_perfStat[tqLumoStatsHandler::NUM_CHANNELS];
    Pair<tqLumoStatsHandler::ChannelCallback> m_memStat[tqLumoStatsHandler::NUM_CHANNELS];
    Pair<tqLumoTextCallback> m_text;
    Pair<tqLumo3dTextCallback> m_3dText;
    Pair<tqLumoViewerRegisteredCallback> m_viewerRegistered;
    Pair<tqLumoViewerActiveCallback> m_viewerActive;
    Pair<tqLumoAddGeometryCallback> m_addGeometry;
    Pair<tqLumoShowGeometryCallback> m_showGeometry;
    Pair<tqLumoHideGeometryCallback> m_hideGeometry;
    Pair<tqLumoResetDisplayCallback> m_resetDisplay;
    Pair<tqLumoUpdateColorCallback> m_updateColor;
    Pair<tqLumoRestoreColorCallback> m_restoreColor;
    Pair<tqLumoUpdateTransformCallback> m_updateTransform;
    Pair<tqLumoRemoveGeometryCallback> m_removeGeometry;
    Pair<tqLumoImmPointCallback> m_immPoint;
    Pair<tqLumoImmLineCallback> m_immLine;
    Pair<tqLumoCameraAddedCallback> m_cameraAdded;
    Pair<tqLumoCameraUpdatedCallback> m_cameraUpdated;
    Pair<tqLumoStructuredRecordCallback> m_structuredRecord;
    Pair<tqLumoNamedIdListCallback> m_namedIdList;
    Pair<tqLumoNetworkCallback> m_network[2];
    // The inspection handler's callbacks are stored by the inspection part of the API.
};

extern tqLumoStoredCallbacks g_lumoStoredCallbacks;

// Creates the viewer, inspection, display, performance and memory handlers, the camera list, the list
// and text callbacks and the deserializer, resets the clock and the tag lists and applies the stored
// callbacks. The viewer and inspection handlers talk through the connection when there is one.
void tqLumoCreateHandlers();
// Forgets the frame index and deletes the handler set; the stored callbacks stay.
void tqLumoDestroyHandlers();
void tqLumoApplyCallbacks();
void tqLumoClearCallbacks();

// Whether anything of a handler set exists (tqLumoInitNetwork refuses then).
tqBool tqLumoHasHandlerData();

// The connection exists, has a socket that is ok, and is not still connecting.
tqBool tqLumoIsConnected();
// A movie with a reader (writer): being played (recorded).
tqBool tqLumoIsMovieReading();
tqBool tqLumoIsMovieWriting();

// The parts of the close operations that keep the last-error text, for use inside other operations.
void tqLumoCloseNetworkInternal();
void tqLumoCloseMovieInternal();
// Opens file for reading as the movie; on failure stores the playback open text, leaves no movie and,
// when no connection remains, no handler set either (so that connecting afterwards works).
tqBool tqLumoOpenMovieForRead(const char* file);

// Hooks of the parts of the handler set that live in their own files: each creates its object, applies
// its stored callbacks, or deletes it (setting its global to null).
void tqLumoCreateStatsHandlers();
void tqLumoApplyStatsCallbacks();
void tqLumoDestroyStatsHandlers();
void tqLumoCreateInspectHandler();
void tqLumoApplyInspectCallbacks();
void tqLumoClearInspectCallbacks();
void tqLumoDestroyInspectHandler();
