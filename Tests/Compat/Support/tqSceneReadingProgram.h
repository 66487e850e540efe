#pragma once
// What a program that reads exported scenes adds to the current release's classes once its base system
// runs: the scene-data types and the root-level container, through the built-in type registry. The
// viewer itself reads only timer colour tables and adds none of them, so without this step a file
// that holds a container or a scene cannot be brought to the current release.

#include "Common/Serialize/Classes/tqSerializeClasses.h"
#include "Common/Serialize/SceneData/tqxSceneDataClasses.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"
#include "Common/Serialize/Util/tqTypeInfo.h"

// False when the base system's built-in type registry is not there.
inline bool tqAddSceneReadingTypes()
{
    tqBuiltinTypeRegistry* builtin = tqSingleton<tqBuiltinTypeRegistry>::s_instance;
    if (builtin == nullptr)
    {
        return false;
    }
    for (int i = 0; tqxSceneDataClasses[i] != nullptr; ++i)
    {
        builtin->addType(tqxSceneDataTypeInfos[i], tqxSceneDataClasses[i]);
    }
    // Plain records: no virtual table to put in place, nothing to destroy.
    static const tqTypeInfo containerTypes[] = {
        {"tqRootLevelContainer", nullptr, nullptr, nullptr},
        {"tqRootLevelContainerNamedVariant", nullptr, nullptr, nullptr},
    };
    builtin->addType(&containerTypes[0], &tqRootLevelContainerClass);
    builtin->addType(&containerTypes[1], &tqRootLevelContainerNamedVariantClass);
    return true;
}
