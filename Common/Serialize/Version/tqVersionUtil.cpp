#include "Common/Serialize/Version/tqVersionUtil.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Base/tqReleaseTag.h"
#include "Common/Serialize/Util/tqBuiltinTypeRegistry.h"
#include "Common/Serialize/Util/tqClassMetadataUpgrade.h"
#include "Common/Serialize/Util/tqDynamicClassNameRegistry.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"

const char* tqVersionUtil::getCurrentVersion()
{
    return TQ_RELEASE_TAG;
}

void tqVersionUtil::prepareClassList(const tqClass* const* classes, int classVersion)
{
    if (classes == nullptr)
    {
        return;
    }
    tqClassMetadataUpgrade::upgradeClassList(classes, classVersion);
    tqStructureLayout layout;
    tqStructureLayout::DoneSet done;
    for (const tqClass* const* c = classes; *c != nullptr; ++c)
    {
        // Class tables are writable statics; the preparation is what writes them.
        layout.computeMemberOffsetsOnce(const_cast<tqClass&>(**c), done);
    }
}

const tqClassNameRegistry* tqVersionUtil::getReleaseClassNameRegistry(const char* versionTag)
{
    if (versionTag == nullptr)
    {
        return nullptr;
    }
    if (tqVersionRegistry::s_instance != nullptr)
    {
        return tqVersionRegistry::s_instance->getClassNameRegistry(versionTag);
    }
    // The version registry gives this same registry for the current tag; it lives here, with the
    // built-in types, so that reading needs no conversion library.
    tqBuiltinTypeRegistry* builtin = tqBuiltinTypeRegistry::s_instance;
    if (builtin == nullptr || tqCharString::strCmp(versionTag, getCurrentVersion()) != 0)
    {
        return nullptr;
    }
    return builtin->getClassNameRegistry();
}
