/*
 * Passes each message to one process-wide hook or, without one, to standard error; null text is
 * dropped and no newline added.
 */
#include "Graphics/Dx9/Util/tqgDX9DebugOutput.h"

#include <cstdio>

namespace
{
tqgDX9DebugOutputHook s_hook = nullptr;
}

void tqgDX9OutputDebugString(const char* text)
{
    if (text == nullptr)
    {
        return;
    }
    if (s_hook != nullptr)
    {
        s_hook(text);
    }
    else
    {
        std::fputs(text, stderr);
    }
}

void tqgDX9SetDebugOutputHook(tqgDX9DebugOutputHook hook)
{
    s_hook = hook;
}
