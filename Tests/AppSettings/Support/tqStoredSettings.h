#pragma once
// What a profile holds, as the registry beneath it stores it: for tests that check what the program
// wrote, form and value, without the checked reading of the program, which would replace what it
// refuses. Each gives nothing when the value is missing or of another form.

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "App/Settings/tqAppProfile.h"

inline std::optional<tqUint32> tqStoredDword(const tqAppProfile& profile, const char* section,
                                             const char* entry)
{
    const tqRegistryValue* value = profile.find(section, entry);
    if (value == nullptr || value->m_type != TQ_REG_DWORD)
    {
        return std::nullopt;
    }
    return value->m_dword;
}

inline std::optional<std::string> tqStoredText(const tqAppProfile& profile, const char* section,
                                               const char* entry)
{
    const tqRegistryValue* value = profile.find(section, entry);
    if (value == nullptr || value->m_type != TQ_REG_SZ)
    {
        return std::nullopt;
    }
    return value->m_text;
}

inline std::optional<std::vector<tqUint8>> tqStoredBytes(const tqAppProfile& profile, const char* section,
                                                         const char* entry)
{
    const tqRegistryValue* value = profile.find(section, entry);
    if (value == nullptr || value->m_type != TQ_REG_BINARY)
    {
        return std::nullopt;
    }
    return value->m_bytes;
}

// A double: the 8 bytes of a REG_BINARY value.
inline std::optional<double> tqStoredDouble(const tqAppProfile& profile, const char* section,
                                            const char* entry)
{
    const std::optional<std::vector<tqUint8>> bytes = tqStoredBytes(profile, section, entry);
    if (!bytes || bytes->size() != sizeof(double))
    {
        return std::nullopt;
    }
    double number;
    std::memcpy(&number, bytes->data(), sizeof(number));
    return number;
}
