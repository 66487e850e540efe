#pragma once
// The types, constants and records of the Direct3D-9-shaped device interface that the back end is
// written against. Linux has no Direct3D 9: this is our own interface, declaring only what the back end
// calls. Where the back end relies on a number (render states, formats, flags, the reset code) it has
// that number; every other number here is ours, chosen once, and only the back end and the test device
// ever compare it (the view and projection transform slots, the depth formats, most result codes).
//
// Every device call answers an HRESULT: negative is a failure.

#include "Common/Base/tqBaseTypes.h"

typedef tqInt32 HRESULT;

inline bool tqgDX9Failed(HRESULT result)
{
    return result < 0;
}

// Result codes.
constexpr HRESULT D3D_OK = 0;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT D3DERR_DEVICENOTRESET = HRESULT(0x88760869u);
constexpr HRESULT D3DERR_DEVICELOST = HRESULT(0x88760001u);
constexpr HRESULT D3DERR_INVALIDCALL = HRESULT(0x88760002u);
constexpr HRESULT D3DERR_NOTAVAILABLE = HRESULT(0x88760003u);

// The version every caller of Direct3DCreate9 asks for.
constexpr tqUint32 D3D_SDK_VERSION = 32;

// Window handles of the platform window layer; the device only carries them.
typedef void* HWND;
typedef void* HMONITOR;

enum D3DFORMAT : tqUint32
{
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_A8R3G3B2 = 29,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_A2B10G10R10 = 31,
    D3DFMT_A8B8G8R8 = 32,
    D3DFMT_X8B8G8R8 = 33,
    D3DFMT_G16R16 = 34,
    D3DFMT_A2R10G10B10 = 35,
    D3DFMT_A16B16G16R16 = 36,
    D3DFMT_A8P8 = 40,
    D3DFMT_P8 = 41,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_A4L4 = 52,
    D3DFMT_L16 = 81,
    D3DFMT_INDEX16 = 101,
    D3DFMT_R32F = 114,
    D3DFMT_G32R32F = 115,
    D3DFMT_A32B32G32R32F = 116,
    D3DFMT_A1 = 118,
    // Block-compressed formats, by their four-character codes.
    D3DFMT_DXT1 = 0x31545844,
    D3DFMT_DXT2 = 0x32545844,
    D3DFMT_DXT3 = 0x33545844,
    D3DFMT_DXT4 = 0x34545844,
    D3DFMT_DXT5 = 0x35545844,
    // Depth formats: our numbers.
    D3DFMT_D16 = 200,
    D3DFMT_D15S1 = 201,
    D3DFMT_D24X8 = 202,
    D3DFMT_D24S8 = 203,
    D3DFMT_D24X4S4 = 204,
    D3DFMT_D32 = 205
};

enum D3DDEVTYPE : tqUint32
{
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3
};

enum D3DPOOL : tqUint32
{
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2
};

enum D3DRESOURCETYPE : tqUint32
{
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7
};

enum D3DMULTISAMPLE_TYPE : tqUint32
{
    D3DMULTISAMPLE_NONE = 0,
    D3DMULTISAMPLE_4_SAMPLES = 4
};

enum D3DSWAPEFFECT : tqUint32
{
    D3DSWAPEFFECT_DISCARD = 1
};

enum D3DBACKBUFFER_TYPE : tqUint32
{
    D3DBACKBUFFER_TYPE_MONO = 0
};

enum D3DPRIMITIVETYPE : tqUint32
{
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5
};

enum D3DCUBEMAP_FACES : tqUint32
{
    D3DCUBEMAP_FACE_POSITIVE_X = 0
};

// Usage bits.
constexpr tqUint32 D3DUSAGE_RENDERTARGET = 0x1;
constexpr tqUint32 D3DUSAGE_DEPTHSTENCIL = 0x2;
constexpr tqUint32 D3DUSAGE_SOFTWAREPROCESSING = 0x10;
constexpr tqUint32 D3DUSAGE_POINTS = 0x40;
constexpr tqUint32 D3DUSAGE_DYNAMIC = 0x200;

// Lock flags.
constexpr tqUint32 D3DLOCK_READONLY = 0x10;
constexpr tqUint32 D3DLOCK_NOOVERWRITE = 0x1000;
constexpr tqUint32 D3DLOCK_DISCARD = 0x2000;

// Behaviour flags of CreateDevice.
constexpr tqUint32 D3DCREATE_FPU_PRESERVE = 0x02;
constexpr tqUint32 D3DCREATE_MULTITHREADED = 0x04;
constexpr tqUint32 D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr tqUint32 D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr tqUint32 D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;

// Bits of D3DCAPS9::DevCaps.
constexpr tqUint32 D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;

// Clear flags.
constexpr tqUint32 D3DCLEAR_TARGET = 0x1;
constexpr tqUint32 D3DCLEAR_ZBUFFER = 0x2;

constexpr tqUint32 D3DPRESENT_INTERVAL_ONE = 0x1;
constexpr tqUint32 D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

// Render states.
enum D3DRENDERSTATETYPE : tqUint32
{
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_STENCILENABLE = 52,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_COLORVERTEX = 141,
    D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_VERTEXBLEND = 151,
    D3DRS_POINTSIZE = 154,
    D3DRS_POINTSIZE_MIN = 155,
    D3DRS_POINTSPRITEENABLE = 156,
    D3DRS_POINTSCALEENABLE = 157,
    D3DRS_POINTSCALE_A = 158,
    D3DRS_POINTSCALE_B = 159,
    D3DRS_POINTSCALE_C = 160,
    D3DRS_POINTSIZE_MAX = 166,
    D3DRS_INDEXEDVERTEXBLENDENABLE = 167,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_SLOPESCALEDEPTHBIAS = 175,
    D3DRS_DEPTHBIAS = 195
};

constexpr tqUint32 D3DZB_TRUE = 1;
constexpr tqUint32 D3DFILL_WIREFRAME = 2;
constexpr tqUint32 D3DFILL_SOLID = 3;
constexpr tqUint32 D3DCULL_NONE = 1;
constexpr tqUint32 D3DCULL_CW = 2;
constexpr tqUint32 D3DCULL_CCW = 3;
constexpr tqUint32 D3DCMP_LESS = 2;
constexpr tqUint32 D3DCMP_ALWAYS = 8;
constexpr tqUint32 D3DCMP_GREATER = 5; // alpha-tested particles
constexpr tqUint32 D3DBLEND_ONE = 2;
constexpr tqUint32 D3DBLEND_SRCALPHA = 5;
constexpr tqUint32 D3DBLEND_INVSRCALPHA = 6;
constexpr tqUint32 D3DMCS_MATERIAL = 0;
constexpr tqUint32 D3DMCS_COLOR1 = 1;
constexpr tqUint32 D3DVBF_DISABLE = 0;
constexpr tqUint32 D3DVBF_3WEIGHTS = 3;

// Texture-stage states and their values.
enum D3DTEXTURESTAGESTATETYPE : tqUint32
{
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24
};

constexpr tqUint32 D3DTOP_DISABLE = 1;
constexpr tqUint32 D3DTOP_SELECTARG2 = 3;
constexpr tqUint32 D3DTOP_MODULATE = 4;
constexpr tqUint32 D3DTA_CURRENT = 1;
constexpr tqUint32 D3DTA_TEXTURE = 2;
constexpr tqUint32 D3DTSS_TCI_CAMERASPACENORMAL = 0x10000;
constexpr tqUint32 D3DTSS_TCI_CAMERASPACEPOSITION = 0x20000;
constexpr tqUint32 D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR = 0x30000;
constexpr tqUint32 D3DTTFF_DISABLE = 0;
constexpr tqUint32 D3DTTFF_COUNT4 = 4;
constexpr tqUint32 D3DTTFF_PROJECTED = 256;

// Sampler states and their values.
enum D3DSAMPLERSTATETYPE : tqUint32
{
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
    D3DSAMP_MAXANISOTROPY = 10
};

constexpr tqUint32 D3DTADDRESS_WRAP = 1;
constexpr tqUint32 D3DTADDRESS_CLAMP = 3;
constexpr tqUint32 D3DTEXF_NONE = 0;
constexpr tqUint32 D3DTEXF_POINT = 1;
constexpr tqUint32 D3DTEXF_LINEAR = 2;
constexpr tqUint32 D3DTEXF_ANISOTROPIC = 3;

// Samplers of the vertex stage follow the eight texture stages.
constexpr tqUint32 D3DVERTEXTEXTURESAMPLER0 = 257;
constexpr tqUint32 D3DVERTEXTEXTURESAMPLER1 = 258;
constexpr tqUint32 D3DVERTEXTEXTURESAMPLER2 = 259;
constexpr tqUint32 D3DVERTEXTEXTURESAMPLER3 = 260;

// Transform slots. WORLD and WORLDMATRIX(i) = 256 + i; the view, projection and texture slots are ours.
enum D3DTRANSFORMSTATETYPE : tqUint32
{
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_TEXTURE0 = 16,
    D3DTS_WORLD = 256
};

constexpr D3DTRANSFORMSTATETYPE D3DTS_WORLDMATRIX(tqUint32 index)
{
    return D3DTRANSFORMSTATETYPE(256 + index);
}

// Flexible vertex format bits.
constexpr tqUint32 D3DFVF_XYZ = 0x002;
constexpr tqUint32 D3DFVF_XYZW = 0x4002;
constexpr tqUint32 D3DFVF_NORMAL = 0x010;
constexpr tqUint32 D3DFVF_DIFFUSE = 0x040;
constexpr tqUint32 D3DFVF_TEX1 = 0x100;

// Stream frequencies of instancing.
constexpr tqUint32 D3DSTREAMSOURCE_INDEXEDDATA = 0x40000000u;
constexpr tqUint32 D3DSTREAMSOURCE_INSTANCEDATA = 0x80000000u;

// Vertex declaration elements.
enum D3DDECLTYPE : tqUint8
{
    D3DDECLTYPE_FLOAT1 = 0,
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_FLOAT4 = 3,
    D3DDECLTYPE_D3DCOLOR = 4,
    D3DDECLTYPE_UNUSED = 17
};

constexpr tqUint8 D3DDECLMETHOD_DEFAULT = 0;

enum D3DDECLUSAGE : tqUint8
{
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_BLENDWEIGHT = 1,
    D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_PSIZE = 4,
    D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_TANGENT = 6,
    D3DDECLUSAGE_BINORMAL = 7,
    D3DDECLUSAGE_COLOR = 10
};

struct D3DVERTEXELEMENT9
{
    tqUint16 Stream;
    tqUint16 Offset;
    tqUint8 Type;
    tqUint8 Method;
    tqUint8 Usage;
    tqUint8 UsageIndex;
};

// The element that ends a declaration.
constexpr D3DVERTEXELEMENT9 D3DDECL_END = {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};

enum D3DLIGHTTYPE : tqUint32
{
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3
};

struct D3DCOLORVALUE
{
    float r, g, b, a;
};

struct D3DVECTOR
{
    float x, y, z;
};

struct D3DLIGHT9
{
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DVECTOR Position;
    D3DVECTOR Direction;
    float Range;
    float Falloff;
    float Attenuation0;
    float Attenuation1;
    float Attenuation2;
    float Theta;
    float Phi;
};

struct D3DMATERIAL9
{
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power;
};

// 16 floats as they lie in memory: the library's column-major matrices go to the device unchanged.
struct D3DMATRIX
{
    float m[16];
};

struct D3DVIEWPORT9
{
    tqUint32 X;
    tqUint32 Y;
    tqUint32 Width;
    tqUint32 Height;
    float MinZ;
    float MaxZ;
};

struct RECT
{
    tqInt32 left, top, right, bottom;
};

struct D3DBOX
{
    tqUint32 Left, Top, Right, Bottom, Front, Back;
};

struct D3DLOCKED_RECT
{
    tqInt32 Pitch;
    void* pBits;
};

struct D3DLOCKED_BOX
{
    tqInt32 RowPitch;
    tqInt32 SlicePitch;
    void* pBits;
};

struct D3DSURFACE_DESC
{
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    tqUint32 Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    tqUint32 MultiSampleQuality;
    tqUint32 Width;
    tqUint32 Height;
};

// --- Vertex buffer description ---
struct D3DVERTEXBUFFER_DESC
{
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    tqUint32 Usage;
    D3DPOOL Pool;
    tqUint32 Size; // bytes
    tqUint32 FVF;
};
// --- end of vertex buffer description ---

struct D3DDISPLAYMODE
{
    tqUint32 Width;
    tqUint32 Height;
    tqUint32 RefreshRate;
    D3DFORMAT Format;
};

struct D3DADAPTER_IDENTIFIER9
{
    char Driver[512];
    char Description[512];
    char DeviceName[32];
};

struct D3DPRESENT_PARAMETERS
{
    tqUint32 BackBufferWidth;
    tqUint32 BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    tqUint32 BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    tqUint32 MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    tqInt32 Windowed;
    tqInt32 EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    tqUint32 Flags;
    tqUint32 FullScreen_RefreshRateInHz;
    tqUint32 PresentationInterval;
};

// The capabilities the back end reads.
struct D3DCAPS9
{
    D3DDEVTYPE DeviceType;
    tqUint32 AdapterOrdinal;
    tqUint32 DevCaps;
    tqUint32 MaxTextureWidth;
    tqUint32 MaxTextureHeight;
    tqUint32 MaxAnisotropy;
    tqUint32 MaxTextureBlendStages;
    tqUint32 MaxActiveLights;
    tqUint32 MaxVertexBlendMatrices;
    tqUint32 MaxVertexBlendMatrixIndex;
    float MaxPointSize;
    tqUint32 MaxStreams;
    tqUint32 VertexShaderVersion;
    tqUint32 MaxVertexShaderConst;
    tqUint32 PixelShaderVersion;
};

// Shader versions as the caps give them.
constexpr tqUint32 D3DVS_VERSION(tqUint32 major, tqUint32 minor)
{
    return 0xFFFE0000u | (major << 8) | minor;
}

constexpr tqUint32 D3DPS_VERSION(tqUint32 major, tqUint32 minor)
{
    return 0xFFFF0000u | (major << 8) | minor;
}
