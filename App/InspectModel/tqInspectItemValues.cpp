/*
 * Converts between the grid items' values and their texts. Parsing accepts any text, since
 * whatever cannot be read simply counts as zero, so callers need no error path. The vector
 * functions are built on the float ones and share their precision of six decimals.
 */
#include "App/InspectModel/tqInspectItemValues.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

std::string tqInspectFormatHex(tqUint32 value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%.8x", unsigned(value));
    return text;
}

tqUint32 tqInspectParseHex(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
    {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    // Only the second character is tested, not the first. In "0x1F" the walk from the end adds 15
    // * 1 and 1 * 16, giving 31; after eight digits weight has wrapped to 0.
    if (lower.size() > 2 && lower[1] == 'x')
    {
        tqUint32 value = 0;
        tqUint32 weight = 1;
        for (size_t i = lower.size(); i-- > 2;)
        {
            const tqUint32 code = static_cast<unsigned char>(lower[i]);
            const tqUint32 digit = code >= tqUint32('a') ? code - 0x57 : code - tqUint32('0');
            value += digit * weight;
            weight *= 16;
        }
        return value;
    }
    // Read in 64 bits and then narrowed, so 4294967295 keeps all its bits and -1 becomes
    // 0xffffffff.
    return tqUint32(std::strtoll(lower.c_str(), nullptr, 10));
}

std::string tqInspectFormatFloat(float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%f", double(value));
    return text;
}

float tqInspectParseFloat(const std::string& text)
{
    return float(std::strtod(text.c_str(), nullptr));
}

std::string tqInspectFormatVector(const float values[4])
{
    char text[256];
    std::snprintf(text, sizeof(text), "%f; %f; %f; %f", double(values[0]), double(values[1]),
                  double(values[2]), double(values[3]));
    return text;
}

void tqInspectParseVector(const std::string& text, float values[4])
{
    size_t start = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (start > text.size())
        {
            values[i] = 0.0f;
            continue;
        }
        const size_t end = text.find(';', start);
        const size_t stop = end == std::string::npos ? text.size() : end;
        values[i] = tqInspectParseFloat(text.substr(start, stop - start));
        // One past the end marks that no field is left, while a start equal to the size is still
        // an empty field. "1;2" gives 1, 2, 0, 0.
        start = end == std::string::npos ? text.size() + 1 : end + 1;
    }
}

std::string tqInspectVectorWithComponent(const float values[4], int index, const std::string& text)
{
    float changed[4] = {values[0], values[1], values[2], values[3]};
    if (index >= 0 && index < 4)
    {
        changed[index] = tqInspectParseFloat(text);
    }
    return tqInspectFormatVector(changed);
}
