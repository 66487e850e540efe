#pragma once
// The library seam of the loader's tests: a table of libraries by Windows name, each with its exported
// symbols. By default "d3d9.dll" exports the recording Direct3DCreate9, "d3dx9_39.dll" the fake D3DX's
// nine entry points and "dinput8.dll" the built-in DirectInput8Create; a test removes libraries or
// symbols to make a step fail. Opens and closes go into the recording log ("seam.open(<name>->ok)",
// "seam.close(<name>)"), so the loader's steps read in one sequence with the device's calls.

#include <map>
#include <string>

#include "Graphics/Dx9/Loader/tqgDX9LibrarySeam.h"

class tqgDX9RecordingSeam : public tqgDX9LibrarySeam
{
public:
    tqgDX9RecordingSeam();

    void removeLibrary(const std::string& name) { m_libraries.erase(name); }
    void removeSymbol(const std::string& library, const std::string& symbol)
    {
        m_libraries[library].erase(symbol);
    }

    void* open(const char* windowsName) override;
    void* findSymbol(void* library, const char* name) override;
    void close(void* library) override;

    // Libraries opened and not yet closed.
    int openCount() const { return int(m_open.size()); }
    // The handle of an open library, or null.
    void* handleOf(const std::string& name) const;

private:
    std::map<std::string, std::map<std::string, void*>> m_libraries;
    // Handles are the addresses of the names kept here.
    std::map<void*, std::string> m_open;
    std::map<std::string, std::string> m_handleNames;
};
