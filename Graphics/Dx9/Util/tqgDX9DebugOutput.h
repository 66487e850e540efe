#pragma once
// Where the back end's debugger messages go (shader compile errors and missing shader files): standard
// error unless a hook is set. Nothing here reaches the user or the error handler.

typedef void (*tqgDX9DebugOutputHook)(const char* text);

void tqgDX9OutputDebugString(const char* text);
// Null puts standard error back.
void tqgDX9SetDebugOutputHook(tqgDX9DebugOutputHook hook);
