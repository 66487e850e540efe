// The per-thread monitor stream, the name table and the passes that translate string ids.

#include <gtest/gtest.h>

#include <cstring>

#include "Common/Base/Monitor/tqMonitorStream.h"
#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"
#include "Common/Base/Monitor/tqMonitorStreamNameTable.h"
#include "Tests/Base/Support/tqMonitorStreamTestUtil.h"
#include "Tests/Base/Support/tqTestMemory.h"

namespace
{
// Reads the four bytes at a byte offset in host order. The copy through memcpy makes the read
// valid at any alignment, and the caller must keep offset + 4 within the buffer.
tqUint32 wordAt(const char* p, std::size_t offset)
{
    tqUint32 w;
    std::memcpy(&w, p + offset, 4);
    return w;
}

class MonitorStreamTest : public ::testing::Test
{
protected:
    // Each test starts with a fresh stream for its thread, which has no buffer until resize or
    // setStaticBuffer gives it one.
    void SetUp() override { tqMonitorStream::init(); }
    void TearDown() override
    {
        // A test may have ended the stream itself, as resize(0) does in ResizeAndStaticBuffer, so
        // the instance can already be null here.
        if (tqMonitorStream::getInstance() != nullptr)
        {
            tqMonitorStream::getInstance()->quit();
        }
    }
    // As a fixture member it is constructed before SetUp and destroyed after TearDown, so it
    // outlives the stream that the two create and quit.
    tqTestMemory m_memory;
};
} // namespace

TEST_F(MonitorStreamTest, StreamWithoutBufferWritesNothing)
{
    tqMonitorStream* s = tqMonitorStream::getInstance();
    ASSERT_NE(s, nullptr);
    s->writeTimer(100, 1, 2);
    s->writeCommand(100);
    EXPECT_EQ(s->getStart(), nullptr);
    EXPECT_EQ(s->getCurrent(), nullptr);
}

TEST_F(MonitorStreamTest, BufferKeepsEndMarginAndDropsRecordsBeyondIt)
{
    tqMonitorStream* s = tqMonitorStream::getInstance();
    s->resize(64);
    ASSERT_NE(s->getStart(), nullptr);
    // m_capacity is a pointer, not a size: it marks the write limit 32 bytes before the end, here
    // start + 32.
    EXPECT_EQ(s->m_capacity, s->m_end - 32);
    for (int i = 0; i < 4; i++)
    {
        s->writeTimer(100 + i, i, i);
    }
    // 12-byte records at 0, 12 and 24; the fourth would start at 36, not below the limit 32.
    EXPECT_EQ(s->getCurrent() - s->getStart(), 36);
    // Offset 24 holds the id of the third record, 100 + 2, so the dropped fourth write left it
    // intact.
    EXPECT_EQ(wordAt(s->getStart(), 24), 102u);
}

TEST_F(MonitorStreamTest, ResizeAndStaticBuffer)
{
    tqMonitorStream* s = tqMonitorStream::getInstance();
    s->resize(128);
    char* first = s->getStart();
    s->writeCommand(50);
    s->resize(128); // the current size: nothing changes
    EXPECT_EQ(s->getStart(), first);
    // A command is a bare 4-byte id, and it survives the resize to the same size.
    EXPECT_EQ(s->getCurrent() - s->getStart(), 4);

    // The owned buffer is freed; the stream continues on the caller's, which it never frees.
    char buffer[100];
    char* limit = s->setStaticBuffer(buffer, sizeof(buffer));
    EXPECT_EQ(limit, buffer + 100 - 32);
    EXPECT_EQ(s->m_bufferOwned, 0);
    s->writeValue(60, 1.5f);
    EXPECT_EQ(wordAt(buffer, 0), 60u);
    EXPECT_EQ(tqMonitorStream::getInstance(), s);

    // A buffer smaller than the margin takes nothing.
    char tiny[16];
    // 16 - 32 puts the limit 16 bytes before the buffer, so the write position is already past it
    // and the command below is dropped.
    s->setStaticBuffer(tiny, sizeof(tiny));
    s->writeCommand(70);
    EXPECT_EQ(s->getCurrent(), tiny);

    // A size of zero ends the stream for this thread, unlike the switch to a caller's buffer
    // above, which kept the instance.
    s->resize(0);
    EXPECT_EQ(tqMonitorStream::getInstance(), nullptr);
}

TEST(MonitorNameTableTest, HandlesStartAboveFillersAndAreShared)
{
    tqTestMemory memory;
    tqMonitorStreamNameTable names;
    const tqUint32 a = names.addName("TtAlpha");
    const tqUint32 b = names.addName("EtBeta");
    // Words below 10 are fillers in a stream, so a handle in that range could not be told from
    // padding.
    EXPECT_GE(a, 10u);
    EXPECT_NE(a, b);
    EXPECT_EQ(names.addName("TtAlpha"), a);
    EXPECT_STREQ(names.getName(a), "TtAlpha");
    EXPECT_EQ(names.findHandle("EtBeta"), b);
    EXPECT_EQ(names.findHandle("missing"), tqUint32(tqMonitorStreamNameTable::INVALID_HANDLE));
    EXPECT_EQ(names.addName(nullptr), tqUint32(tqMonitorStreamNameTable::INVALID_HANDLE));
    // 0 and 9 bound the filler range, b + 1 was never handed out, and the last is the largest
    // possible word.
    for (tqUint32 h : {0u, 9u, b + 1, 0xFFFFFFFFu})
    {
        EXPECT_EQ(names.getName(h), nullptr) << h;
    }

    // The table keeps its own copy.
    char text[] = "PtGroup";
    const tqUint32 g = names.addName(text);
    text[0] = 'X';
    EXPECT_STREQ(names.getName(g), "PtGroup");
}

TEST(MonitorStringMapTest, ApplyTranslatesIdsToHandlesInBothByteOrders)
{
    for (bool bigEndian : {false, true})
    {
        tqTestMemory memory;
        tqTestMonitorStream stream(bigEndian);
        // Byte layout: filler at 0, timer at 4 (id and two words), value at 16 (id and float),
        // list at 24 (id, two words, split id), commands at 40 and 44.
        stream.word(3).timer("TtA", 0x11223344, 0x55667788).value("MtV", 2.5f);
        stream.list("LtList", 1, 2, "StFirst").command("Pt").command("pt");
        tqMonitorStreamNameTable names;
        tqPtrHashMap map;
        // Fills the map that leads from the stream's ids to handles in names; applyStringMap below
        // needs both.
        stream.learnNames(names, map);

        char* end =
            tqMonitorStreamAnalyzer::applyStringMap(stream.begin(), stream.end(), map, names, bigEndian);
        // An end equal to the stream's own end means that no record was cut.
        ASSERT_EQ(end, stream.end());
        const char* p = stream.begin();
        EXPECT_EQ(wordAt(p, 0), 3u); // a filler stays a filler, in host order
        EXPECT_STREQ(names.getName(wordAt(p, 4)), "TtA");
        EXPECT_EQ(wordAt(p, 8), 0x11223344u);
        EXPECT_EQ(wordAt(p, 12), 0x55667788u);
        EXPECT_STREQ(names.getName(wordAt(p, 16)), "MtV");
        float v;
        std::memcpy(&v, p + 20, 4);
        EXPECT_EQ(v, 2.5f);
        EXPECT_STREQ(names.getName(wordAt(p, 24)), "LtList");
        EXPECT_EQ(wordAt(p, 28), 1u);
        EXPECT_EQ(wordAt(p, 32), 2u);
        EXPECT_STREQ(names.getName(wordAt(p, 36)), "StFirst");
        EXPECT_STREQ(names.getName(wordAt(p, 40)), "Pt");
        EXPECT_STREQ(names.getName(wordAt(p, 44)), "pt");
    }
}

// Where translation must stop: the records before the cut are translated, nothing after it is used.
TEST(MonitorStringMapTest, TranslationCutsTheStreamWhereItStops)
{
    struct Case
    {
        const char* what;
        void (*build)(tqTestMonitorStream&);
        // Bytes kept before the cut: 12 for one whole timer, 4 for one command.
        std::size_t translated;
    };
    // A cut falls on a record's start, so a list with an unknown split loses its known id too.
    // Translation doesn't resume either: the valid "EtA" after the unknown id stays untranslated.
    // The truncated timer has 8 of its 12 bytes, and the last case leaves one byte that can't form
    // a word.
    const Case cases[] = {
        {"unknown id",
         [](tqTestMonitorStream& s) { s.timer("TtA", 1, 2).word(0x12345678).timer("EtA", 3, 4); }, 12},
        {"unknown letter", [](tqTestMonitorStream& s) { s.timer("TtA", 1, 2).timer("XtBad", 0, 0); }, 12},
        {"first split unknown",
         [](tqTestMonitorStream& s) { s.timer("TtA", 1, 2).word(s.id("LtL")).word(0).word(0).word(77); }, 12},
        {"truncated record", [](tqTestMonitorStream& s) { s.timer("TtA", 1, 2).word(s.id("EtA")).word(5); },
         12},
        {"trailing bytes",
         [](tqTestMonitorStream& s)
         {
             s.command("Pt");
             s.bytes().push_back(1);
         },
         4},
    };
    for (const Case& c : cases)
    {
        for (bool bigEndian : {false, true})
        {
            tqTestMemory memory;
            tqTestMonitorStream stream(bigEndian);
            c.build(stream);
            tqMonitorStreamNameTable names;
            tqPtrHashMap map;
            stream.learnNames(names, map);
            // The copy must be taken before the call below, which translates the stream in place.
            std::vector<char> original = stream.bytes();
            char* end =
                tqMonitorStreamAnalyzer::applyStringMap(stream.begin(), stream.end(), map, names, bigEndian);
            EXPECT_EQ(std::size_t(end - stream.begin()), c.translated) << c.what;
            // Bytes past the cut are left as received.
            EXPECT_EQ(std::memcmp(stream.begin() + c.translated, original.data() + c.translated,
                                  original.size() - c.translated),
                      0)
                << c.what;
        }
    }
}

TEST(MonitorStringMapTest, ExtractCollectsCommandAndSplitWordsAndEndsAtF)
{
    tqTestMemory memory;
    tqMonitorStreamNameTable names;
    const tqUint32 t = names.addName("TtA");
    const tqUint32 l = names.addName("LtList");
    const tqUint32 s = names.addName("StSplit");
    const tqUint32 f = names.addName("Ft");
    const tqUint32 e = names.addName("EtA");
    // Reads as timer (t, 1, 2), filler 5, list (l, 3, 4, s), then f, which ends the walk before
    // the timer (e, 6, 7).
    const tqUint32 words[] = {t, 1, 2, 5, l, 3, 4, s, f, e, 6, 7};
    tqPtrHashMap map;
    tqMonitorStreamAnalyzer::extractStringMap(reinterpret_cast<const char*>(words),
                                              reinterpret_cast<const char*>(words + 12), map, names);
    // The three entries are t, l and the split s; f itself isn't collected.
    EXPECT_EQ(map.getSize(), 3);
    for (tqUint32 w : {t, l, s})
    {
        // The ids in this stream are already handles of the same table, so each one maps to
        // itself.
        EXPECT_EQ(map.getWithDefault(w, 0), w);
    }
    // 0 can stand for "absent" because handles start at 10.
    EXPECT_EQ(map.getWithDefault(e, 0), 0u); // after the 'F' record
}
