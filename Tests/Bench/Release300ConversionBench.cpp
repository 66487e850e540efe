// Conversion of the hand-written 3.0.0 scene (thirteen objects) as far as the release tables reach,
// against reading the same file alone (the anchor): every row reads the file afresh, so the conversion's
// share is the difference of a row and the anchor. One row reuses the version registry, whose per-release
// registries are then built and cached (the tables' preparation excluded); the other makes a new version
// registry for each file, which builds them again (preparation included).

#include <benchmark/benchmark.h>

#include <cstring>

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
        return ok;
    }();
    return started;
}

// The newest release up to which every release on the path has its class tables; null (the current
// release) once all have them.
const char* targetRelease()
{
    for (int i = 1; R::StaticSteps[i] != nullptr; ++i)
    {
        if (R::StaticClassRegistries[i]->getClassByName("tqRootLevelContainer") == nullptr)
        {
            return R::StaticSteps[i - 1]->m_fromVersion; // release i - 1, the last one described
        }
    }
    return nullptr;
}

// Reads the scene and, with versions, converts it; false when either fails.
bool readScene(tqVersionRegistry* versions)
{
    tqXmlPackfileReader* reader = new tqXmlPackfileReader();
    const char* text = tqRelease300Scene::FILE_TEXT;
    tqMemoryStreamReader stream(text, int(std::strlen(text)), tqMemoryStreamReader::MEMORY_REFERENCE);
    bool ok = reader->loadEntireFile(&stream) == TQ_SUCCESS;
    if (ok && versions != nullptr)
    {
        ok = tqVersionUtil::updateBetweenVersions(reader->getLoadedObjects(), reader->getUpdateTracker(),
                                                  *versions, reader->getContentsVersion(),
                                                  targetRelease()) == TQ_SUCCESS;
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
