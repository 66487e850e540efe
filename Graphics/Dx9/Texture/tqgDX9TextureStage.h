#pragma once
// What the 2-D and cube-map textures share: the stage settings they bind and unbind, and the bits and
// alpha of a DDS file's format.

#include "Graphics/Common/Texture/tqgTexture.h"
#include "Graphics/Dx9/Device/tqgDX9Interfaces.h"

// Address modes (W too when withW) and texture-coordinate generation.
void tqgDX9SetAddressing(IDirect3DDevice9* device, tqInt32 stage, const tqgTexture& texture, tqBool withW);
// The colour and alpha operations: mode 1 modulates by the current colour, any other takes the texture.
void tqgDX9SetStageOperations(IDirect3DDevice9* device, tqInt32 stage, tqInt32 mode);
// The stage emptied and its settings put back where the texture changed them.
void tqgDX9UnbindStage(IDirect3DDevice9* device, tqInt32 stage, const tqgTexture& texture, tqBool withW);
// Magnification, minification and mip filters by the texture's filter mode.
void tqgDX9SetFilters(IDirect3DDevice9* device, tqInt32 stage, const tqgTexture& texture,
                      tqBool anisotropyAvailable);

// Bits per pixel and alpha of a DDS format; false for a format the table does not know (the texture
// keeps what it had).
tqBool tqgDX9DdsFormatBits(D3DFORMAT format, tqUint16& bitsPerPixel, tqBool& hasAlpha);

// The name ends in "dds", in any case, and has at least four characters.
tqBool tqgDX9IsDdsName(const char* fileName);
