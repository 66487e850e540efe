#pragma once
// The Direct3D 9 back end's loader. The back end is linked against no Direct3D: tqgDX9Init loads
// Direct3D 9, the optional D3DX and DirectInput 8 by name through the library seam, resolves the entry
// points, checks that a Direct3D object can be made, and only then fills the graphics library's creator
// table. False tells the application to start the OpenGL back end instead; the creator table is then
// untouched.
//
// D3DX is looked for by its plain name only. Folders named by a registry value or an environment
// variable are never searched: that would let whoever sets them choose code for the process to run.
//
// The state below is process-wide, null until tqgDX9Init sets it; one thread loads and unloads, before
// any graphics object exists and after the last is gone.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Dx9/Device/tqgD3DX.h"
#include "Graphics/Dx9/Loader/tqgDX9LibrarySeam.h"
#include "Platform/Input/tqDirectInput8.h"

// The D3DX entry points, in the order they are resolved; each null when the library lacks it.
struct tqgD3DXFunctions
{
    tqgD3DXCompileShaderFunction D3DXCompileShader;
    tqgD3DXCompileShaderFromFileAFunction D3DXCompileShaderFromFileA;
    tqgD3DXCreateEffectFunction D3DXCreateEffect;
    tqgD3DXCreateCubeTextureFromFileInMemoryFunction D3DXCreateCubeTextureFromFileInMemory;
    tqgD3DXCreateTextureFromFileInMemoryExFunction D3DXCreateTextureFromFileInMemoryEx;
    tqgD3DXCreateVolumeTextureFromFileInMemoryExFunction D3DXCreateVolumeTextureFromFileInMemoryEx;
    tqgD3DXGetShaderProfileFunction D3DXGetVertexShaderProfile;
    tqgD3DXGetShaderProfileFunction D3DXGetPixelShaderProfile;
    tqgD3DXLoadSurfaceFromSurfaceFunction D3DXLoadSurfaceFromSurface;
};

enum
{
    TQG_DX9_D3DX_VERSION = 39,
    TQG_DX9_MAX_HARDWARE_LIGHTS = 8
};

// The names of the libraries the loader asks the seam for; the D3DX name is composed from its version.
extern const char* const tqgDX9Direct3D9LibraryName;
extern const char* const tqgDX9DirectInput8LibraryName;
extern const char* const tqgDX9D3DXFunctionNames[9];

extern void* tqgDX9Direct3D9Library;
extern void* tqgDX9D3DXLibrary;
extern void* tqgDX9DirectInput8Library;
extern tqgDirect3DCreate9Function tqgDX9Direct3DCreate9;
extern tqDirectInput8CreateFunction tqgDX9DirectInput8Create;
extern tqgD3DXFunctions tqgDX9D3DX;

// "d3dx9_39.dll".
const char* tqgDX9GetD3DXLibraryName();

tqBool tqgDX9Init();
// Closes D3DX, Direct3D 9 and DirectInput 8, each when open, in that order, and forgets every handle and
// entry point. The creator table keeps this back end's creators.
void tqgDX9Quit();
// Resolves the nine D3DX entry points in the open D3DX library.
void tqgDX9LoadD3DXFunctions();

// Fills the creator table with this back end's creators (and the core's shared ones).
void tqgDX9InstallCreators();

// The seam the loader uses; null puts the program's own back. Not owned.
void tqgDX9SetLibrarySeam(tqgDX9LibrarySeam* seam);
tqgDX9LibrarySeam* tqgDX9GetLibrarySeam();
