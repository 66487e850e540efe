#pragma once
// The OpenGL back end's loader. OpenGL is linked with the program, so loading cannot fail: it looks
// for the optional Cg runtime ("cg.dll" and "cggl.dll", each kept only when it exports its probe) and
// fills the graphics library's creator table. The Cg entry points are resolved later, once a window's
// OpenGL context is current, and stay null unless both modules were found.
//
// Cg is looked for in the program's folder and the system's library folders only: folders named by a
// settings value or an environment variable would let whoever sets them choose code for the process
// to run.
//
// The state below is process-wide; one thread loads and unloads, before any graphics object exists
// and after the last is gone.

#include <string>
#include <vector>

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Ogl/Loader/tqgCgTypes.h"

enum
{
    TQG_OGL_MAX_HARDWARE_LIGHTS = 8,
    TQG_CG_PROBE_CG = 0,
    TQG_CG_PROBE_CGGL = 1
};

extern void* tqgCgModule;
extern void* tqgCgGLModule;
extern tqgCgFunctions tqgCg;
// The exported names of tqgCg's members, in their order.
extern const char* const tqgCgFunctionNames[TQG_CG_NUM_FUNCTIONS];

// Loads the Cg modules, then installs the creators. True.
tqBool tqgOGLInit();
// Frees each Cg module that was loaded; the handles and entry points are left as they are.
void tqgOGLQuit();
// The first candidate of name in the search folders that exports the probe of probeKind; null when
// none does.
void* tqgLoadRuntimeDll(const char* name, tqInt32 probeKind);
tqBool tqgCgProbeModule(void* module, tqInt32 probeKind);
// Resolves the Cg entry points when both modules are loaded; otherwise leaves them all null.
void tqgCgLoadFunctions();
// Handed to the Cg runtime: composes the runtime's error text, which nothing shows.
void tqgCgErrorCallback();
// The text tqgCgErrorCallback composed last; empty before any error.
const std::string& tqgCgGetLastErrorText();

// Fills the creator table with this back end's creators (and the core's shared ones).
void tqgOGLInstallCreators();

// The folders the Cg search walks, in order; null puts back the program's folder and the system's
// library folders. Not owned.
void tqgOGLSetCgSearchFolders(const std::vector<std::string>* folders);
