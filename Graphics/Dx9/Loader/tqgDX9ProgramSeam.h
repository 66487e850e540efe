#pragma once
// The program's way to the libraries of the Direct3D 9 back end. "dinput8.dll" is the game-controller
// layer built into the program (Platform/Input). Every other name goes through tqDynamicLibrary (mapped
// file name, program folder and system folders only), and a file found is kept only when it carries
// our interface tag of the same version; any other file of that name is closed again at once, since its
// entry points called through our interface would crash. On Linux no file of ours provides Direct3D 9,
// so the loader stops at its first step and the program draws through OpenGL.

#include <string>
#include <vector>

#include "Graphics/Dx9/Loader/tqgDX9LibrarySeam.h"

class tqgDX9ProgramSeam : public tqgDX9LibrarySeam
{
public:
    // Searches tqDynamicLibrary's folders.
    tqgDX9ProgramSeam();
    // Searches the given folders (absolute ones only, as tqDynamicLibrary does).
    explicit tqgDX9ProgramSeam(const std::vector<std::string>& folders);

    void* open(const char* windowsName) override;
    void* findSymbol(void* library, const char* name) override;
    void close(void* library) override;

    // The name of the built-in game-controller library.
    static const char* const s_directInputName;

private:
    std::vector<std::string> m_folders;
};
