/*
 * Sends each library call one of two ways, depending on the handle. The name in s_directInputName
 * yields the address of a static byte as its handle, and findSymbol and close compare against that
 * address before passing anything to tqDynamicLibrary. A file found in the folders must pass the
 * tag check in open before its handle is given out.
 */
#include "Graphics/Dx9/Loader/tqgDX9ProgramSeam.h"

#include <strings.h>

#include "Graphics/Dx9/Device/tqgDX9InterfaceTag.h"
#include "Platform/DynamicLibrary/tqDynamicLibrary.h"
#include "Platform/Input/tqDirectInput8.h"

const char* const tqgDX9ProgramSeam::s_directInputName = "dinput8.dll";

namespace
{
// The handle of the built-in library: an address no loaded file can have.
char s_builtInDirectInput;

// A library without the tag symbol fails before anything in it is called; the version comes from
// calling that symbol.
tqBool carriesOurTag(void* library)
{
    void* symbol = tqDynamicLibrary::findSymbol(library, TQG_DX9_INTERFACE_TAG_SYMBOL);
    if (symbol == nullptr)
    {
        return false;
    }
    return reinterpret_cast<tqgDX9InterfaceTagFunction>(symbol)() == TQG_DX9_INTERFACE_VERSION;
}
} // namespace

tqgDX9ProgramSeam::tqgDX9ProgramSeam() : m_folders(tqDynamicLibrary::getSearchFolders()) {}

tqgDX9ProgramSeam::tqgDX9ProgramSeam(const std::vector<std::string>& folders) : m_folders(folders) {}

void* tqgDX9ProgramSeam::open(const char* windowsName)
{
    if (windowsName != nullptr && ::strcasecmp(windowsName, s_directInputName) == 0)
    {
        return &s_builtInDirectInput;
    }
    void* library = tqDynamicLibrary::openFromFolders(windowsName, m_folders);
    if (library != nullptr && !carriesOurTag(library))
    {
        tqDynamicLibrary::close(library);
        return nullptr;
    }
    return library;
}

void* tqgDX9ProgramSeam::findSymbol(void* library, const char* name)
{
    if (library == &s_builtInDirectInput)
    {
        return name != nullptr && std::string(name) == "DirectInput8Create"
                   ? reinterpret_cast<void*>(&DirectInput8Create)
                   : nullptr;
    }
    return tqDynamicLibrary::findSymbol(library, name);
}

void tqgDX9ProgramSeam::close(void* library)
{
    // The built-in handle was not opened by tqDynamicLibrary, so it must not reach its close.
    if (library != &s_builtInDirectInput)
    {
        tqDynamicLibrary::close(library);
    }
}
