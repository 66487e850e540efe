#pragma once
// Loads the optional libraries that the program asks for by their Windows file names. A name such as
// "Name.dll" is mapped to the Linux file "libName.so", which is looked for in the running program's
// own folder and then in the system's library folders, by absolute path only: never in the working
// folder, nor in a folder taken from settings or from an environment variable, so that nobody can
// slip a library into the process by putting a file next to a movie or by changing the environment.

#include <string>
#include <vector>

#include "Common/Base/tqBaseTypes.h"

class tqDynamicLibrary
{
public:
    // "Name.dll" (the extension in any case) becomes "libName.so"; a name without that extension only
    // gets the prefix and ".so". Empty for a name that is empty or holds a folder separator.
    static std::string mapFileName(const char* windowsName);

    // The folder of the running program's file, without a trailing separator; empty when unknown.
    static std::string getProgramFolder();

    // The program's folder followed by the system's library folders, each absolute.
    static std::vector<std::string> getSearchFolders();

    // Opens the mapped file from the first of folders that holds it as a regular file; folders that
    // are not absolute are passed over. Null when none has it or it does not load.
    static void* openFromFolders(const char* windowsName, const std::vector<std::string>& folders);

    // openFromFolders over getSearchFolders().
    static void* open(const char* windowsName);

    static void* findSymbol(void* library, const char* name);
    static void close(void* library);
};
