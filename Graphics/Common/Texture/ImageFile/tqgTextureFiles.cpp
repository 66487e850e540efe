// Loading and saving by file name: the last three characters of the name, in any case, choose the
// format. The raw dump is level 0 exactly as in memory.

#include <strings.h>

#include <cstring>

#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Graphics/Common/Texture/tqgTexture.h"

namespace
{
// The last three characters of a name of at least four, or null.
const char* endingOf(const char* fileName)
{
    const size_t length = fileName != nullptr ? std::strlen(fileName) : 0;
    return length >= 4 ? fileName + length - 3 : nullptr;
}

tqBool endsWith(const char* ending, const char* format)
{
    return strcasecmp(ending, format) == 0;
}
} // namespace

tqBool tqgTexture::loadFromFile(const char* fileName, void* module)
{
    freeImage();
    const char* ending = endingOf(fileName);
    if (ending == nullptr)
    {
        return false;
    }
    if (endsWith(ending, "bmp"))
    {
        return loadFromBitmapResource(fileName, module);
    }
    const tqBool png = endsWith(ending, "png");
    if (!png && !endsWith(ending, "tga"))
    {
        return false;
    }
    tqIstream is(fileName);
    if (!is.isOk())
    {
        return false;
    }
    return png ? loadPNG(is) : loadTGA(is);
}

tqBool tqgTexture::saveToFile(const char* fileName)
{
    const char* ending = endingOf(fileName);
    if (ending == nullptr)
    {
        return false;
    }
    const tqBool raw = endsWith(ending, "raw");
    const tqBool png = endsWith(ending, "png");
    if (!raw && !png && !endsWith(ending, "tga"))
    {
        return false;
    }
    tqOstream os(fileName);
    if (!os.isOk())
    {
        return false;
    }
    return raw ? saveRaw(os) : (png ? savePNG(os) : saveTGA(os));
}

tqBool tqgTexture::saveRaw(tqOstream& os)
{
    const tqInt32 size = getLevelSize(0);
    if (m_pixels == nullptr || size <= 0)
    {
        return false;
    }
    const tqBool written = os.write(reinterpret_cast<const char*>(m_pixels), size) == size;
    os.flush();
    return written && os.isOk();
}
