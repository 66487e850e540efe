/*
 * Stands in for the D3DX library: functions looked up by name answer from one shared script and
 * log what they were asked. A test fills the script first, then the code under test fetches the
 * functions through findEntryPoint and calls them. Compilers, effect creation and image readers
 * take their results and contents from the script at the time of the call, while the effects,
 * buffers and constant tables they hand out keep copies, so a later change of the script does not
 * reach objects already made. Textures and surfaces belong to the recording device, which the
 * image readers and the surface copy work on.
 */
#include "Tests/Dx9/Recording/tqgDX9RecordingD3DX.h"

#include <cstring>
#include <deque>
#include <map>

#include "Tests/Dx9/Recording/tqgDX9RecordingDevice.h"

typedef tqgRecordingLog L;

namespace
{
// The prefix keeps library calls apart from the calls of the objects, whose lines start with the
// object's own name.
void logCall(const std::string& call, const std::string& arguments)
{
    tqgRecordingLog::record("d3dx." + call + "(" + arguments + ")");
}

// A std::string must not be built from a null pointer, so null gets a word of its own. A
// D3DXHANDLE is a C string as well, which lets the log show handles by their place, such as "p1".
std::string text(const char* value)
{
    return value != nullptr ? value : "null";
}

// Each element of an effect gets a handle of its own: a stable string naming its place, so that a
// parameter and its annotation of the same name stay apart.
class tqgDX9RecordingEffect : public tqgDX9Recorded<ID3DXEffect>
{
public:
    // The handles are tied to the member copies and not to the arguments, which may change or go
    // away after the call. The first annotation of the second parameter becomes "p1.a0", and that
    // of the first technique's first pass "t0.pass0.a0".
    tqgDX9RecordingEffect(const std::vector<tqgDX9RecordingEffectValue>& parameters,
                          const std::vector<tqgDX9RecordingTechnique>& techniques)
        : tqgDX9Recorded("effect"), m_parameters(parameters), m_techniques(techniques)
    {
        for (size_t p = 0; p < m_parameters.size(); ++p)
        {
            // The maps keep a pointer to this element, so m_parameters must not grow or shrink
            // after the constructor. The same holds for m_techniques.
            m_parameterHandles.push_back(handle("p" + std::to_string(p), &m_parameters[p], nullptr));
            addAnnotations(m_parameterHandles.back(), m_parameters[p].annotations);
        }
        for (size_t t = 0; t < m_techniques.size(); ++t)
        {
            D3DXHANDLE technique = handle("t" + std::to_string(t), nullptr, &m_techniques[t]);
            m_techniqueHandles.push_back(technique);
            addAnnotations(technique, m_techniques[t].annotations);
            std::vector<D3DXHANDLE> passes;
            for (size_t i = 0; i < m_techniques[t].passes.size(); ++i)
            {
                // A pass is neither a value nor a technique, so both lookups give null for its
                // handle. Its annotations are still found, because they are filed under the handle
                // itself.
                passes.push_back(
                    handle(std::string(technique) + ".pass" + std::to_string(i), nullptr, nullptr));
                addAnnotations(passes.back(), m_techniques[t].passes[i].annotations);
            }
            // A technique without passes adds an empty list, which keeps m_passHandles in step
            // with m_techniqueHandles. GetPass uses one index for both.
            m_passHandles.push_back(passes);
        }
    }

    D3DXHANDLE GetParameter(D3DXHANDLE parent, tqUint32 index) override
    {
        // Only top-level parameters exist, so a parent gives null. An index past the end gives
        // null too, which lets a caller walk the parameters until nothing comes back.
        D3DXHANDLE found =
            parent == nullptr && index < m_parameterHandles.size() ? m_parameterHandles[index] : nullptr;
        record("GetParameter", text(parent) + "," + L::number(index) + "->" + text(found));
        return found;
    }
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) override
    {
        D3DXHANDLE found = nullptr;
        // The parent and the name are tested in the loop condition, so a parent or a missing name
        // leaves the result null without a comparison. The loop stops at the first match, which
        // therefore wins among duplicates.
        for (size_t p = 0; parent == nullptr && name != nullptr && p < m_parameters.size() && !found; ++p)
        {
            found = m_parameters[p].name == name ? m_parameterHandles[p] : nullptr;
        }
        record("GetParameterByName", text(parent) + "," + text(name) + "->" + text(found));
        return found;
    }
    HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) override
    {
        const tqgDX9RecordingEffectValue* value = valueOf(parameter);
        const HRESULT result = value != nullptr && desc != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
        record("GetParameterDesc", text(parameter) + "->" + tqgDX9ResultText(result));
        // The description is zeroed before it is filled, so fields not set below read as zero. On
        // failure the caller's structure is left untouched.
        if (result == D3D_OK)
        {
            *desc = D3DXPARAMETER_DESC();
            // The pointers lead into the effect's own copy and hold only as long as the effect
            // lives.
            desc->Name = value->name.c_str();
            // A parameter without a semantic reports null and not an empty string, so a caller has
            // to test the pointer before comparing it.
            desc->Semantic = value->semantic.empty() ? nullptr : value->semantic.c_str();
            desc->Type = value->type;
            // The shape follows from the number of floats: a value with two floats is one row of
            // two columns, and a string has no columns.
            desc->Columns = tqUint32(value->floats.size());
            desc->Rows = 1;
            desc->Annotations = tqUint32(value->annotations.size());
        }
        return result;
    }
    D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, const char* name) override
    {
        D3DXHANDLE found = nullptr;
        // An object without annotations has no entry in the map, so it takes the same way out as a
        // null object.
        auto it = object != nullptr ? m_annotations.find(object) : m_annotations.end();
        if (it != m_annotations.end() && name != nullptr)
        {
            for (D3DXHANDLE annotation : it->second)
            {
                // Once something is found it is kept, so the first of two equal names wins. The
                // result of valueOf needs no null test, because addAnnotations registers each
                // annotation with its value.
                found = found == nullptr && valueOf(annotation)->name == name ? annotation : found;
            }
        }
        record("GetAnnotationByName", text(object) + "," + text(name) + "->" + text(found));
        return found;
    }
    HRESULT GetString(D3DXHANDLE parameter, const char** out) override
    {
        const tqgDX9RecordingEffectValue* value = valueOf(parameter);
        // There is no conversion between types: a value that is not declared as a string fails
        // even if its text is filled. The pointer given out belongs to the effect.
        const HRESULT result =
            value != nullptr && value->type == D3DXPT_STRING && out != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
        record("GetString", text(parameter) + "->" + tqgDX9ResultText(result));
        if (result == D3D_OK)
        {
            *out = value->text.c_str();
        }
        return result;
    }
    HRESULT GetInt(D3DXHANDLE parameter, tqInt32* out) override
    {
        const tqgDX9RecordingEffectValue* value = valueOf(parameter);
        // The declared type must be D3DXPT_INT, so a parameter that only has floats fails and the
        // caller's variable keeps its old content.
        const HRESULT result =
            value != nullptr && value->type == D3DXPT_INT && out != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
        record("GetInt", text(parameter) + "->" + tqgDX9ResultText(result));
        if (result == D3D_OK)
        {
            *out = value->integer;
        }
        return result;
    }
    HRESULT GetFloatArray(D3DXHANDLE parameter, float* values, tqUint32 count) override
    {
        const tqgDX9RecordingEffectValue* value = valueOf(parameter);
        // The count is checked against the stored floats and the type is not looked at, so a value
        // with nothing but a name and floats can be read. With two floats stored, a count of 2
        // copies both, while a count of 3 fails and copies nothing.
        const HRESULT result = value != nullptr && values != nullptr && count <= value->floats.size()
                                   ? D3D_OK
                                   : D3DERR_INVALIDCALL;
        record("GetFloatArray", text(parameter) + "," + L::number(count) + "->" + tqgDX9ResultText(result));
        if (result == D3D_OK)
        {
            std::copy(value->floats.begin(), value->floats.begin() + count, values);
        }
        return result;
    }
    D3DXHANDLE GetTechniqueByName(const char* name) override
    {
        D3DXHANDLE found = nullptr;
        // As with parameters, the first match wins and a null name finds nothing.
        for (size_t t = 0; name != nullptr && t < m_techniques.size() && !found; ++t)
        {
            found = m_techniques[t].name == name ? m_techniqueHandles[t] : nullptr;
        }
        record("GetTechniqueByName", text(name) + "->" + text(found));
        return found;
    }
    HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) override
    {
        const tqgDX9RecordingTechnique* found = techniqueOf(technique);
        const HRESULT result = found != nullptr && desc != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
        record("GetTechniqueDesc", text(technique) + "->" + tqgDX9ResultText(result));
        if (result == D3D_OK)
        {
            desc->Name = found->name.c_str();
            desc->Passes = tqUint32(found->passes.size());
            desc->Annotations = tqUint32(found->annotations.size());
        }
        return result;
    }
    D3DXHANDLE GetPass(D3DXHANDLE technique, tqUint32 index) override
    {
        D3DXHANDLE found = nullptr;
        for (size_t t = 0; t < m_techniqueHandles.size(); ++t)
        {
            // Handles are compared as pointers, so the technique must be one this effect gave out.
            // An unknown technique or an index past its passes leaves the result null.
            if (m_techniqueHandles[t] == technique && index < m_passHandles[t].size())
            {
                found = m_passHandles[t][index];
            }
        }
        record("GetPass", text(technique) + "," + L::number(index) + "->" + text(found));
        return found;
    }
    D3DXHANDLE GetCurrentTechnique() override
    {
        // This is null until a SetTechnique has succeeded.
        record("GetCurrentTechnique", "->" + text(m_current));
        return m_current;
    }
    HRESULT SetTechnique(D3DXHANDLE technique) override
    {
        const HRESULT result = techniqueOf(technique) != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
        record("SetTechnique", text(technique) + "->" + tqgDX9ResultText(result));
        // A refused handle leaves the technique chosen earlier in place.
        if (result == D3D_OK)
        {
            m_current = technique;
        }
        return result;
    }
    HRESULT Begin(tqUint32* passes, tqUint32 flags) override
    {
        const tqgDX9RecordingTechnique* current = techniqueOf(m_current);
        // Begin fails without a current technique or without a place for the pass count. The flags
        // are logged in front of the arrow, so tests can cut off the result and compare
        // "Begin(0)".
        const HRESULT result = current != nullptr && passes != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
        record("Begin", L::number(flags) + "->" + tqgDX9ResultText(result));
        if (result == D3D_OK)
        {
            *passes = tqUint32(current->passes.size());
        }
        return result;
    }
    // From here to End the calls are only logged. Neither the pass index nor the order of the
    // calls is checked, so a wrong sequence still gives D3D_OK and shows only in the log.
    HRESULT BeginPass(tqUint32 pass) override { return logged("BeginPass", L::number(pass)); }
    HRESULT CommitChanges() override { return logged("CommitChanges", ""); }
    HRESULT EndPass() override { return logged("EndPass", ""); }
    HRESULT End() override { return logged("End", ""); }
    HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override
    {
        // Only the name of the texture goes into the log. The effect keeps no pointer and takes no
        // reference, so it does not hold a texture alive across a reset.
        return logged("SetTexture", text(parameter) + "," + tqgRecordedNameOf(texture));
    }
    HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, tqUint32 count) override
    {
        // The values are logged and not stored: GetFloatArray goes on returning what the script
        // gave.
        return logged("SetFloatArray",
                      text(parameter) + "," + (values ? L::reals(values, int(count)) : "null"));
    }
    HRESULT OnLostDevice() override { return logged("OnLostDevice", ""); }
    HRESULT OnResetDevice() override { return logged("OnResetDevice", ""); }

private:
    // Serves the calls that cannot fail here. Their lines carry no arrow, so they appear in the
    // log without a result.
    HRESULT logged(const char* call, const std::string& arguments)
    {
        record(call, arguments);
        return D3D_OK;
    }
    D3DXHANDLE handle(const std::string& name, const tqgDX9RecordingEffectValue* value,
                      const tqgDX9RecordingTechnique* technique)
    {
        m_names.push_back(name);
        // The handle is the address of the stored text, so that text must stay where it is. A
        // deque does not move its elements when it grows at the end; a vector would, and short
        // strings held inside the string object would then change address.
        D3DXHANDLE h = m_names.back().c_str();
        // Both maps get an entry for the handle, with null for the kind it is not. A technique
        // handle passed as a parameter is thus refused instead of being misread.
        m_values[h] = value;
        m_techniqueByHandle[h] = technique;
        return h;
    }
    void addAnnotations(D3DXHANDLE owner, const std::vector<tqgDX9RecordingEffectValue>& annotations)
    {
        for (size_t a = 0; a < annotations.size(); ++a)
        {
            // The owner's text is put in front of the annotation's, which keeps names unique:
            // "p0.a0" and "t0.a0" can stand side by side.
            m_annotations[owner].push_back(
                handle(std::string(owner) + ".a" + std::to_string(a), &annotations[a], nullptr));
        }
    }
    const tqgDX9RecordingEffectValue* valueOf(D3DXHANDLE h) const
    {
        // The key is compared as an address and not as text, so a plain name used in place of a
        // handle is not found. An unknown handle and a handle of another kind both give null.
        auto it = m_values.find(h);
        return it != m_values.end() ? it->second : nullptr;
    }
    const tqgDX9RecordingTechnique* techniqueOf(D3DXHANDLE h) const
    {
        auto it = m_techniqueByHandle.find(h);
        return it != m_techniqueByHandle.end() ? it->second : nullptr;
    }

    std::vector<tqgDX9RecordingEffectValue> m_parameters;
    std::vector<tqgDX9RecordingTechnique> m_techniques;
    // Owns the text of the handles. Every D3DXHANDLE from this effect points into it, so nothing
    // may be removed while the effect lives.
    std::deque<std::string> m_names;
    std::vector<D3DXHANDLE> m_parameterHandles;
    std::vector<D3DXHANDLE> m_techniqueHandles;
    std::vector<std::vector<D3DXHANDLE>> m_passHandles;
    // Leads from the handle of a parameter, technique or pass to its annotations, in the order in
    // which they were given.
    std::map<D3DXHANDLE, std::vector<D3DXHANDLE>> m_annotations;
    std::map<D3DXHANDLE, const tqgDX9RecordingEffectValue*> m_values;
    std::map<D3DXHANDLE, const tqgDX9RecordingTechnique*> m_techniqueByHandle;
    D3DXHANDLE m_current = nullptr;
};

// The common second half of both compile functions. The outputs are cleared before the outcome is
// decided, so a failed compile leaves no old pointers behind, and each output may be null if the
// caller does not want it.
HRESULT compileAnswer(const std::string& call, const std::string& arguments, ID3DXBuffer** code,
                      ID3DXBuffer** errors, ID3DXConstantTable** constants)
{
    const tqgDX9RecordingD3DXScript& s = tqgDX9RecordingD3DX::script();
    for (auto** slot : {code, errors})
    {
        if (slot != nullptr)
        {
            *slot = nullptr;
        }
    }
    if (constants != nullptr)
    {
        *constants = nullptr;
    }
    // The arguments already end with the arrow, so the result text follows it directly.
    logCall(call, arguments + tqgDX9ResultText(s.compileResult));
    if (s.compileResult != D3D_OK)
    {
        // The error text is stored with its closing zero, hence the 1 added to the size, so that
        // the buffer can be read as a C string. Code and constants stay null in this case.
        if (errors != nullptr)
        {
            *errors = new tqgDX9RecordingBuffer9("errors", s.compileErrors.c_str(),
                                                 tqUint32(s.compileErrors.size() + 1));
        }
        return s.compileResult;
    }
    // The same four words answer each successful compile, whatever the source, entry point or
    // profile. The buffer copies its 16 bytes.
    static const tqUint32 codeWords[4] = {0xFFFE0300u, 0, 0, 0x0000FFFFu};
    if (code != nullptr)
    {
        *code = new tqgDX9RecordingBuffer9("code", codeWords, sizeof(codeWords));
    }
    // Each successful compile makes a new table with its own copy of the script's constants, so
    // two shaders do not share one.
    if (constants != nullptr)
    {
        *constants = new tqgDX9RecordingConstantTable(s.constants);
    }
    return D3D_OK;
}

// Bounded, so that a list without its end shows as a failure instead of a read past it.
void noteDefines(const D3DXMACRO* defines)
{
    std::vector<std::string>& seen = tqgDX9RecordingD3DX::script().seenDefines;
    // Only the macros of the latest compile are kept. A null list leaves seenDefines empty,
    // without even the "end" entry.
    seen.clear();
    for (int i = 0; defines != nullptr && i < 64; ++i)
    {
        // Both pointers must be null to end the list. An entry with just one of them null is noted
        // with the word "null" in its place and the loop goes on.
        if (defines[i].Name == nullptr && defines[i].Definition == nullptr)
        {
            // This marks that the end was reached. A list that has none within 64 entries gives 64
            // strings and no "end", which a test can tell apart.
            seen.push_back("end");
            return;
        }
        seen.push_back(text(defines[i].Name) + "=" + text(defines[i].Definition));
    }
}

HRESULT compileShader(const char* source, tqUint32 size, const D3DXMACRO* defines, void*, const char* entry,
                      const char* profile, tqUint32 flags, ID3DXBuffer** code, ID3DXBuffer** errors,
                      ID3DXConstantTable** constants)
{
    // The macros go into the script and not into the log line, so a test checks them through
    // seenDefines.
    noteDefines(defines);
    // The source is not read. Its size is logged, or 0 when the pointer is null, which shows a
    // call without a source whatever size was passed along.
    return compileAnswer("D3DXCompileShader",
                         L::number(source != nullptr ? size : 0) + "," + text(entry) + "," + text(profile) +
                             "," + L::number(flags) + "->",
                         code, errors, constants);
}

HRESULT compileShaderFromFile(const char* fileName, const D3DXMACRO* defines, void*, const char* entry,
                              const char* profile, tqUint32 flags, ID3DXBuffer** code, ID3DXBuffer** errors,
                              ID3DXConstantTable** constants)
{
    noteDefines(defines);
    // The file is not opened. Its name appears in the log where the other function shows the size,
    // so a missing file has to be imitated through compileResult.
    return compileAnswer("D3DXCompileShaderFromFileA",
                         text(fileName) + "," + text(entry) + "," + text(profile) + "," + L::number(flags) +
                             "->",
                         code, errors, constants);
}

// The source, the macros and the other unnamed arguments have no influence on the effect, which is
// built from the script's parameters and techniques.
HRESULT createEffect(IDirect3DDevice9* device, const void*, tqUint32 size, const D3DXMACRO*, void*,
                     tqUint32 flags, void*, ID3DXEffect** effect, ID3DXBuffer** errors)
{
    const tqgDX9RecordingD3DXScript& s = tqgDX9RecordingD3DX::script();
    // The error buffer is null on failure as well, so a caller has to cope with a failed creation
    // that brings no message.
    if (errors != nullptr)
    {
        *errors = nullptr;
    }
    // A missing device or output is refused before the script is asked, so effectResult cannot
    // turn such a call into a success.
    HRESULT result = device != nullptr && effect != nullptr ? s.effectResult : D3DERR_INVALIDCALL;
    std::string made;
    if (result == D3D_OK)
    {
        auto* created = new tqgDX9RecordingEffect(s.effectParameters, s.effectTechniques);
        made = created->m_name.get();
        *effect = created;
    }
    else if (effect != nullptr)
    {
        *effect = nullptr;
    }
    // On success the log shows the new effect's name instead of a result, which ties its later
    // lines to this call. A failure shows the result in the same place.
    logCall("D3DXCreateEffect", L::number(size) + "," + L::number(flags) + "->" +
                                    (result == D3D_OK ? made : tqgDX9ResultText(result)));
    return result;
}

// The image readers make their texture through the device, so it is logged and counted like any other.
template <typename Texture>
HRESULT
readImage(const char* what, IDirect3DDevice9* device, tqUint32 size, D3DXIMAGE_INFO* info, Texture** out,
          HRESULT (*make)(IDirect3DDevice9*, const D3DXIMAGE_INFO&, tqUint32, Texture**), tqUint32 usage)
{
    const tqgDX9RecordingD3DXScript& s = tqgDX9RecordingD3DX::script();
    // Empty data is refused like a missing device or output. In the other cases imageResult
    // decides, because the bytes themselves are not passed in.
    HRESULT result = device != nullptr && out != nullptr && size != 0 ? s.imageResult : D3DERR_INVALIDCALL;
    // The line is written before the texture is made, so it stands ahead of the device's own
    // creation call. The result in it is that of reading and says nothing about the creation that
    // follows.
    logCall(what, L::number(size) + "->" + tqgDX9ResultText(result));
    if (out != nullptr)
    {
        *out = nullptr;
    }
    if (result != D3D_OK)
    {
        return result;
    }
    // The image information is optional and is filled only on success.
    if (info != nullptr)
    {
        *info = s.imageInfo;
    }
    // The result of making the texture is what the caller gets, so a device that refuses the
    // creation makes the reader fail although its log line shows success.
    return make(device, s.imageInfo, usage, out);
}

HRESULT makeTexture(IDirect3DDevice9* device, const D3DXIMAGE_INFO& info, tqUint32 usage,
                    IDirect3DTexture9** out)
{
    // The size, levels and format come from the script's image information. The pool is the
    // managed one whatever the caller asked for, so these textures do not stand in the way of a
    // reset.
    return device->CreateTexture(info.Width, info.Height, info.MipLevels, usage, info.Format, D3DPOOL_MANAGED,
                                 out, nullptr);
}

HRESULT makeVolume(IDirect3DDevice9* device, const D3DXIMAGE_INFO& info, tqUint32 usage,
                   IDirect3DVolumeTexture9** out)
{
    // Like the flat texture, with the depth of the image as the third dimension.
    return device->CreateVolumeTexture(info.Width, info.Height, info.Depth, info.MipLevels, usage,
                                       info.Format, D3DPOOL_MANAGED, out, nullptr);
}

HRESULT makeCube(IDirect3DDevice9* device, const D3DXIMAGE_INFO& info, tqUint32 usage,
                 IDirect3DCubeTexture9** out)
{
    // The cube is constructed here directly and needs the recording device itself. Another device
    // gives a null cast and the call fails, with the output still null from readImage.
    auto* recording = dynamic_cast<tqgDX9RecordingDevice*>(device);
    if (recording == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    // The width alone gives the edge length, since the faces of a cube texture are square. The
    // height in the image information is not looked at.
    auto* cube = new tqgDX9RecordingCubeTexture(recording, info.Width, info.MipLevels, usage, info.Format,
                                                D3DPOOL_MANAGED);
    *out = cube;
    return D3D_OK;
}

HRESULT createCubeFromMemory(IDirect3DDevice9* device, const void*, tqUint32 size,
                             IDirect3DCubeTexture9** out)
{
    // This entry point has no parameters for image information or usage, so null and 0 stand in
    // for them.
    return readImage<IDirect3DCubeTexture9>("D3DXCreateCubeTextureFromFileInMemory", device, size, nullptr,
                                            out, makeCube, 0);
}

HRESULT createTextureFromMemory(IDirect3DDevice9* device, const void*, tqUint32 size, tqUint32, tqUint32,
                                tqUint32, tqUint32 usage, D3DFORMAT, D3DPOOL, tqUint32, tqUint32, tqUint32,
                                D3DXIMAGE_INFO* info, void*, IDirect3DTexture9** out)
{
    // Of the wishes for the texture only the usage is passed on. The requested size, levels,
    // format and pool are ignored: a caller asking for 64 by 64 gets 16 by 16 if the script's
    // image says so.
    return readImage<IDirect3DTexture9>("D3DXCreateTextureFromFileInMemoryEx", device, size, info, out,
                                        makeTexture, usage);
}

HRESULT createVolumeFromMemory(IDirect3DDevice9* device, const void*, tqUint32 size, tqUint32, tqUint32,
                               tqUint32, tqUint32, tqUint32 usage, D3DFORMAT, D3DPOOL, tqUint32, tqUint32,
                               tqUint32, D3DXIMAGE_INFO* info, void*, IDirect3DVolumeTexture9** out)
{
    // As for flat textures, the usage counts and the requested dimensions do not.
    return readImage<IDirect3DVolumeTexture9>("D3DXCreateVolumeTextureFromFileInMemoryEx", device, size, info,
                                              out, makeVolume, usage);
}

const char* vertexProfile(IDirect3DDevice9*)
{
    // The script may hold a null profile, which is logged as "null" and returned as null.
    logCall("D3DXGetVertexShaderProfile", text(tqgDX9RecordingD3DX::script().vertexProfile));
    return tqgDX9RecordingD3DX::script().vertexProfile;
}

const char* pixelProfile(IDirect3DDevice9*)
{
    logCall("D3DXGetPixelShaderProfile", text(tqgDX9RecordingD3DX::script().pixelProfile));
    return tqgDX9RecordingD3DX::script().pixelProfile;
}

HRESULT loadSurface(IDirect3DSurface9* destination, const void*, const RECT*, IDirect3DSurface9* source,
                    const void*, const RECT*, tqUint32 filter, tqUint32)
{
    auto* to = dynamic_cast<tqgDX9RecordingSurface*>(destination);
    auto* from = dynamic_cast<tqgDX9RecordingSurface*>(source);
    // The casts give null for a null surface and for one of another class, so both are tested
    // before the images are touched. Size and format must agree, because nothing here scales or
    // converts.
    const bool fits = to != nullptr && from != nullptr && to->m_image->width == from->m_image->width &&
                      to->m_image->height == from->m_image->height &&
                      to->m_image->format == from->m_image->format;
    const HRESULT result = fits ? D3D_OK : D3DERR_INVALIDCALL;
    logCall("D3DXLoadSurfaceFromSurface", tqgRecordedNameOf(destination) + "," + tqgRecordedNameOf(source) +
                                              "," + L::number(filter) + "->" + tqgDX9ResultText(result));
    if (fits)
    {
        // The whole image is copied. The rectangles are not looked at, so a call for part of a
        // surface also transfers everything.
        to->m_image->bytes = from->m_image->bytes;
    }
    return result;
}
} // namespace

tqgDX9RecordingD3DXScript& tqgDX9RecordingD3DX::script()
{
    // One script serves the whole process and is built at its first use. What one test sets stays
    // until something overwrites it, so a test should not rely on default values after another has
    // run.
    static tqgDX9RecordingD3DXScript s;
    return s;
}

void* tqgDX9RecordingD3DX::findEntryPoint(const char* name)
{
    // The cast to void* drops the signature, as with a symbol from a real library. The caller
    // casts back to its own function type and the compiler cannot compare the two, so a changed
    // parameter list here must be matched there.
    static const std::map<std::string, void*> entryPoints = {
        {"D3DXCompileShader", reinterpret_cast<void*>(&compileShader)},
        {"D3DXCompileShaderFromFileA", reinterpret_cast<void*>(&compileShaderFromFile)},
        {"D3DXCreateEffect", reinterpret_cast<void*>(&createEffect)},
        {"D3DXCreateCubeTextureFromFileInMemory", reinterpret_cast<void*>(&createCubeFromMemory)},
        {"D3DXCreateTextureFromFileInMemoryEx", reinterpret_cast<void*>(&createTextureFromMemory)},
        {"D3DXCreateVolumeTextureFromFileInMemoryEx", reinterpret_cast<void*>(&createVolumeFromMemory)},
        {"D3DXGetVertexShaderProfile", reinterpret_cast<void*>(&vertexProfile)},
        {"D3DXGetPixelShaderProfile", reinterpret_cast<void*>(&pixelProfile)},
        {"D3DXLoadSurfaceFromSurface", reinterpret_cast<void*>(&loadSurface)},
    };
    // A null name is caught first, because the lookup would build a std::string from it. An
    // unknown name gives null, just as a library without that export would.
    auto it = name != nullptr ? entryPoints.find(name) : entryPoints.end();
    return it != entryPoints.end() ? it->second : nullptr;
}

// Copies the bytes from data up to data + size, so the caller's memory may go away afterwards. The
// data must really have that many bytes.
tqgDX9RecordingBuffer9::tqgDX9RecordingBuffer9(const char* kind, const void* data, tqUint32 size)
    : tqgDX9Recorded(kind),
      m_bytes(static_cast<const tqUint8*>(data), static_cast<const tqUint8*>(data) + size)
{
}

void* tqgDX9RecordingBuffer9::GetBufferPointer()
{
    record("GetBufferPointer");
    // The pointer leads into the buffer's own storage and ends with the buffer, so a caller that
    // needs the bytes longer has to copy them.
    return m_bytes.data();
}

tqUint32 tqgDX9RecordingBuffer9::GetBufferSize()
{
    record("GetBufferSize");
    return tqUint32(m_bytes.size());
}

// The table works on its own copy, and the handles it gives out are addresses inside that copy.
// They stay good because the list does not change after construction.
tqgDX9RecordingConstantTable::tqgDX9RecordingConstantTable(
    const std::vector<tqgDX9RecordingConstant>& constants)
    : tqgDX9Recorded("constantTable"), m_constants(constants)
{
}

D3DXHANDLE tqgDX9RecordingConstantTable::GetConstantByName(D3DXHANDLE parent, const char* name)
{
    D3DXHANDLE found = nullptr;
    for (const tqgDX9RecordingConstant& constant : m_constants)
    {
        // Only top-level constants are known, so a parent finds nothing. The test for an earlier
        // find makes the first of two equal names win.
        if (parent == nullptr && name != nullptr && found == nullptr && constant.name == name)
        {
            // The address of the name serves as the handle, and GetConstantDesc recognises it by
            // that address.
            found = constant.name.c_str();
        }
    }
    record("GetConstantByName", text(parent) + "," + text(name) + "->" + text(found));
    return found;
}

HRESULT tqgDX9RecordingConstantTable::GetConstantDesc(D3DXHANDLE handle, D3DXCONSTANT_DESC* desc,
                                                      tqUint32* count)
{
    const tqgDX9RecordingConstant* found = nullptr;
    for (const tqgDX9RecordingConstant& constant : m_constants)
    {
        // Addresses are compared and not text, so a handle must come from this table's
        // GetConstantByName. A literal with the same letters, or a handle from another table, is
        // not found.
        found = constant.name.c_str() == handle ? &constant : found;
    }
    // On entry the count says how many descriptions the caller has room for, so 0 is refused. On
    // success it is set to 1, the number written.
    const HRESULT result =
        found != nullptr && desc != nullptr && count != nullptr && *count >= 1 ? D3D_OK : D3DERR_INVALIDCALL;
    record("GetConstantDesc", text(handle) + "->" + tqgDX9ResultText(result));
    if (result == D3D_OK)
    {
        *desc = D3DXCONSTANT_DESC();
        desc->Name = found->name.c_str();
        // The register set, index and count come straight from the script, so a test decides where
        // a constant lands and how many registers it covers.
        desc->RegisterSet = found->registerSet;
        desc->RegisterIndex = found->registerIndex;
        desc->RegisterCount = found->registerCount;
        *count = 1;
    }
    return result;
}
