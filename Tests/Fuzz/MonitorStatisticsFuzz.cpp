// Monitor streams and memory statistics records of arbitrary bytes, as a debug server may send them:
// translated, parsed into trees, reported and drawn.

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/Stats/tqStreamStatisticsCollector.h"
#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"
#include "Common/Base/Monitor/tqMonitorStreamColorTable.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// The writer's ids are 16 + 4 x index into this vocabulary; other words stay unknown.
const char* const COMMANDS[] = {"TtA", "EtA", "Et", "TtB", "EtB", "LtList", "StS1", "StS2", "lt", "MtV",
                                "PtG", "pt",  "Nt", "Ft",  "T",   "",       "Xbad", "Sx",   "L"};

// The same input bytes pass through each stage in turn: ids become names, the text becomes trees,
// and the trees feed the report, the image and the pixel lookup. The bits of plan pick the
// options.
void monitorStream(const char* data, std::size_t size, tqUint8 plan)
{
    tqMonitorStreamNameTable names;
    tqPtrHashMap map;
    for (tqUint32 i = 0; i < sizeof(COMMANDS) / sizeof(COMMANDS[0]); i++)
    {
        // For example, "TtB" at index 3 is entered under id 28.
        map.insert(16 + 4 * i, names.addName(COMMANDS[i]));
    }
    // An exact-size copy, so that any read past the end is caught.
    std::vector<char> bytes(data, data + size);
    // The translation rewrites the copy in place, so the parser below must stop at the returned
    // end, not at the size of the vector.
    char* end = tqMonitorStreamAnalyzer::applyStringMap(bytes.data(), bytes.data() + bytes.size(), map, names,
                                                        (plan & 1) != 0);
    tqMonitorStreamFrameInfo info;
    // Timer 0 lies in 0 to 7 and timer 1 in 2 to 9, or is -1 when bit 4 is set. The order is not
    // guaranteed: plan 0xEE gives timer 0 = 7 and timer 1 = 2.
    info.m_indexOfTimer0 = (plan >> 1) & 7;
    info.m_indexOfTimer1 = (plan & 0x10) != 0 ? -1 : 9 - ((plan >> 5) & 7);
    info.m_absoluteTimeCounter = (plan >> 6) & 1;

    tqArray<tqMonitorStreamAnalyzer::Node*> roots;
    tqArray<tqMonitorStreamAnalyzer::FrameInfos> infos;
    // Both trees come from the same bytes; roots and infos must grow together, since entry s of
    // one belongs to entry s of the other.
    for (int s = 0; s < 2; s++)
    {
        tqMonitorStreamAnalyzer::Node* root =
            new tqMonitorStreamAnalyzer::Node(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
        root->m_children.pushBack(tqMonitorStreamAnalyzer::makeTreeForFrame(bytes.data(), end, info, "F",
                                                                            (plan & 0x80) != 0, names));
        roots.pushBack(root);
        tqMonitorStreamAnalyzer::FrameInfos list;
        list.pushBack(info);
        infos.pushBack(list);
    }

    tqArray<char> text;
    {
        tqOstream stream(text);
        tqMonitorStreamAnalyzer::writeStatistics(stream, roots, 1, 1, 15, "A", true);
    }
    tqMonitorStreamColorTable* table = new tqMonitorStreamColorTable();
    table->setupDefaultColorTable();
    tqMonitorStreamAnalyzer::DrawThreadsOptions options = {0, 1, 3, 1, 1, 64, 0.0f, 0.0f, 0, table};
    tqUint32* pixels = nullptr;
    tqInt32 height = 0;
    tqMonitorStreamAnalyzer::drawThreadsToImage(roots, options, infos, &pixels, &height, nullptr);
    // The image buffer belongs to the caller once drawn, and pixels stays null if none was handed
    // back.
    if (pixels != nullptr)
    {
        tqThreadMemory::getInstance().deallocate(pixels);
    }
    // Starts one row above the image and may end one below: height 8 probes rows -1, 2, 5 and 8,
    // the first at x = -5.
    for (tqInt32 y = -1; y <= height; y += 3)
    {
        tqMonitorStreamAnalyzer::getTimerAtPixel(y * 5, y, roots, options, infos);
    }
    // The options hold a plain pointer to the table, so it is released only after the last lookup.
    table->removeReference();
    for (tqMonitorStreamAnalyzer::Node* root : roots)
    {
        delete root;
    }
}

void memoryStatistics(const char* data, std::size_t size, tqUint8 plan)
{
    tqStreamStatisticsCollector collector(nullptr, 128);
    collector.setStreamData(data, tqInt32(size), (plan & 1) != 0);
    tqArray<tqMonitorStreamAnalyzer::Node*> roots;
    tqArray<tqCharString*> names;
    collector.buildNodeTree(roots, (plan & 2) != 0 ? &names : nullptr);
    // The second pass appends to arrays the first may have filled; the loop below frees the roots
    // of both.
    collector.buildNodeTree(roots, (plan & 2) != 0 ? &names : nullptr);
    for (tqMonitorStreamAnalyzer::Node* root : roots)
    {
        delete root;
    }
    // Runs after the trees are gone, so no node outlives a name copy; without bit 1 the array is
    // empty.
    tqStreamStatisticsCollector::deleteNameCopies(names);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1 << 20))
    {
        return 0;
    }
    // Made before the first container and destroyed after both calls return, so each input gets
    // its own memory setup.
    tqTestMemory memory;
    const tqUint8 plan = data[0];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    monitorStream(bytes, size - 1, plan);
    memoryStatistics(bytes, size - 1, plan);
    return 0;
}
