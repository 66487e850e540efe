/*
 * Stands in for the system's library loading with a table of library names and function addresses.
 * A successful open gives a handle that keys symbol lookups until close removes it, and an unknown
 * name, symbol or handle gives null. Opens and closes are logged, failed ones too, while symbol
 * lookups leave no trace in the log.
 */
#include "Tests/Dx9/Recording/tqgDX9RecordingSeam.h"

#include "Platform/Input/tqDirectInput8.h"
#include "Tests/Dx9/Recording/tqgDX9RecordingD3DX.h"
#include "Tests/Dx9/Recording/tqgDX9RecordingDirect3D.h"
#include "Tests/Graphics/Recording/tqgRecordingLog.h"

tqgDX9RecordingSeam::tqgDX9RecordingSeam()
{
    m_libraries["d3d9.dll"]["Direct3DCreate9"] = reinterpret_cast<void*>(&tqgDX9RecordingDirect3DCreate9);
    for (const char* name : {"D3DXCompileShader", "D3DXCompileShaderFromFileA", "D3DXCreateEffect",
                             "D3DXCreateCubeTextureFromFileInMemory", "D3DXCreateTextureFromFileInMemoryEx",
                             "D3DXCreateVolumeTextureFromFileInMemoryEx", "D3DXGetVertexShaderProfile",
                             "D3DXGetPixelShaderProfile", "D3DXLoadSurfaceFromSurface"})
    {
        m_libraries["d3dx9_39.dll"][name] = tqgDX9RecordingD3DX::findEntryPoint(name);
    }
    m_libraries["dinput8.dll"]["DirectInput8Create"] = reinterpret_cast<void*>(&DirectInput8Create);
}

void* tqgDX9RecordingSeam::open(const char* windowsName)
{
    const std::string name = windowsName != nullptr ? windowsName : "";
    if (m_libraries.count(name) == 0)
    {
        tqgRecordingLog::record("seam.open(" + name + "->null)");
        return nullptr;
    }
    // The handle is the address of a string inside a std::map node, which stays put as other names
    // are added. Opening a name again therefore gives the same handle and the same m_open entry.
    std::string& kept = m_handleNames[name];
    kept = name;
    void* handle = &kept;
    m_open[handle] = name;
    tqgRecordingLog::record("seam.open(" + name + "->ok)");
    return handle;
}

void* tqgDX9RecordingSeam::findSymbol(void* library, const char* name)
{
    auto open = m_open.find(library);
    if (open == m_open.end() || name == nullptr)
    {
        return nullptr;
    }
    // The lookup goes by name at each call, so a symbol removed after the open is no longer found.
    // For a removed library, operator[] makes an empty table and the answer is null.
    const std::map<std::string, void*>& symbols = m_libraries[open->second];
    auto it = symbols.find(name);
    return it != symbols.end() ? it->second : nullptr;
}

void tqgDX9RecordingSeam::close(void* library)
{
    auto open = m_open.find(library);
    // Logged before the erase, as the name is read through the iterator.
    tqgRecordingLog::record("seam.close(" + (open != m_open.end() ? open->second : std::string("?")) + ")");
    if (open != m_open.end())
    {
        m_open.erase(open);
    }
}

void* tqgDX9RecordingSeam::handleOf(const std::string& name) const
{
    for (const auto& open : m_open)
    {
        if (open.second == name)
        {
            return open.first;
        }
    }
    return nullptr;
}
