/*
 * Keeps a single last-error text in a global buffer; tqLumoGetLastError returns that buffer
 * itself, so later stores change what its callers see.
 */
#include "Lumo/Protocol/tqLumoLastError.h"

#include <cstring>

char g_lumoLastError[TQ_LUMO_LAST_ERROR_SIZE];

void tqLumoClearLastError()
{
    g_lumoLastError[0] = 0;
}

void tqLumoSetLastError(const char* text)
{
    if (text == nullptr)
    {
        g_lumoLastError[0] = 0;
        return;
    }
    const size_t n = std::strlen(text);
    // A 2000-character text keeps 1023, leaving the final byte for the terminator.
    const size_t keep = n < size_t(TQ_LUMO_LAST_ERROR_SIZE - 1) ? n : size_t(TQ_LUMO_LAST_ERROR_SIZE - 1);
    std::memcpy(g_lumoLastError, text, keep);
    g_lumoLastError[keep] = 0;
}

const char* tqLumoGetLastError()
{
    return g_lumoLastError;
}
