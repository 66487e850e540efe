// A movie file of arbitrary bytes through the client as the application uses it: the indexing pass,
// playback frame by frame, seeks backwards and forwards, with callbacks that look at everything they
// are given.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Common/Base/Math/Transform/tqTransform.h"
#include "Common/Base/System/Error/tqDefaultError.h"
#include "Common/Base/System/Io/FileSystem/Native/tqNativeFileSystem.h"
#include "Common/Base/System/Io/FileSystem/tqRegularFile.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Lumo/Client/tqLumoClient.h"
#include "Lumo/Display/tqDisplayGeometry.h"

namespace
{
const uint8_t* s_data = nullptr;
size_t s_size = 0;

// Every file read is the fuzzer's input.
class InputFileSystem : public tqNativeFileSystem
{
public:
    tqStreamReader* openReader(const char*) override
    {
        return new tqMemoryStreamReader(s_data, int(s_size), tqMemoryStreamReader::MEMORY_REFERENCE);
    }
    tqStreamReader* openRegularReader(const char* name, tqInt64, tqFileRefusal& refusal) override
    {
        refusal.clear();
        return openReader(name);
    }
};

volatile tqUint64 s_sink = 0;

void onAdd(const tqArray<tqDisplayGeometry*>* geometries, const tqTransform* transform, tqUint64 id,
           tqUint32 tag, void*)
{
    for (const tqDisplayGeometry* g : *geometries)
    {
        s_sink = s_sink + tqUint64(g->getType());
    }
    s_sink = s_sink + id + tag + tqUint64(transform->getTranslation()(0) > 0.0f);
}

void onTransform(const tqTransform* transform, tqUint64 id, tqUint32 tag, void*)
{
    s_sink = s_sink + id + tag + tqUint64(transform->getTranslation()(1) > 0.0f);
}

void onText(const char* text, tqUint32 color, void*)
{
    s_sink = s_sink + std::strlen(text) + color;
}

void onVersion(const char* platform, tqInt32 version, tqInt32 minimum, void*)
{
    s_sink = s_sink + std::strlen(platform) + tqUint64(version) + tqUint64(minimum);
}

void onCamera(tqLumoCameraInfo* camera, void*)
{
    s_sink = s_sink + std::strlen(camera->m_name);
}

void quiet(const char*, void*) {}

bool setUp()
{
    tqLumoInitBaseSystem();
    // Reports of bad input are expected by the thousand; printing them would be all the fuzzer does.
    tqError* silent = new tqDefaultError(&quiet, nullptr);
    tqSingleton<tqError>::replaceInstance(silent);
    silent->removeReference();
    tqFileSystem* files = new InputFileSystem();
    tqFileSystem::replaceInstance(files);
    files->removeReference();
    tqLumoSetAddGeometryCallback(&onAdd, nullptr);
    tqLumoSetUpdateTransformCallback(&onTransform, nullptr);
    tqLumoSetTextCallback(&onText, nullptr);
    tqLumoSetVersionCallback(&onVersion, nullptr);
    tqLumoSetCameraUpdatedCallback(&onCamera, nullptr);
    return true;
}

const int MAX_FRAMES = 256;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    (void)ready;
    if (size > (1u << 20))
    {
        return 0;
    }
    s_data = data;
    s_size = size;

    tqLumoMovieFrameIndex index;
    tqLumoStartMoviePlayback("input.tqm", &index);
    for (int frames = 0; frames < MAX_FRAMES && tqLumoIndexMovieFrame(); ++frames)
    {
    }
    tqLumoRestartMoviePlayback("input.tqm");

    // Forwards to the end, back to the start, then a jump into the middle: what the playback bar does.
    const int last = index.m_offsets.getSize() - 1 < index.m_frameCount ? index.m_offsets.getSize() - 1
                                                                        : index.m_frameCount;
    int current = 0;
    auto goTo = [&](int t)
    {
        tqLumoMovieReplayFrames(current, t);
        tqLumoMovieSeek(index.m_offsets[t > 0 ? t - 1 : 0]);
        if (t > 0)
        {
            tqLumoProcessPackets();
        }
        tqLumoSetCurrentFrameCount(t);
        current = t;
    };
    if (last >= 0 && tqLumoGetMovieState() == 1)
    {
        for (int t = 1; t <= last; ++t)
        {
            goTo(t);
        }
        tqLumoReopenMovie("input.tqm");
        goTo(0);
        goTo(last / 2);
    }
    tqLumoCloseMovie();
    return 0;
}
