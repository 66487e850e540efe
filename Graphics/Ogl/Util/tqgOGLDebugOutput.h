#pragma once
// Where the OpenGL back end's debugger messages go (the Cg compiler's listings): standard error unless
// a hook is set. Nothing here reaches the user or the error handler.

typedef void (*tqgOGLDebugOutputHook)(const char* text);

void tqgOGLOutputDebugString(const char* text);
// Null puts standard error back.
void tqgOGLSetDebugOutputHook(tqgOGLDebugOutputHook hook);
