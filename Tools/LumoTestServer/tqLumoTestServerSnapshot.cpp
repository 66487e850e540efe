/*
 * Saves the demonstration's first body as a packfile in memory, following the given layout rules,
 * and sends it in one packet behind the four rule bytes and its size. A failed save sends nothing.
 */
#include "Tools/LumoTestServer/tqLumoTestServerSnapshot.h"

#include <string>

#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Serialize/Packfile/Binary/tqBinaryPackfileWriter.h"
#include "Lumo/Protocol/tqLumoCommand.h"
#include "Tools/LumoTestServer/tqLumoTestServerScene.h"
#include "Tools/LumoTestSupport/tqLumoInspectDemo.h"
#include "Tools/LumoTestSupport/tqLumoRemoteStatsBuilder.h"

tqResult tqLumoTestServerSendSnapshot(tqServerDebugDisplayHandler& handler,
                                      const tqStructureLayout::LayoutRules& rules)
{
    const tqLumoInspectDemo demo;
    tqArray<char> file;
    {
        tqBinaryPackfileWriter* writer = new tqBinaryPackfileWriter();
        writer->setContents(&demo.m_crate, tqLumoInspectDemo::bodyClass());
        tqPackfileWriter::Options options;
        options.m_layoutRules = rules;
        tqArrayStreamWriter out(&file, tqArrayStreamWriter::ARRAY_BORROW);
        const tqResult saved = writer->save(&out, options);
        // Released before the result is looked at, so that the failing path lets go of it too.
        writer->removeReference();
        if (saved != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
    }
    std::string payload;
    payload.push_back(char(rules.m_bytesInPointer));
    payload.push_back(char(rules.m_littleEndian));
    payload.push_back(char(rules.m_reusePaddingOptimization));
    payload.push_back(char(rules.m_emptyBaseClassOptimization));
    // The size takes four bytes ahead of the file: a file of 1000 bytes makes a payload of 4 + 4 +
    // 1000 = 1008.
    tqLumoPutLittle(payload, tqUint32(file.getSize()), 4);
    payload.append(file.begin(), size_t(file.getSize()));
    return tqLumoTestServerScene::sendPacket(handler, TQ_LUMO_SNAPSHOT, payload);
}
