#include "Graphics/Common/Texture/ImageFile/tqgImageBytes.h"

#include "Common/Base/System/Io/IStream/tqIstream.h"

tqBool tqgReadWholeStream(tqIstream& is, tqArray<tqUint8>& bytes, tqInt32 maxBytes)
{
    enum
    {
        CHUNK = 64 * 1024
    };
    bytes.setSize(0);
    for (;;)
    {
        const tqInt32 have = bytes.getSize();
        if (have > maxBytes)
        {
            return false;
        }
        if (bytes.setSize(have + CHUNK) != TQ_SUCCESS)
        {
            return false;
        }
        const int got = is.read(bytes.begin() + have, CHUNK);
        bytes.setSize(have + (got > 0 ? got : 0));
        // A reader may hand out less than asked before its end; only an empty read ends the file.
        if (got <= 0)
        {
            return bytes.getSize() <= maxBytes;
        }
    }
}
