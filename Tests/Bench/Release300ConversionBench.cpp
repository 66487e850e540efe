// Conversion of the hand-written 3.0.0 scene (thirteen objects) through all 33 steps to the current
// release, in a program that adds the scene types, against reading the same file alone (the anchor):
// every row reads the file afresh, so the conversion's share is the difference of a row and the anchor.
// One row reuses the version registry, whose per-release registries are then built and cached (the
// tables' preparation excluded); the other makes a new version registry for each file, which binds and
// lays out every release's classes again (preparation included). The one-time preparation of the static
// tables themselves happens once, in the untimed conversion before the first converting row.

#include <benchmark/benchmark.h>

#include <string>

#include "Common/Base/Memory/Pool/tqPoolMemory.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Base/System/tqBaseSystem.h"
#include "Common/Compat/tqCompatSingletons.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"
#include "Common/Serialize/Util/tqClassNameRegistry.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"
#include "Tests/Compat/Support/tqRelease300Scene.h"
#include "Tests/Compat/Support/tqSceneReadingProgram.h"

namespace
{
typedef tqVersionRegistry R;

void discard(const char*, void*) {}

// The base system with the version registry, started once for the whole program.
bool startOnce()
{
    static const bool started = []
    {
        tqRegisterSerializeSingletons();
        tqRegisterCompatSingletons();
        tqPoolMemory* pool = new tqPoolMemory(1024);
        tqThreadMemory* threadMemory = new tqThreadMemory(pool);
        const bool ok = tqBaseSystem::init(pool, threadMemory, &discard, nullptr) == TQ_SUCCESS;
        threadMemory->removeReference();
        pool->removeReference();
        return ok && tqAddSceneReadingTypes();
    }();
    return started;
}

// Reads the scene and, with versions, converts it; false when either fails.
bool readScene(tqVersionRegistry* versions)
{
    tqXmlPackfileReader* reader = new tqXmlPackfileReader();
    const std::string& text = tqRelease300Scene::fileText();
    tqMemoryStreamReader stream(text.c_str(), int(text.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
    bool ok = reader->loadEntireFile(&stream) == TQ_SUCCESS;
    if (ok && versions != nullptr)
    {
        ok = tqVersionUtil::updateBetweenVersions(reader->getLoadedObjects(), reader->getUpdateTracker(),
                                                  *versions, reader->getContentsVersion(),
                                                  nullptr) == TQ_SUCCESS;
    }
    reader->removeReference();
    return ok;
}

void BM_ReadScene300(benchmark::State& state)
{
    if (!startOnce())
    {
        state.SkipWithError("the base system did not start");
        return;
    }
    for (auto _ : state)
    {
        if (!readScene(nullptr))
        {
            state.SkipWithError("the file was not read");
            return;
        }
    }
}

void BM_ReadAndConvertScene300(benchmark::State& state)
{
    if (!startOnce() || !readScene(R::s_instance))
    {
        state.SkipWithError("the scene was not converted");
        return;
    }
    for (auto _ : state)
    {
        if (!readScene(R::s_instance))
        {
            state.SkipWithError("the scene was not converted");
            return;
        }
    }
}

void BM_ReadAndConvertScene300WithANewVersionRegistry(benchmark::State& state)
{
    if (!startOnce())
    {
        state.SkipWithError("the base system did not start");
        return;
    }
    for (auto _ : state)
    {
        tqVersionRegistry* versions = new tqVersionRegistry();
        const bool ok = readScene(versions);
        versions->removeReference();
        if (!ok)
        {
            state.SkipWithError("the scene was not converted");
            return;
        }
    }
}
} // namespace

BENCHMARK(BM_ReadScene300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAndConvertScene300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAndConvertScene300WithANewVersionRegistry)->Unit(benchmark::kMicrosecond);
