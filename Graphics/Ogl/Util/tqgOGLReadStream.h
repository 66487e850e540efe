#pragma once
// A whole stream read into memory for the Cg runtime, which takes shader text and object code as one
// block. The size comes from the stream itself (seek to the end, tell): a stream that cannot seek and
// tell is refused, and so is one that is empty, larger than limit, or that delivers fewer bytes than
// it announced. The block ends with a zero byte after the stream's bytes, so that text can be handed
// on as it is.

#include "Common/Base/tqBaseTypes.h"

class tqIstream;

// The bytes and a zero byte (thread memory, graphics class), or null; size is set to the stream's byte
// count. The block goes back through tqgOGLFreeStreamBlock.
char* tqgOGLReadWholeStream(tqIstream& stream, tqInt32 limit, tqInt32& size);
void tqgOGLFreeStreamBlock(void* block);
