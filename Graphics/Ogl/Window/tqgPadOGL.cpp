#include "Graphics/Ogl/Window/tqgPadOGL.h"

void tqgPadSetSourceOGL(tqPadSource*) {}
void tqgPadInitOGL(tqUlong, tqgPadOGL** pads, tqInt32 maxPads, tqInt32& count)
{
    for (tqInt32 i = 0; i < maxPads; ++i)
    {
        pads[i] = nullptr;
    }
    count = 0;
}
tqBool tqgPadPollOGL(tqgPadOGL*)
{
    return false;
}
void tqgPadReleaseOGL(tqgPadOGL*) {}
void tqgPadFreeOGL(tqgPadOGL*) {}
void tqgPadShutdownOGL() {}
