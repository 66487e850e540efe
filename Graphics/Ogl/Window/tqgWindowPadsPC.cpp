#include "Graphics/Ogl/Window/tqgPadOGL.h"
#include "Graphics/Ogl/Window/tqgWindowPC.h"

tqBool tqgWindowPC::updateGamePads()
{
    return false;
}
