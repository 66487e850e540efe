#pragma once
// The structure layout of the server that the handshake's platform text describes, by the same text
// tests the client applies: statistics and inspection data go out in that layout, so that the client
// reads them the way it reads a real server of that platform.

#include <cstring>

#include "Common/Base/Reflection/Layout/tqStructureLayout.h"

inline tqStructureLayout::LayoutRules tqLumoTestServerLayoutOf(const char* platform)
{
    tqStructureLayout::LayoutRules rules = {4, 1, 0, 1};
    if (std::strstr(platform, "PS2") != nullptr)
    {
        return rules;
    }
    for (const char* bigEndian : {"XOTHER", "XBOX360", "PS3", "WII", "MAC"})
    {
        if (std::strstr(platform, bigEndian) != nullptr)
        {
            rules.m_littleEndian = 0;
        }
    }
    const bool ps3 = std::strstr(platform, "PS3") != nullptr;
    if (std::strstr(platform, "64") != nullptr || (ps3 && std::strstr(platform, "32") == nullptr))
    {
        rules.m_bytesInPointer = 8;
    }
    return rules;
}
