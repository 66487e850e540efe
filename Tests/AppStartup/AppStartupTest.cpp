// The program's start of its libraries: after it, every singleton of the libraries the program uses
// exists, among them the version registry over the release tables, whose registry of the oldest release
// finds the classes of the newer ones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/Startup/tqAppStartup.h"
#include "Common/Base/Object/tqSingleton.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/tqBaseSystem.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"
#include "Common/Serialize/Util/tqClassNameRegistry.h"
#include "Common/Serialize/Util/tqDynamicClassNameRegistry.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"

TEST(AppStartup, EveryLibraryThatTheProgramUsesIsStarted)
{
    ASSERT_TRUE(tqAppStartLibraries());
    EXPECT_TRUE(tqBaseSystem::isInitialized());
    // The ten singletons of the program, in the order the base system creates them, each created.
    const std::vector<std::string> expected = {
        "tqDummySingleton",   "tqVtableClassRegistry", "tqTypeInfoRegistry", "tqDefaultClassNameRegistry",
        "tqgWindowManagerPC", "tqgWindowManagerDX9PC", "tqVersionRegistry",  "tqBuiltinTypeRegistry",
        "tqSystemClock",      "tqReferencedObjectLock"};
    std::vector<std::string> listed;
    for (const tqSingletonInitNode* node = tqSingletonInitList; node != nullptr; node = node->m_next)
    {
        listed.push_back(node->m_name);
        EXPECT_NE(node->m_getInstance(), nullptr) << node->m_name;
    }
    EXPECT_EQ(listed, expected);
    ASSERT_NE(tqBuiltinTypeRegistry::s_instance, nullptr);

    tqVersionRegistry* versions = tqVersionRegistry::s_instance;
    ASSERT_NE(versions, nullptr);
    EXPECT_EQ(versions->getClassNameRegistry("Tarqo-6.5.0-r1"),
              tqBuiltinTypeRegistry::s_instance->getClassNameRegistry());
    // A class that the oldest release's table lacks is found through the newer releases.
    const tqClassNameRegistry* oldest = versions->getClassNameRegistry("Tarqo-3.0.0");
    ASSERT_NE(oldest, nullptr);
    EXPECT_STREQ(oldest->getName(), "Tarqo-3.0.0");
    const tqClass* table = oldest->getClassByName("tqMonitorStreamColorTable");
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->getName(), "tqMonitorStreamColorTable");
    tqArray<const tqVersionRegistry::VersionStep*> path;
    ASSERT_EQ(versions->getVersionPath("Tarqo-3.0.0", "Tarqo-6.5.0-r1", path), TQ_SUCCESS);
    EXPECT_EQ(path.getSize(), 33);

    // Once per process: a second start keeps what the first made.
    EXPECT_TRUE(tqAppStartLibraries());
    EXPECT_EQ(tqVersionRegistry::s_instance, versions);
}
