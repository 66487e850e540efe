/*
 * Cuts the file name off the running executable's path and returns the rest as UTF-8.
 */
#include "App/Framework/tqProgramFolder.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

std::string tqProgramFolder()
{
    const wxString path = wxStandardPaths::Get().GetExecutablePath();
    return wxFileName(path).GetPath().utf8_string();
}
