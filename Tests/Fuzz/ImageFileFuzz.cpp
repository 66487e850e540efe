// The image readers (TGA, BMP, PNG and DDS) over arbitrary bytes, as they arrive from files, and what
// the library does next with an image it accepted: every level is read, the mip chain made, the rows
// flipped, and the image written again.

#include "Base/Support/tqTestMemory.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Graphics/Common/Texture/tqgTexture.h"

#include <cstddef>
#include <cstdint>

namespace
{
// Reads every byte of every level, so that a level outside the image shows.
unsigned touchLevels(tqgTexture& texture)
{
    unsigned sum = 0;
    for (tqInt32 level = 0; level < texture.m_numMipLevels; ++level)
    {
        const tqUint8* data = texture.getMipLevelData(level);
        const tqInt32 size = level == 0 || texture.m_mipmapped ? texture.getLevelSize(level) : 0;
        for (tqInt32 i = 0; data != nullptr && i < size; ++i)
        {
            sum += data[i];
        }
    }
    return sum;
}

void useImage(tqgTexture& texture)
{
    volatile unsigned sink = touchLevels(texture);
    (void)sink;
    texture.flipVertical();
    texture.generateMipmaps();
    texture.m_mipmapped = true;
    sink = touchLevels(texture);
    tqArray<char> out;
    tqOstream os(out);
    texture.saveTGA(os);
    texture.savePNG(os);
    texture.saveRaw(os);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static tqTestMemory* memory = new tqTestMemory();
    (void)memory;
    if (size > 1 << 20)
    {
        return 0;
    }
    tqgTexture* texture = new tqgTexture(nullptr);
    for (int reader = 0; reader < 4; ++reader)
    {
        tqIstream is(data, int(size));
        tqgDDSFormatInfo info;
        const tqBool loaded = reader == 0   ? texture->loadTGA(is)
                              : reader == 1 ? texture->loadBMP(is)
                              : reader == 2 ? texture->loadPNG(is)
                                            : texture->loadDDSData(data, tqInt32(size), &info);
        if (loaded)
        {
            useImage(*texture);
        }
    }
    texture->freeImage();
    texture->removeReference();
    return 0;
}
