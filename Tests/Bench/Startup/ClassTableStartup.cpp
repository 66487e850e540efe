// A program that starts the base system and asks a class registry once, then ends: built with every
// release table (LUMO_WITH_TABLES) and without, so the two runs show what the tables add to start-up.
// With the argument "prepare" it also prepares every table on the path from the oldest release.

#include <cstring>

#include "Common/Base/Memory/Pool/tqPoolMemory.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/tqBaseSystem.h"
#include "Common/Serialize/Classes/tqBuiltinClasses.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"
#ifdef LUMO_WITH_TABLES
#include "Common/Compat/tqCompatSingletons.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"
#endif

namespace
{
void discard(const char*, void*) {}
} // namespace

int main(int argc, char** argv)
{
    tqRegisterSerializeSingletons();
#ifdef LUMO_WITH_TABLES
    tqRegisterCompatSingletons();
#endif
    tqPoolMemory* pool = new tqPoolMemory(1024);
    tqThreadMemory* threadMemory = new tqThreadMemory(pool);
    if (tqBaseSystem::init(pool, threadMemory, &discard, nullptr) != TQ_SUCCESS)
    {
        return 1;
    }
    threadMemory->removeReference();
    pool->removeReference();
    int found = 0;
#ifdef LUMO_WITH_TABLES
    const tqClassNameRegistry* oldest =
        tqVersionRegistry::findStaticRegistry(tqVersionRegistry::StaticClassRegistries, "Tarqo-3.0.0");
    found += oldest != nullptr && oldest->getClassByName("tqAabb") != nullptr ? 1 : 0;
    if (argc > 1 && std::strcmp(argv[1], "prepare") == 0)
    {
        found += tqVersionRegistry::s_instance->getDynamicClassNameRegistry("Tarqo-3.0.0") != nullptr ? 1 : 0;
    }
#else
    (void)argc;
    (void)argv;
    found += tqBuiltinClassNameRegistry.getClassByName("tqClass") != nullptr ? 1 : 0;
#endif
    tqBaseSystem::quit();
    return found >= 0 ? 0 : 1;
}
