/*
 * Judges whether a remote's protocol version can work with this client, reads byte order and
 * pointer width out of its platform text, and words the refusal. tqLumoReportProtocolResult ties
 * the results to the texts: it composes one in a local buffer, hands it to tqLumoSetLastError,
 * which copies it, and answers true to have the connection closed.
 */
#include "Lumo/Protocol/tqLumoHandshake.h"
#include "Lumo/Protocol/tqLumoLastError.h"

#include <cstdio>
#include <cstring>

const tqInt32 g_lumoProtocalVersion = 4510;
const tqInt32 g_lumoProtocalMinimumCompatible = 2300;

tqUint32 g_lumoRemoteIsPS2 = 0;
tqUint8 g_lumoSuppressVersionCallback = 0;

tqInt32 tqLumoComputeCompatibility(tqBool readOk, tqInt32 remoteVersion, tqInt32 remoteMinimum)
{
    // Equality is settled first, so the branches below see only a strictly newer or strictly older
    // remote.
    if (!readOk || remoteVersion == g_lumoProtocalVersion)
    {
        return TQ_LUMO_RESULT_OK;
    }
    if (remoteVersion > g_lumoProtocalVersion)
    {
        // A newer server decides by its own minimum: remote 4600 with minimum 4000 gives
        // SERVER_NEWER, since 4510 >= 4000, while minimum 4550 gives INCOMPATIBLE.
        return g_lumoProtocalVersion >= remoteMinimum ? TQ_LUMO_RESULT_SERVER_NEWER
                                                      : TQ_LUMO_RESULT_INCOMPATIBLE;
    }
    // The limit itself is still accepted: 2300 gives SERVER_OLDER, 2299 INCOMPATIBLE.
    if (remoteVersion < g_lumoProtocalMinimumCompatible)
    {
        return TQ_LUMO_RESULT_INCOMPATIBLE;
    }
    return TQ_LUMO_RESULT_SERVER_OLDER;
}

tqLumoPlatformFlags tqLumoParsePlatformText(const char* text)
{
    tqLumoPlatformFlags flags = {false, false, false};
    if (text == nullptr)
    {
        return flags;
    }
    // Returns before the other tests, so a "64" elsewhere in a PS2 text cannot set m_pointers64.
    if (std::strstr(text, "PS2") != nullptr)
    {
        flags.m_isPS2 = true;
        return flags;
    }
    const char* const bigEndian[] = {"XOTHER", "XBOX360", "PS3", "WII", "MAC"};
    for (const char* name : bigEndian)
    {
        if (std::strstr(text, name) != nullptr)
        {
            flags.m_bigEndian = true;
        }
    }
    // A PS3 text means 64-bit pointers unless it contains "32": "PS3" gives true, "PS3 32" false.
    // Other platforms need an explicit "64".
    const tqBool ps3 = std::strstr(text, "PS3") != nullptr;
    flags.m_pointers64 = std::strstr(text, "64") != nullptr || (ps3 && std::strstr(text, "32") == nullptr);
    return flags;
}

void tqLumoComposeIncompatibleText(char* out, int size, tqInt32 remoteVersion, tqInt32 remoteMinimum)
{
    if (out == nullptr || size <= 0)
    {
        return;
    }
    std::snprintf(out, size_t(size),
                  "A connection has been established but the protocal on the remote server is not compatible "
                  "with this client.\n"
                  "This client application has protocal version [%d].\n"
                  "It can work with servers of version [%d] or greater.\n"
                  "The remote server/game has protocal version [%d],\n"
                  "and it can work with clients of version [%d] or greater.\n"
                  "Please use the client that shipped with your Tarqo SDK.\n\n"
                  "Disconnecting...\n\n",
                  int(g_lumoProtocalVersion), int(g_lumoProtocalMinimumCompatible), int(remoteVersion),
                  int(remoteMinimum));
}

void tqLumoComposeNoVersionText(char* out, int size)
{
    if (out == nullptr || size <= 0)
    {
        return;
    }
    std::snprintf(
        out, size_t(size),
        "A connection has been established but the remote server has not supplied any version "
        "information.\n"
        "This probably means that your game/server was built with Tarqo libs without any versioning "
        "and are old.\n"
        "This client application has protocal version [%d].\n"
        "It can work with servers of version [%d] or greater.\n"
        "Please use the client that shipped with your Tarqo SDK.\n\n"
        "Disconnecting...\n\n",
        int(g_lumoProtocalVersion), int(g_lumoProtocalMinimumCompatible));
}

tqBool tqLumoReportProtocolResult(tqInt32 result, tqInt32 remoteVersion, tqInt32 remoteMinimum)
{
    // As large as the last-error buffer, so whatever fits here is stored uncut.
    char text[TQ_LUMO_LAST_ERROR_SIZE];
    // Tested before the result, because without a remote version any result refuses and there are
    // no remote numbers to print.
    if (remoteVersion == TQ_LUMO_NO_REMOTE_VERSION)
    {
        tqLumoComposeNoVersionText(text, int(sizeof(text)));
        tqLumoSetLastError(text);
        return true;
    }
    if (result == TQ_LUMO_RESULT_INCOMPATIBLE)
    {
        tqLumoComposeIncompatibleText(text, int(sizeof(text)), remoteVersion, remoteMinimum);
        tqLumoSetLastError(text);
        return true;
    }
    // Newer and older but compatible servers end here, with the last error left untouched.
    return false;
}
