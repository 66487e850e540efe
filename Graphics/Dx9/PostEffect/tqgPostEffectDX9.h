#pragma once
// A full-screen post effect: a D3DX effect whose string annotations "Script" form a small command
// script. The technique's script redirects the scene into render-target textures the effect declares;
// each pass's script selects targets, clears them and draws a full-screen quad that reads the earlier
// targets. The window keeps a list of effects: its frame clear runs execute(false), its applyPostEffects
// execute(true).
//
// Effect files come from the program's own streams, never from a server. A command is Key=Value; with
// nothing trimmed: the key runs to the first "=", the value to the next ";". A command without "=" ends
// the script; one with "=" but no ";" runs with an empty value and ends it.

#include <string>
#include <string_view>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"
#include "Graphics/Dx9/Device/tqgD3DX.h"

class tqgDisplayContext;
class tqgWindowDX9;
class tqIstream;

class tqgPostEffectDX9 : public tqgReferencedObject
{
public:
    struct Target
    {
        const char* m_name; // the parameter's name, owned by the effect
        D3DXHANDLE m_parameter;
        IDirect3DTexture9* m_texture; // one reference
        tqUint32 m_width;
        tqUint32 m_height;
    };

    // The full-screen quad, (x, y, z, u, v) in clip space.
    static const float QUAD[6][5];
    static constexpr tqUint32 QUAD_FVF = 0x102; // position and one texture coordinate
    static constexpr tqUint32 QUAD_STRIDE = 20;
    static constexpr tqUint32 CLEAR_COLOUR = 0xFF000000;

    explicit tqgPostEffectDX9(tqgDisplayContext* context);
    ~tqgPostEffectDX9() override;

    // Null or "" gives "".
    void setName(const char* name);
    const char* getName() const { return m_name.cString(); }

    // The effect from the whole stream, then its targets. True at once when loaded already; false
    // without D3DX, for a stream that cannot seek and tell, or an effect D3DX refuses.
    tqBool loadFromStream(tqIstream& stream, tqgWindowDX9* window);
    // false: the technique's script, before the scene (always false, so that the frame clear runs);
    // true: every pass. False whenever the script parameter, the technique or its script is missing.
    tqBool execute(tqBool applyPasses);
    // Around a device reset.
    void invalidateDeviceObjects();
    void restoreDeviceObjects();
    // The window's device goes away: everything made on it is given up and the effect is inert from
    // now on, so that a reference held elsewhere never reaches a released device.
    void detachFromDevice();

    const Target* findTarget(std::string_view name) const;
    tqBool createTargets();
    tqBool runTechniqueScript(std::string_view script);
    tqBool runPasses();
    tqBool runPassScript(std::string_view script);
    // The characters the first command of text takes; key and value point into text.
    static tqInt32 parseCommand(std::string_view text, std::string_view& key, std::string_view& value);

    IDirect3DDevice9* m_device;
    IDirect3DSurface9* m_savedRenderTarget;
    IDirect3DSurface9* m_savedDepthStencil;
    ID3DXEffect* m_effect;
    tqgWindowDX9* m_window; // not referenced
    D3DXHANDLE m_viewportSizeParameter;
    tqCharString m_name;
    tqUint8 m_colourTargetSet;
    tqUint8 m_depthTargetSet;
    tqArray<Target> m_targets;

private:
    // The string of an annotation "Script" of object, or null.
    const char* scriptOf(D3DXHANDLE object) const;
    void addTarget(D3DXHANDLE parameter, const D3DXPARAMETER_DESC& desc);
    void selectColourTarget(std::string_view name);
    void selectDepthTarget(std::string_view name);
    void unbindTexture(const Target& target);
    void releaseTargets();
};
