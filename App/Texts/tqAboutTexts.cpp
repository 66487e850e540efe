/*
 * Words the About box's lines from flags, version numbers and dates, and supplies the compile
 * date.
 */
#include "App/Texts/tqAboutTexts.h"

#include <cstdio>

namespace tqAboutTexts
{
std::string RendererText(tqBool useOpenGL, tqBool useDirect3D9)
{
    // OpenGL wins when both flags are set; with neither the text names Direct3D 8.1.
    const char* name = useOpenGL ? "OpenGL 1.2" : useDirect3D9 ? "Direct3D 9" : "Direct3D 8.1";
    return std::string("Renderer: ") + name;
}

std::string VersionText(tqInt32 protocol, tqInt32 minimumCompatible, const char* programBuildDate,
                        const char* clientBuildDate)
{
    // A null date becomes an empty string, as "%s" must not be given a null pointer.
    const char* built = programBuildDate != nullptr ? programBuildDate : "";
    const char* client = clientBuildDate != nullptr ? clientBuildDate : "";
    // snprintf() cuts a longer text to 511 characters and still ends it with a zero.
    char text[512];
    if (protocol >= 1)
    {
        std::snprintf(text, sizeof text, "protocol %d (min tot. compatible:%d) Built:%s\n, client DLL on %s.",
                      int(protocol), int(minimumCompatible), built, client);
    }
    else
    {
        std::snprintf(text, sizeof text,
                      "** Internal build **\nThis executable was built on %s, client DLL on %s.", built,
                      client);
    }
    return text;
}

const char* ProgramBuildDate()
{
    return __DATE__;
}
} // namespace tqAboutTexts
