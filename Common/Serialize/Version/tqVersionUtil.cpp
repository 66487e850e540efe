#include "Common/Serialize/Version/tqVersionUtil.h"

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Base/tqReleaseTag.h"
#include "Common/Serialize/Util/tqClassMetadataUpgrade.h"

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
