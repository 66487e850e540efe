#pragma once
// Whole streams read into memory for D3DX, which parses them later (DDS files, shader source and
// compiled shaders). The size comes from the stream itself (seek to the end, tell): a stream that cannot
// seek and tell is refused, and so is one that is empty, larger than any image the library accepts, or
// that delivers fewer bytes than it announced.

#include "Common/Base/tqBaseTypes.h"

class tqIstream;

// The whole stream in a block of memory (64-byte aligned, graphics class), or null; size is set to its
// byte count. The block goes back through tqgDX9FreeStreamBlock, or to a texture as its pixels.
tqUint8* tqgDX9ReadWholeStream(tqIstream& stream, tqInt32& size);
void tqgDX9FreeStreamBlock(void* block);
