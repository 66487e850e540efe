#include "App/Texts/tqValidUtf8.h"

namespace
{
const char REPLACEMENT[] = "\xEF\xBF\xBD";
} // namespace

std::string tqValidUtf8(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size())
    {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        // The continuation bytes a lead byte asks for, and the range its first one must lie in (the
        // narrower ranges rule out overlong forms, surrogates and values past U+10FFFF).
        size_t needed = 0;
        unsigned char lower = 0x80, upper = 0xBF;
        if (lead <= 0x7F)
        {
            out += char(lead);
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            needed = 1;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            needed = 2;
            lower = lead == 0xE0 ? 0xA0 : 0x80;
            upper = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            needed = 3;
            lower = lead == 0xF0 ? 0x90 : 0x80;
            upper = lead == 0xF4 ? 0x8F : 0xBF;
        }
        else
        {
            out += REPLACEMENT;
            ++i;
            continue;
        }
        size_t seen = 0;
        while (seen < needed && i + 1 + seen < bytes.size())
        {
            const unsigned char next = static_cast<unsigned char>(bytes[i + 1 + seen]);
            if (next < lower || next > upper)
            {
                break;
            }
            lower = 0x80;
            upper = 0xBF;
            ++seen;
        }
        if (seen == needed)
        {
            out.append(bytes, i, needed + 1);
        }
        else
        {
            // The lead byte and the continuation bytes that fitted are one maximal part; the byte that
            // did not fit starts afresh.
            out += REPLACEMENT;
        }
        i += 1 + seen;
    }
    return out;
}
