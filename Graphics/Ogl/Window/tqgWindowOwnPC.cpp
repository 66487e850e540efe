#include "Graphics/Ogl/Window/tqgWindowPC.h"

tqBool tqgWindowPC::createOwnWindow(tqUint32, tqUint32, tqUint32, tqUint32, const char*, tqUlong, tqInt32&)
{
    return false;
}
