#pragma once
// The texts of the About box: which renderer runs and which debug protocol and builds are in use.

#include <string>

#include "Common/Base/tqBaseTypes.h"

namespace tqAboutTexts
{
// "Renderer: OpenGL 1.2", "Renderer: Direct3D 9" or "Renderer: Direct3D 8.1".
std::string RendererText(tqBool useOpenGL, tqBool useDirect3D9);
// A protocol version of at least 1 gives "protocol %d (min tot. compatible:%d) Built:%s\n, client DLL on
// %s.", else the internal-build text with the two dates.
std::string VersionText(tqInt32 protocol, tqInt32 minimumCompatible, const char* programBuildDate,
                        const char* clientBuildDate);
// The compiler's date of this program's build: three-letter month, day and four-digit year.
const char* ProgramBuildDate();
} // namespace tqAboutTexts
