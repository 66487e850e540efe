#include "Graphics/Ogl/Util/tqgOGLReadStream.h"

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"

char* tqgOGLReadWholeStream(tqIstream& stream, tqInt32 limit, tqInt32& size)
{
    size = 0;
    tqStreamReader* reader = stream.getStreamReader();
    if (!stream.isOk() || reader == nullptr || !reader->seekTellSupported())
    {
        return nullptr;
    }
    reader->seek(0, tqStreamReader::STREAM_END);
    const int length = reader->tell();
    reader->seek(0, tqStreamReader::STREAM_SET);
    if (length <= 0 || length > limit)
    {
        return nullptr;
    }
    char* block = static_cast<char*>(
        tqThreadMemory::getInstance().alignedAllocate(16, length + 1, TQ_MEMORY_CLASS_GRAPHICS));
    if (block == nullptr)
    {
        return nullptr;
    }
    int done = 0;
    while (done < length)
    {
        const int got = stream.read(block + done, length - done);
        if (got <= 0)
        {
            break;
        }
        done += got;
    }
    if (done != length)
    {
        tqgOGLFreeStreamBlock(block);
        return nullptr;
    }
    block[length] = 0;
    size = length;
    return block;
}

void tqgOGLFreeStreamBlock(void* block)
{
    if (block != nullptr)
    {
        tqThreadMemory::getInstance().alignedDeallocate(block);
    }
}
