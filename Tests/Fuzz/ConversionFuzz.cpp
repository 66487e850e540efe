// XML packfiles of arbitrary bytes brought to the current release, as the statistics graph does with its
// colour table: the whole load, the version conversion through every step from the file's release, and
// on success the finished contents, used and destroyed. The program adds the container and the scene
// types to the current release's classes, so that files holding scenes can come through the last step
// and their objects be finished and destroyed too. The seeds are the packfiles of older releases that
// the conversion tests read (Tests/Compat/Packfiles).

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Monitor/tqMonitorStreamColorTable.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Base/System/tqBaseSystem.h"
#include "Common/Compat/tqCompatSingletons.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Common/Serialize/Packfile/tqPackfileData.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"
#include "Tests/Base/Support/tqHeapMemory.h"
#include "Tests/Compat/Support/tqSceneReadingProgram.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
void discardReport(const char*, void*) {}

// The base system with the serialization and version-conversion singletons, started once for the whole run.
bool startSystem()
{
    tqHeapMemory* memory = new tqHeapMemory();
    tqThreadMemory* threadMemory = new tqThreadMemory(memory);
    tqRegisterSerializeSingletons();
    tqRegisterCompatSingletons();
    if (tqBaseSystem::init(memory, threadMemory, &discardReport, nullptr) != TQ_SUCCESS)
    {
        return false;
    }
    enum
    {
        STACK_SIZE = 256 * 1024
    };
    void* stack = tqThreadMemory::getInstance().allocate(STACK_SIZE, TQ_MEMORY_CLASS_BASE);
    tqThreadMemory::getInstance().setStackArea(stack, STACK_SIZE);
    return tqSingleton<tqVersionRegistry>::s_instance != nullptr && tqAddSceneReadingTypes();
}

// What the statistics graph does with a table it has read.
void useTable(const tqMonitorStreamColorTable& table)
{
    table.findColor("Physics");
    for (const tqMonitorStreamColorTableColorPair& pair : table.m_colorPairs)
    {
        if (pair.m_colorName != nullptr)
        {
            table.findColor(pair.m_colorName);
        }
    }
}

void convert(const std::uint8_t* data, std::size_t size)
{
    tqMemoryStreamReader stream(data, int(size), tqMemoryStreamReader::MEMORY_REFERENCE);
    tqXmlPackfileReader* reader = new tqXmlPackfileReader();
    if (reader->loadEntireFile(&stream) != TQ_SUCCESS ||
        tqVersionUtil::updateToCurrentVersion(*reader, *tqSingleton<tqVersionRegistry>::s_instance) !=
            TQ_SUCCESS)
    {
        reader->removeReference();
        return;
    }
    tqPackfileData* packfileData = reader->getPackfileData();
    packfileData->addReference();
    void* contents = reader->getContents(nullptr);
    const char* className = reader->getContentsClassName();
    if (contents != nullptr && className != nullptr &&
        std::strcmp(className, "tqMonitorStreamColorTable") == 0)
    {
        useTable(*static_cast<const tqMonitorStreamColorTable*>(contents));
    }
    reader->removeReference();
    packfileData->removeReference();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = startSystem();
    if (!started || size > (1 << 20))
    {
        return 0;
    }
    convert(data, size);
    return 0;
}
