#pragma once
// The version handshake: the server's first packet states its protocol version, the oldest client
// version it works with and a platform text. The client judges compatibility from the two numbers and
// learns the remote's byte order and pointer width from the text.

#include "Common/Base/tqBaseTypes.h"

extern const tqInt32 g_lumoProtocalVersion;           // 4510
extern const tqInt32 g_lumoProtocalMinimumCompatible; // 2300

enum
{
    // Remote versions from this one on send the statistics commands in their current form.
    TQ_LUMO_STATS_MIN_REMOTE_VERSION = 3000,
    // The remote versions before any version command has been read.
    TQ_LUMO_NO_REMOTE_VERSION = -1
};

// Results of a dispatched packet; 2 to 4 come from a version command.
enum tqLumoPacketResult
{
    TQ_LUMO_RESULT_OK = 0,
    TQ_LUMO_RESULT_UNRECOGNISED = 1,
    TQ_LUMO_RESULT_SERVER_NEWER = 2,
    TQ_LUMO_RESULT_SERVER_OLDER = 3,
    TQ_LUMO_RESULT_INCOMPATIBLE = 4
};

// The compatibility result of a version command whose fields were read (readOk) or not. Signed
// comparisons, as the fields are taken as signed 32-bit values.
tqInt32 tqLumoComputeCompatibility(tqBool readOk, tqInt32 remoteVersion, tqInt32 remoteMinimum);

struct tqLumoPlatformFlags
{
    tqBool m_isPS2;
    tqBool m_bigEndian;
    tqBool m_pointers64;
};

// Case-sensitive substring tests on the platform text; a PS2 text answers nothing else.
tqLumoPlatformFlags tqLumoParsePlatformText(const char* text);

// Flags of the client that the version command sets: the remote is a PS2; the application asked that
// the version callback not be called.
extern tqUint32 g_lumoRemoteIsPS2;
extern tqUint8 g_lumoSuppressVersionCallback;

// The refusal texts, composed into out (at most size - 1 characters and a terminator).
void tqLumoComposeIncompatibleText(char* out, int size, tqInt32 remoteVersion, tqInt32 remoteMinimum);
void tqLumoComposeNoVersionText(char* out, int size);

// Judges a non-zero packet result: stores the refusal text as the last error and answers true when the
// connection and the movie are to be closed. Without a version from the remote every non-zero result
// refuses it; afterwards only an incompatible version does.
tqBool tqLumoReportProtocolResult(tqInt32 result, tqInt32 remoteVersion, tqInt32 remoteMinimum);
