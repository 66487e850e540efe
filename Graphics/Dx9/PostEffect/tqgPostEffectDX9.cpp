/*
 * Loads a D3DX effect from a stream, makes textures for its texture parameters and runs the short
 * scripts kept in its annotations. After loading, createTargets saves the device's current colour
 * and depth surfaces and builds the target list that scripts select from by name. execute finds
 * the technique named by the main script, then runs either its passes or just its own script.
 * Around a device reset, invalidateDeviceObjects must come before and restoreDeviceObjects after,
 * because the targets live in the default pool.
 */
#include "Graphics/Dx9/PostEffect/tqgPostEffectDX9.h"

#include <cmath>
#include <cstring>

#include "Graphics/Dx9/Device/tqgDX9References.h"
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"
#include "Graphics/Dx9/Loader/tqgDX9Loader.h"
#include "Graphics/Dx9/Util/tqgDX9ReadStream.h"
#include "Graphics/Dx9/Window/tqgWindowDX9.h"

namespace
{
constexpr std::string_view COLOUR_TARGET = "RenderColorTarget";
constexpr std::string_view DEPTH_TARGET = "RenderDepthStencilTarget";

// A size times a ratio, truncated; a product that is no size at all (negative, huge or NaN) gives 0,
// which no texture is made of.
tqUint32 scaled(tqUint32 size, float ratio)
{
    // Converting an out-of-range floating value to an integer is undefined, hence the test before
    // the cast; NaN fails both comparisons. 1023 times 0.5 is 511.5 and gives 511.
    const double product = double(size) * double(ratio);
    return product >= 0.0 && product < 4294967296.0 ? tqUint32(product) : 0;
}

// Only the first text may be null, as for a parameter without a semantic.
tqBool sameText(const char* a, const char* b)
{
    return a != nullptr && std::strcmp(a, b) == 0;
}
} // namespace

// Two triangles covering the whole view, each vertex being x, y, z, u, v. Since v runs down while
// y runs up, the corner (-1, 1) takes texture position (0, 0).
const float tqgPostEffectDX9::QUAD[6][5] = {{1, -1, 0.9f, 1, 1}, {-1, -1, 0.9f, 0, 1}, {-1, 1, 0.9f, 0, 0},
                                            {-1, 1, 0.9f, 0, 0}, {1, 1, 0.9f, 1, 0},   {1, -1, 0.9f, 1, 1}};

tqgPostEffectDX9::tqgPostEffectDX9(tqgDisplayContext* context)
    : m_device(tqgDX9Context(context)->getDevice()), m_savedRenderTarget(nullptr),
      m_savedDepthStencil(nullptr), m_effect(nullptr), m_window(nullptr), m_viewportSizeParameter(nullptr),
      m_colourTargetSet(0), m_depthTargetSet(0)
{
}

tqgPostEffectDX9::~tqgPostEffectDX9()
{
    tqgDX9ReleaseAndClear(m_effect);
    releaseTargets();
    // The saved surfaces go back only if a script left one of its own targets selected, and their
    // references are dropped after that. Once detachFromDevice has run the saved pointers are
    // null, so the null device is not used here.
    if (m_colourTargetSet && m_savedRenderTarget != nullptr)
    {
        m_device->SetRenderTarget(0, m_savedRenderTarget);
    }
    if (m_depthTargetSet && m_savedDepthStencil != nullptr)
    {
        m_device->SetDepthStencilSurface(m_savedDepthStencil);
    }
    tqgDX9ReleaseAndClear(m_savedRenderTarget);
    tqgDX9ReleaseAndClear(m_savedDepthStencil);
    m_targets.clearAndDeallocate();
}

void tqgPostEffectDX9::setName(const char* name)
{
    m_name = name != nullptr ? name : "";
}

tqBool tqgPostEffectDX9::loadFromStream(tqIstream& stream, tqgWindowDX9* window)
{
    // With an effect already loaded, the stream stays unread and the window unchanged.
    if (m_effect != nullptr)
    {
        return true;
    }
    m_window = window;
    if (m_device == nullptr)
    {
        return false;
    }
    tqInt32 size = 0;
    tqUint8* bytes = tqgDX9ReadWholeStream(stream, size);
    if (bytes == nullptr)
    {
        return false;
    }
    if (tqgDX9D3DX.D3DXCreateEffect != nullptr &&
        tqgDX9D3DX.D3DXCreateEffect(m_device, bytes, tqUint32(size), nullptr, nullptr, 0, nullptr, &m_effect,
                                    nullptr) != D3D_OK)
    {
        // Without D3DX the effect is still null as well, so both cases free the bytes and return
        // false below.
        m_effect = nullptr;
    }
    tqgDX9FreeStreamBlock(bytes);
    return m_effect != nullptr && createTargets();
}

// Starts from the back buffer's size, one mip level and a format picked by the semantic, then lets
// the annotations replace each. A 1280 by 720 buffer with a ViewportRatio of 0.5, 0.5 gives a 640
// by 360 texture.
void tqgPostEffectDX9::addTarget(D3DXHANDLE parameter, const D3DXPARAMETER_DESC& desc)
{
    tqUint32 width = m_window != nullptr ? m_window->m_presentParameters.BackBufferWidth : 0;
    tqUint32 height = m_window != nullptr ? m_window->m_presentParameters.BackBufferHeight : 0;
    float ratio[2];
    D3DXHANDLE annotation = m_effect->GetAnnotationByName(parameter, "ViewportRatio");
    if (annotation != nullptr && m_effect->GetFloatArray(annotation, ratio, 2) == D3D_OK)
    {
        width = scaled(width, ratio[0]);
        height = scaled(height, ratio[1]);
    }
    tqInt32 levels = 1;
    annotation = m_effect->GetAnnotationByName(parameter, "MIPLEVELS");
    if (annotation != nullptr && m_effect->GetInt(annotation, &levels) != D3D_OK)
    {
        levels = 1;
    }
    const tqBool depth = sameText(desc.Semantic, "RENDERDEPTHSTENCILTARGET");
    const tqUint32 usage = depth ? D3DUSAGE_DEPTHSTENCIL : D3DUSAGE_RENDERTARGET;
    D3DFORMAT format = depth ? D3DFMT_D24S8 : D3DFMT_A8R8G8B8;
    const char* named = nullptr;
    annotation = m_effect->GetAnnotationByName(parameter, "format");
    if (annotation != nullptr && m_effect->GetString(annotation, &named) == D3D_OK)
    {
        // Any other name keeps the format picked from the semantic.
        format = sameText(named, "D24S8")      ? D3DFMT_D24S8
                 : sameText(named, "X8R8G8B8") ? D3DFMT_X8R8G8B8
                 : sameText(named, "A8R8G8B8") ? D3DFMT_A8R8G8B8
                                               : format;
    }
    IDirect3DTexture9* texture = nullptr;
    if (m_device->CreateTexture(width, height, tqUint32(levels), usage, format, D3DPOOL_DEFAULT, &texture,
                                nullptr) != D3D_OK ||
        texture == nullptr)
    {
        return; // left out: scripts naming it act as for an unknown name
    }
    // The entry holds the reference CreateTexture gave, and releaseTargets drops it.
    m_targets.pushBack(Target{desc.Name, parameter, texture, width, height});
}

tqBool tqgPostEffectDX9::createTargets()
{
    // Both calls add a reference that the saved pointers then hold, so this must run only while
    // they are null: after a first load or after invalidateDeviceObjects.
    m_device->GetRenderTarget(0, &m_savedRenderTarget);
    m_device->GetDepthStencilSurface(&m_savedDepthStencil);
    m_viewportSizeParameter = nullptr;
    for (tqUint32 i = 0;; ++i)
    {
        // A null parent walks the top-level parameters, and a null handle marks their end.
        D3DXHANDLE parameter = m_effect->GetParameter(nullptr, i);
        if (parameter == nullptr)
        {
            break;
        }
        D3DXPARAMETER_DESC desc = {};
        if (m_effect->GetParameterDesc(parameter, &desc) != D3D_OK)
        {
            continue;
        }
        if (desc.Type == D3DXPT_TEXTURE || desc.Type == D3DXPT_TEXTURE2D)
        {
            addTarget(parameter, desc);
        }
        else if (sameText(desc.Semantic, "VIEWPORTPIXELSIZE"))
        {
            // Begins as the window's size; selectColourTarget replaces it with the size of the
            // target it selects.
            const float size[2] = {m_window != nullptr ? float(m_window->m_width) : 0.0f,
                                   m_window != nullptr ? float(m_window->m_height) : 0.0f};
            m_effect->SetFloatArray(parameter, size, 2);
            m_viewportSizeParameter = parameter;
        }
    }
    return true;
}

// The first match wins. Callers take null, from an unknown or empty name, as the request to go
// back to the saved surface.
const tqgPostEffectDX9::Target* tqgPostEffectDX9::findTarget(std::string_view name) const
{
    for (tqInt32 i = 0; i < m_targets.getSize(); ++i)
    {
        if (m_targets[i].m_name != nullptr && name == m_targets[i].m_name)
        {
            return &m_targets[i];
        }
    }
    return nullptr;
}

// Splits off one command and returns how many characters it used: "Clear=Color;Draw=Buffer;" gives
// Clear, Color and 12. Without an equals sign both parts are empty and the whole text is used;
// without a closing semicolon the value is empty and the whole text is used too. Blanks are not
// trimmed. For text that is not empty the result is at least 1, which is what ends the script
// loops.
tqInt32 tqgPostEffectDX9::parseCommand(std::string_view text, std::string_view& key, std::string_view& value)
{
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos)
    {
        key = value = std::string_view();
        return tqInt32(text.size());
    }
    key = text.substr(0, equals);
    const size_t end = text.find(';', equals + 1);
    if (end == std::string_view::npos)
    {
        value = std::string_view();
        return tqInt32(text.size());
    }
    value = text.substr(equals + 1, end - equals - 1);
    return tqInt32(end + 1);
}

void tqgPostEffectDX9::unbindTexture(const Target& target)
{
    // Each target is bound only to the parameter of its name: that one lets go of it.
    m_effect->SetTexture(target.m_parameter, nullptr);
}

void tqgPostEffectDX9::selectColourTarget(std::string_view name)
{
    const Target* target = findTarget(name);
    if (target == nullptr)
    {
        m_device->SetRenderTarget(0, m_savedRenderTarget);
        m_colourTargetSet = 0;
        return;
    }
    // Direct3D 9 does not allow a texture to be read while it is being drawn to, so the effect
    // lets go of it first.
    unbindTexture(*target);
    if (m_viewportSizeParameter != nullptr)
    {
        const float size[2] = {float(target->m_width), float(target->m_height)};
        m_effect->SetFloatArray(m_viewportSizeParameter, size, 2);
    }
    IDirect3DSurface9* surface = nullptr;
    if (target->m_texture->GetSurfaceLevel(0, &surface) == D3D_OK)
    {
        m_device->SetRenderTarget(0, surface);
        // The device keeps its own reference to the surface it was given, so the one from
        // GetSurfaceLevel is dropped here.
        surface->Release();
    }
    m_colourTargetSet = 1;
}

// Works as selectColourTarget does, but leaves the viewport size parameter alone, as that follows
// the colour target.
void tqgPostEffectDX9::selectDepthTarget(std::string_view name)
{
    const Target* target = findTarget(name);
    if (target == nullptr)
    {
        m_device->SetDepthStencilSurface(m_savedDepthStencil);
        m_depthTargetSet = 0;
        return;
    }
    unbindTexture(*target);
    IDirect3DSurface9* surface = nullptr;
    if (target->m_texture->GetSurfaceLevel(0, &surface) == D3D_OK)
    {
        m_device->SetDepthStencilSurface(surface);
        surface->Release();
    }
    m_depthTargetSet = 1;
}

// Acts on the two target commands and skips any other key. The result is false whatever was run,
// and execute passes it on when applyPasses is false.
tqBool tqgPostEffectDX9::runTechniqueScript(std::string_view script)
{
    while (m_device != nullptr && m_effect != nullptr && !script.empty())
    {
        std::string_view key, value;
        script.remove_prefix(size_t(parseCommand(script, key, value)));
        if (key == COLOUR_TARGET)
        {
            selectColourTarget(value);
        }
        else if (key == DEPTH_TARGET)
        {
            selectDepthTarget(value);
        }
    }
    return false;
}

tqBool tqgPostEffectDX9::runPassScript(std::string_view script)
{
    while (m_device != nullptr && m_effect != nullptr && !script.empty())
    {
        std::string_view key, value;
        script.remove_prefix(size_t(parseCommand(script, key, value)));
        // Passes may number their colour targets (RenderColorTarget0=...): only the prefix counts.
        if (key.substr(0, COLOUR_TARGET.size()) == COLOUR_TARGET)
        {
            selectColourTarget(value);
        }
        else if (key == DEPTH_TARGET)
        {
            selectDepthTarget(value);
        }
        else if (key == "Clear" && (value == "Color" || value == "Depth"))
        {
            // Clears whichever targets are selected at this moment, so a script must name its
            // targets before its Clear commands.
            m_device->Clear(0, nullptr, value == "Color" ? D3DCLEAR_TARGET : D3DCLEAR_ZBUFFER, CLEAR_COLOUR,
                            1.0f, 0);
        }
        else if (key == "Draw" && value == "Buffer")
        {
            // Selecting a target changes effect parameters after BeginPass; without this call the
            // draw would still use the values from before.
            m_effect->CommitChanges();
            m_device->SetFVF(QUAD_FVF);
            m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, QUAD, QUAD_STRIDE);
        }
    }
    return true;
}

// Null when the object is null, has no Script annotation, or the annotation cannot be read as a
// string.
const char* tqgPostEffectDX9::scriptOf(D3DXHANDLE object) const
{
    D3DXHANDLE annotation = object != nullptr ? m_effect->GetAnnotationByName(object, "Script") : nullptr;
    const char* text = nullptr;
    if (annotation == nullptr || m_effect->GetString(annotation, &text) != D3D_OK)
    {
        return nullptr;
    }
    return text;
}

tqBool tqgPostEffectDX9::runPasses()
{
    tqUint32 passes = 0;
    // With flags of 0, D3DX saves the device state here and puts it back in End. Render targets
    // are not part of that state, so the last ones selected stay in place, which the two target
    // flags record.
    m_effect->Begin(&passes, 0);
    for (tqUint32 p = 0; p < passes; ++p)
    {
        for (tqInt32 i = 0; i < m_targets.getSize(); ++i)
        {
            // Bound again for every pass, because the script of an earlier pass unbinds the
            // targets it draws to. It comes before BeginPass so that the pass starts with the
            // textures set.
            m_effect->SetTexture(m_targets[i].m_parameter, m_targets[i].m_texture);
        }
        m_effect->BeginPass(p);
        const char* script = scriptOf(m_effect->GetPass(m_effect->GetCurrentTechnique(), p));
        if (script != nullptr)
        {
            runPassScript(script);
        }
        m_effect->EndPass();
    }
    m_effect->End();
    return true;
}

tqBool tqgPostEffectDX9::execute(tqBool applyPasses)
{
    if (m_effect == nullptr)
    {
        return false;
    }
    // The main script is the annotation of a parameter itself named Script. Only the value of its
    // first command is used: "Technique=Blur;" picks the technique Blur, whatever the key says.
    const char* main = scriptOf(m_effect->GetParameterByName(nullptr, "Script"));
    if (main == nullptr)
    {
        return false;
    }
    std::string_view key, value;
    parseCommand(main, key, value);
    if (value.empty())
    {
        return false;
    }
    // The value is a view into a longer text with no terminator of its own, so it is copied for
    // the D3DX call.
    D3DXHANDLE technique = m_effect->GetTechniqueByName(std::string(value).c_str());
    if (technique == nullptr)
    {
        return false;
    }
    if (applyPasses)
    {
        // Must be set before runPasses, which begins and reads the current technique.
        m_effect->SetTechnique(technique);
    }
    const char* script = scriptOf(technique);
    if (script == nullptr)
    {
        return false;
    }
    return applyPasses ? runPasses() : runTechniqueScript(script);
}

void tqgPostEffectDX9::releaseTargets()
{
    for (tqInt32 i = 0; i < m_targets.getSize(); ++i)
    {
        tqgDX9ReleaseAndClear(m_targets[i].m_texture);
    }
    m_targets.clear();
}

// A device reset fails while default-pool resources are still held, so the effect's own, the
// targets and the saved surfaces are all let go here. The effect itself stays loaded for
// restoreDeviceObjects.
void tqgPostEffectDX9::invalidateDeviceObjects()
{
    if (m_effect != nullptr)
    {
        m_effect->OnLostDevice();
    }
    releaseTargets();
    m_viewportSizeParameter = nullptr;
    if (m_colourTargetSet && m_device != nullptr)
    {
        m_device->SetRenderTarget(0, nullptr);
    }
    if (m_depthTargetSet && m_device != nullptr)
    {
        m_device->SetDepthStencilSurface(nullptr);
    }
    tqgDX9ReleaseAndClear(m_savedRenderTarget);
    tqgDX9ReleaseAndClear(m_savedDepthStencil);
}

// Ends this object's use of the device for good: with m_device null, a later loadFromStream
// returns false.
void tqgPostEffectDX9::detachFromDevice()
{
    invalidateDeviceObjects();
    tqgDX9ReleaseAndClear(m_effect);
    m_device = nullptr;
}

void tqgPostEffectDX9::restoreDeviceObjects()
{
    if (m_effect == nullptr)
    {
        return;
    }
    // The effect must be restored first, since createTargets reads and sets its parameters. Making
    // the targets anew also fits them to the back buffer size then in force.
    m_effect->OnResetDevice();
    createTargets();
}
