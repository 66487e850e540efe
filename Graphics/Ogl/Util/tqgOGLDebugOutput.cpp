#include "Graphics/Ogl/Util/tqgOGLDebugOutput.h"

#include <cstdio>

namespace
{
tqgOGLDebugOutputHook s_hook = nullptr;
}

void tqgOGLOutputDebugString(const char* text)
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

void tqgOGLSetDebugOutputHook(tqgOGLDebugOutputHook hook)
{
    s_hook = hook;
}
