#pragma once
// The client's last-error text: misuse and protocol-version problems are reported by storing a text
// here and returning a failure value. At most 1023 characters and a terminator.

enum
{
    TQ_LUMO_LAST_ERROR_SIZE = 1024
};

extern char g_lumoLastError[TQ_LUMO_LAST_ERROR_SIZE];

void tqLumoClearLastError();
// Stores text, cut to 1023 characters; a null text clears.
void tqLumoSetLastError(const char* text);
const char* tqLumoGetLastError();
