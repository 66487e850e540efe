/*
 * Opens the Direct3D 9, D3DX and DirectInput 8 libraries at run time, looks up their entry points
 * and then installs the back end's creators. Library access goes through one replaceable seam, and
 * the handles and function pointers are globals in which null means not available. Direct3D and
 * DirectInput are required, D3DX is optional. A seam has to be set before initialising and kept
 * until after quitting, since it must close the handles it opened.
 */
#include "Graphics/Dx9/Loader/tqgDX9Loader.h"

#include <cstdio>

#include "Graphics/Common/Object/tqgMaxHardwareLights.h"
#include "Graphics/Dx9/Loader/tqgDX9ProgramSeam.h"

const char* const tqgDX9Direct3D9LibraryName = "d3d9.dll";
const char* const tqgDX9DirectInput8LibraryName = "dinput8.dll";
// The order matters: tqgDX9LoadD3DXFunctions picks the names by position.
const char* const tqgDX9D3DXFunctionNames[9] = {"D3DXCompileShader",
                                                "D3DXCompileShaderFromFileA",
                                                "D3DXCreateEffect",
                                                "D3DXCreateCubeTextureFromFileInMemory",
                                                "D3DXCreateTextureFromFileInMemoryEx",
                                                "D3DXCreateVolumeTextureFromFileInMemoryEx",
                                                "D3DXGetVertexShaderProfile",
                                                "D3DXGetPixelShaderProfile",
                                                "D3DXLoadSurfaceFromSurface"};

void* tqgDX9Direct3D9Library = nullptr;
void* tqgDX9D3DXLibrary = nullptr;
void* tqgDX9DirectInput8Library = nullptr;
tqgDirect3DCreate9Function tqgDX9Direct3DCreate9 = nullptr;
tqDirectInput8CreateFunction tqgDX9DirectInput8Create = nullptr;
tqgD3DXFunctions tqgDX9D3DX = {};

namespace
{
tqgDX9LibrarySeam* s_seam = nullptr;

tqgDX9LibrarySeam& seam()
{
    if (s_seam == nullptr)
    {
        // Built on first use, so a program that sets its own seam beforehand does not construct
        // this one.
        static tqgDX9ProgramSeam programSeam;
        return programSeam;
    }
    return *s_seam;
}

// The function type comes from the slot itself. A name that is not exported leaves the slot null.
template <typename Function> void resolve(Function& slot, void* library, const char* name)
{
    slot = reinterpret_cast<Function>(seam().findSymbol(library, name));
}

// Takes the handle by reference to null it, so a second close, such as quitting after a failed
// start, does nothing.
void closeAndForget(void*& library)
{
    if (library != nullptr)
    {
        seam().close(library);
        library = nullptr;
    }
}
} // namespace

// Passing null goes back to the program's own seam. The object stays the caller's and is not
// deleted here.
void tqgDX9SetLibrarySeam(tqgDX9LibrarySeam* seamToUse)
{
    s_seam = seamToUse;
}

tqgDX9LibrarySeam* tqgDX9GetLibrarySeam()
{
    return &seam();
}

// The returned text lives in a static buffer, so the caller must not free it.
const char* tqgDX9GetD3DXLibraryName()
{
    static char name[64];
    std::snprintf(name, sizeof(name), "d3dx9_%d.dll", int(TQG_DX9_D3DX_VERSION));
    return name;
}

void tqgDX9LoadD3DXFunctions()
{
    void* library = tqgDX9D3DXLibrary;
    const char* const* names = tqgDX9D3DXFunctionNames;
    resolve(tqgDX9D3DX.D3DXCompileShader, library, names[0]);
    resolve(tqgDX9D3DX.D3DXCompileShaderFromFileA, library, names[1]);
    resolve(tqgDX9D3DX.D3DXCreateEffect, library, names[2]);
    resolve(tqgDX9D3DX.D3DXCreateCubeTextureFromFileInMemory, library, names[3]);
    resolve(tqgDX9D3DX.D3DXCreateTextureFromFileInMemoryEx, library, names[4]);
    resolve(tqgDX9D3DX.D3DXCreateVolumeTextureFromFileInMemoryEx, library, names[5]);
    resolve(tqgDX9D3DX.D3DXGetVertexShaderProfile, library, names[6]);
    resolve(tqgDX9D3DX.D3DXGetPixelShaderProfile, library, names[7]);
    resolve(tqgDX9D3DX.D3DXLoadSurfaceFromSurface, library, names[8]);
}

tqBool tqgDX9Init()
{
    tqgDX9Direct3D9Library = seam().open(tqgDX9Direct3D9LibraryName);
    if (tqgDX9Direct3D9Library == nullptr)
    {
        return false;
    }
    // Without D3DX the back end still runs; its users test every entry point for null.
    tqgDX9D3DXLibrary = seam().open(tqgDX9GetD3DXLibraryName());
    if (tqgDX9D3DXLibrary != nullptr)
    {
        tqgDX9LoadD3DXFunctions();
    }
    tqgDX9DirectInput8Library = seam().open(tqgDX9DirectInput8LibraryName);

    resolve(tqgDX9Direct3DCreate9, tqgDX9Direct3D9Library, "Direct3DCreate9");
    if (tqgDX9Direct3DCreate9 == nullptr)
    {
        return false;
    }
    // Creating an object shows that the runtime accepts this SDK version, which finding the entry
    // point alone would not.
    IDirect3D9* probe = tqgDX9Direct3DCreate9(D3D_SDK_VERSION);
    if (probe == nullptr)
    {
        return false;
    }
    // Each window makes its own Direct3D object later.
    probe->Release();

    if (tqgDX9DirectInput8Library != nullptr)
    {
        resolve(tqgDX9DirectInput8Create, tqgDX9DirectInput8Library, "DirectInput8Create");
    }
    // Covers both a missing library and a missing export.
    if (tqgDX9DirectInput8Create == nullptr)
    {
        closeAndForget(tqgDX9Direct3D9Library);
        closeAndForget(tqgDX9DirectInput8Library);
        return false;
    }

    // Done last, so a failed start leaves the creation slots and the light limit as they were.
    tqgDX9InstallCreators();
    tqgMaxHardwareLights = TQG_DX9_MAX_HARDWARE_LIGHTS;
    return true;
}

void tqgDX9Quit()
{
    // The entry points would point into closed libraries: they go with their handles.
    closeAndForget(tqgDX9D3DXLibrary);
    // Value-initialising the table nulls every D3DX entry, and null is what its users test for.
    tqgDX9D3DX = tqgD3DXFunctions();
    closeAndForget(tqgDX9Direct3D9Library);
    tqgDX9Direct3DCreate9 = nullptr;
    closeAndForget(tqgDX9DirectInput8Library);
    tqgDX9DirectInput8Create = nullptr;
}
