/*
 * Measures a seekable stream, reads it whole into one aligned block and hands that block to the
 * caller, who then owns it. On failure the result is null, size is 0 and nothing stays allocated.
 */
#include "Graphics/Dx9/Util/tqgDX9ReadStream.h"

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"
#include "Graphics/Common/Texture/tqgTexture.h"

tqUint8* tqgDX9ReadWholeStream(tqIstream& stream, tqInt32& size)
{
    size = 0;
    tqStreamReader* reader = stream.getStreamReader();
    if (!stream.isOk() || reader == nullptr || !reader->seekTellSupported())
    {
        return nullptr;
    }
    reader->seek(0, tqStreamReader::STREAM_END);
    const int length = reader->tell();
    // Back to the start, or the reads below would begin at the end and deliver nothing.
    reader->seek(0, tqStreamReader::STREAM_SET);
    if (length <= 0 || length > tqgTexture::MAX_IMAGE_BYTES)
    {
        return nullptr;
    }
    tqThreadMemory& memory = tqThreadMemory::getInstance();
    tqUint8* block = static_cast<tqUint8*>(memory.alignedAllocate(64, length, TQ_MEMORY_CLASS_GRAPHICS));
    if (block == nullptr)
    {
        return nullptr;
    }
    int done = 0;
    // A read may deliver less than was asked for, so the loop goes on until the block is full or a
    // read returns 0 or less.
    while (done < length)
    {
        const int got = stream.read(block + done, length - done);
        if (got <= 0)
        {
            break;
        }
        done += got;
    }
    // A partial file is never handed out: the parser would take the unread tail for data.
    if (done != length)
    {
        tqgDX9FreeStreamBlock(block);
        return nullptr;
    }
    size = length;
    return block;
}

void tqgDX9FreeStreamBlock(void* block)
{
    if (block != nullptr)
    {
        tqThreadMemory::getInstance().alignedDeallocate(block);
    }
}
