/*
 * Finds the optional Cg modules, resolves their entry points into tqgCg and keeps the last Cg
 * error text. tqgOGLInit only opens the modules and installs the creators; tqgCgLoadFunctions is a
 * separate, later step that needs the handles init stored. Until it has run, the table is all null
 * and callers that test their entry do nothing.
 */
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"

#include "Platform/DynamicLibrary/tqDynamicLibrary.h"

void* tqgCgModule = nullptr;
void* tqgCgGLModule = nullptr;
tqgCgFunctions tqgCg = {};

// Position ties a name to its slot in tqgCg and also to its module: the names from index 13 on are
// looked up in cggl.dll.
const char* const tqgCgFunctionNames[TQG_CG_NUM_FUNCTIONS] = {"cgCreateContext",
                                                              "cgDestroyContext",
                                                              "cgGetError",
                                                              "cgGetErrorString",
                                                              "cgSetErrorCallback",
                                                              "cgCompileProgram",
                                                              "cgGetNamedParameter",
                                                              "cgIsParameterReferenced",
                                                              "cgGetLastListing",
                                                              "cgCreateProgram",
                                                              "cgCreateProgramFromFile",
                                                              "cgIsProgramCompiled",
                                                              "cgSetParameter1f",
                                                              "cgGLSetParameter1fv",
                                                              "cgGLSetParameter2fv",
                                                              "cgGLSetParameter3fv",
                                                              "cgGLSetParameter4fv",
                                                              "cgGLSetMatrixParameterfr",
                                                              "cgGLSetMatrixParameterArrayfr",
                                                              "cgGLEnableProfile",
                                                              "cgGLBindProgram",
                                                              "cgGLDisableProfile",
                                                              "cgGLLoadProgram",
                                                              "cgGLGetLatestProfile",
                                                              "cgGLSetOptimalOptions"};

// Guards the pointer-array view used by tqgCgLoadFunctions. It catches a wrong number of members,
// but not two of them swapped.
static_assert(sizeof(tqgCgFunctions) == TQG_CG_NUM_FUNCTIONS * sizeof(void*),
              "every member of tqgCgFunctions is one entry point");

namespace
{
const std::vector<std::string>* s_searchFolders = nullptr;
std::string s_lastErrorText;
} // namespace

void tqgOGLSetCgSearchFolders(const std::vector<std::string>* folders)
{
    // Only the pointer is kept, so the caller's list must live until the last search or until null
    // is set here.
    s_searchFolders = folders;
}

tqBool tqgCgProbeModule(void* module, tqInt32 probeKind)
{
    // The probe is an export that the module must have to be accepted; none of the slots in tqgCg
    // uses it. A null module answers false.
    const char* probe = probeKind == TQG_CG_PROBE_CG ? "cgCreateBuffer" : "cgGLCreateBuffer";
    return module && tqDynamicLibrary::findSymbol(module, probe) != nullptr;
}

void* tqgLoadRuntimeDll(const char* name, tqInt32 probeKind)
{
    const std::vector<std::string> folders =
        s_searchFolders ? *s_searchFolders : tqDynamicLibrary::getSearchFolders();
    // Each place on its own, so that a candidate without the probe gives way to the next place.
    for (const std::string& folder : folders)
    {
        void* module = tqDynamicLibrary::openFromFolders(name, {folder});
        if (!module)
        {
            continue;
        }
        if (tqgCgProbeModule(module, probeKind))
        {
            return module;
        }
        // A rejected candidate is closed before the next folder is tried, so only the module
        // returned stays open, and the caller has to close it.
        tqDynamicLibrary::close(module);
    }
    return nullptr;
}

tqBool tqgOGLInit()
{
    tqgCgModule = tqgLoadRuntimeDll("cg.dll", TQG_CG_PROBE_CG);
    tqgCgGLModule = tqgLoadRuntimeDll("cggl.dll", TQG_CG_PROBE_CGGL);
    // Installed whether or not Cg was found, since the creators do not depend on the modules.
    tqgOGLInstallCreators();
    return true;
}

void tqgOGLQuit()
{
    if (tqgCgModule)
    {
        tqDynamicLibrary::close(tqgCgModule);
    }
    if (tqgCgGLModule)
    {
        tqDynamicLibrary::close(tqgCgGLModule);
    }
}

void tqgCgLoadFunctions()
{
    // With one module missing no slot is filled, so the table never mixes working cg.dll entries
    // with empty cggl.dll ones.
    if (!tqgCgModule || !tqgCgGLModule)
    {
        return;
    }
    void** slots = reinterpret_cast<void**>(&tqgCg);
    for (int i = 0; i < TQG_CG_NUM_FUNCTIONS; ++i)
    {
        // Slot 12, cgSetParameter1f, is the last from cg.dll; slot 13, cgGLSetParameter1fv, the
        // first from cggl.dll.
        void* module = i < TQG_CG_NUM_CORE_FUNCTIONS ? tqgCgModule : tqgCgGLModule;
        slots[i] = tqDynamicLibrary::findSymbol(module, tqgCgFunctionNames[i]);
    }
}

void tqgCgErrorCallback()
{
    if (!tqgCg.cgGetError)
    {
        return;
    }
    const tqgCgError error = tqgCg.cgGetError();
    // Error 0 means no error, and the text of the previous one is then kept.
    if (error == 0 || !tqgCg.cgGetErrorString)
    {
        return;
    }
    const char* text = tqgCg.cgGetErrorString(error);
    if (text)
    {
        s_lastErrorText = std::string("Tarqo Graphics CG Error:\n") + text;
    }
}

const std::string& tqgCgGetLastErrorText()
{
    // The reference is to the stored string itself, so the next error changes what the caller
    // sees; copy it to keep it.
    return s_lastErrorText;
}
