// Movie files: recording packets exactly as received, reading them back one by one, where reading
// stops (end of file, truncated packet, a length no server sends), position operations, and what a
// failing write does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Base/Support/tqRecordingError.h"
#include "Tests/Base/Support/tqTestMemory.h"
#include "Lumo/Movie/tqLumoMovie.h"
#include "Tests/Lumo/Support/tqLumoLoopbackPeer.h"
#include "Tests/Lumo/Support/tqLumoTestFiles.h"

namespace
{
typedef tqLumoLoopbackPeer Peer;

std::string blockOf(const tqUint8* block)
{
    const tqUint32 length = tqUint32(block[0]) | (tqUint32(block[1]) << 8) | (tqUint32(block[2]) << 16) |
                            (tqUint32(block[3]) << 24);
    return std::string(reinterpret_cast<const char*>(block), size_t(length) + 4);
}

const tqUint8* bytes(const std::string& s)
{
    return reinterpret_cast<const tqUint8*>(s.data());
}

class LumoMovie : public ::testing::Test
{
protected:
    // A stream as a server sends it: version, add geometry, step, transform, step.
    std::vector<std::string> twoFrames() const
    {
        return {Peer::packet(0x90, std::string("\x9E\x11\x00\x00\xFC\x08\x00\x00\x05\x00Linux", 15)),
                Peer::packet(0x01, std::string(40, 'g')), Peer::packet(0x00, std::string(4, '\0')),
                Peer::packet(0x02, std::string(40, 't')), Peer::packet(0x00, std::string(4, '\0'))};
    }

    std::string joined(const std::vector<std::string>& packets) const
    {
        std::string all;
        for (const std::string& p : packets)
        {
            all += p;
        }
        return all;
    }

    std::vector<std::string> readAll(tqLumoMovie& movie)
    {
        std::vector<std::string> packets;
        while (const tqUint8* block = movie.readPacket())
        {
            packets.push_back(blockOf(block));
        }
        return packets;
    }

    tqTestMemory m_memory;
    tqLumoFileSystemScope m_files;
    tqLumoTestFolder m_folder;
};

TEST_F(LumoMovie, RecordingHoldsEveryPacketWithItsLengthInOrder)
{
    const std::string name = m_folder.file("two.tqm");
    const std::vector<std::string> packets = twoFrames();
    {
        tqLumoMovie movie;
        ASSERT_TRUE(movie.openForWrite(name.c_str()));
        EXPECT_TRUE(movie.isOpen());
        EXPECT_STREQ(movie.getFileName(), name.c_str());
        EXPECT_NE(movie.getWriter(), nullptr);
        EXPECT_EQ(movie.getReader(), nullptr);
        for (const std::string& p : packets)
        {
            EXPECT_TRUE(movie.recordPacket(bytes(p)));
        }
        movie.close();
        EXPECT_FALSE(movie.isOpen());
        EXPECT_STREQ(movie.getFileName(), "");
    }
    EXPECT_EQ(tqLumoTestFolder::readAll(name), joined(packets));

    tqLumoMovie movie;
    ASSERT_TRUE(movie.openForRead(name.c_str()));
    EXPECT_TRUE(movie.isOpen());
    EXPECT_EQ(readAll(movie), packets);
    EXPECT_EQ(movie.readPacket(), nullptr);
}

TEST_F(LumoMovie, ReadingEndsAtATruncatedLastPacket)
{
    const std::string name = m_folder.file("short.tqm");
    const std::vector<std::string> packets = {Peer::packet(0x09, "first"), Peer::packet(0x09, "second")};
    const std::string truncated = Peer::lengthField(100) + std::string(60, 'x');
    tqLumoTestFolder::writeAll(name, joined(packets) + truncated);

    tqLumoMovie movie;
    ASSERT_TRUE(movie.openForRead(name.c_str()));
    EXPECT_EQ(readAll(movie), packets);
}

TEST_F(LumoMovie, ALengthNoServerSendsEndsTheMovieOnceKeepingWhatCameBefore)
{
    const std::vector<std::string> packets = {Peer::packet(0x09, "one"),
                                              Peer::packet(0x00, std::string(4, '\0'))};
    const tqUint32 lengths[] = {0u, 0x8000001u, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFCu};
    for (tqUint32 length : lengths)
    {
        SCOPED_TRACE(length);
        const std::string name = m_folder.file("bad.tqm");
        // Bytes behind the bad length that would read as packets if reading went on.
        tqLumoTestFolder::writeAll(name,
                                   joined(packets) + Peer::lengthField(length) + Peer::packet(0x09, "after"));
        tqRecordingError errors;
        tqLumoMovie movie;
        ASSERT_TRUE(movie.openForRead(name.c_str()));
        EXPECT_EQ(readAll(movie), packets);
        const int stop = int(joined(packets).size());
        EXPECT_EQ(movie.tell(), stop);
        EXPECT_EQ(movie.readPacket(), nullptr);
        EXPECT_EQ(movie.tell(), stop);
        ASSERT_EQ(errors.m_reports.size(), 1u);
        EXPECT_EQ(errors.m_reports[0].kind, tqError::MESSAGE_WARNING);
        EXPECT_NE(errors.m_reports[0].text.find("the movie ends there"), std::string::npos);

        // Seeking back plays the good part again.
        EXPECT_TRUE(movie.seek(0));
        EXPECT_EQ(readAll(movie), packets);
    }
}

TEST_F(LumoMovie, OpeningAMissingFileFailsAndLeavesTheMovieClosed)
{
    tqLumoMovie movie;
    EXPECT_FALSE(movie.openForRead(m_folder.file("missing.tqm").c_str()));
    EXPECT_FALSE(movie.isOpen());
    EXPECT_STREQ(movie.getFileName(), "");
    EXPECT_EQ(movie.getReader(), nullptr);
    EXPECT_EQ(movie.readPacket(), nullptr);
    EXPECT_FALSE(movie.openForRead(nullptr));
    EXPECT_FALSE(movie.openForWrite(m_folder.file("no/such/folder.tqm").c_str()));
    EXPECT_EQ(movie.getWriter(), nullptr);
    EXPECT_FALSE(movie.recordPacket(bytes(Peer::packet(0x09, "x"))));
}

TEST_F(LumoMovie, OpeningAgainClosesTheFileOpenBefore)
{
    const std::string first = m_folder.file("a.tqm");
    const std::string second = m_folder.file("b.tqm");
    tqLumoTestFolder::writeAll(second, Peer::packet(0x09, "b"));
    tqLumoMovie movie;
    ASSERT_TRUE(movie.openForWrite(first.c_str()));
    EXPECT_TRUE(movie.recordPacket(bytes(Peer::packet(0x09, "a"))));
    ASSERT_TRUE(movie.openForRead(second.c_str()));
    EXPECT_EQ(movie.getWriter(), nullptr);
    EXPECT_EQ(tqLumoTestFolder::readAll(first), Peer::packet(0x09, "a"));
    EXPECT_EQ(readAll(movie), std::vector<std::string>{Peer::packet(0x09, "b")});
}

TEST_F(LumoMovie, PositionOperationsWorkOnTheReaderOnly)
{
    const std::string name = m_folder.file("pos.tqm");
    const std::vector<std::string> packets = twoFrames();
    tqLumoTestFolder::writeAll(name, joined(packets));
    tqLumoMovie movie;
    EXPECT_EQ(movie.getLength(), -1);
    EXPECT_EQ(movie.tell(), -1);
    EXPECT_FALSE(movie.seek(0));
    ASSERT_TRUE(movie.openForRead(name.c_str()));
    ASSERT_NE(movie.readPacket(), nullptr);
    const int afterFirst = movie.tell();
    EXPECT_EQ(afterFirst, int(packets[0].size()));
    EXPECT_EQ(movie.getLength(), int(joined(packets).size()));
    EXPECT_EQ(movie.tell(), afterFirst);
    // Straight to the third packet.
    ASSERT_TRUE(movie.seek(tqUint32(packets[0].size() + packets[1].size())));
    const tqUint8* block = movie.readPacket();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(blockOf(block), packets[2]);
    // After the end was met, a seek reads again.
    readAll(movie);
    ASSERT_TRUE(movie.seek(0));
    EXPECT_EQ(readAll(movie), packets);
}

// Packets of every size the file may hold side by side: small ones by the thousand, ones that end
// exactly on or just past a 256 KiB boundary of the file, and ones longer than that, some longer than
// the most read per call. Each reads back whole, and the position after each is the sum of the sizes
// before it; a seek into the middle reads on from there.
TEST_F(LumoMovie, PacketsOfAnySizeReadBackWholeWithTheirOffsets)
{
    const std::string name = m_folder.file("sizes.tqm");
    std::vector<std::string> packets;
    for (int i = 0; i < 3000; ++i)
    {
        packets.push_back(Peer::packet(0x02, std::string(size_t(40 + i % 7), char('a' + i % 26))));
    }
    const size_t blocks[] = {262144 - 5, 262144 - 4, 262144 - 3, 262144, 300000, 1048576 + 4, 2500000, 9};
    for (size_t i = 0; i < sizeof(blocks) / sizeof(blocks[0]); ++i)
    {
        // A block of n bytes is a packet of n - 4 bytes: command and n - 5 payload bytes.
        packets.push_back(Peer::packet(0x09, std::string(blocks[i] - 5, char('A' + i))));
        packets.push_back(Peer::packet(0x09, "small"));
    }
    tqLumoTestFolder::writeAll(name, joined(packets));

    tqLumoMovie movie;
    ASSERT_TRUE(movie.openForRead(name.c_str()));
    EXPECT_EQ(movie.tell(), 0);
    size_t offset = 0;
    std::vector<size_t> offsets;
    for (const std::string& expected : packets)
    {
        const tqUint8* block = movie.readPacket();
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(blockOf(block), expected);
        offset += expected.size();
        offsets.push_back(offset);
        ASSERT_EQ(movie.tell(), int(offset));
    }
    EXPECT_EQ(movie.readPacket(), nullptr);
    EXPECT_EQ(movie.getLength(), int(offset));

    const size_t from = 2999;
    ASSERT_TRUE(movie.seek(tqUint32(offsets[from])));
    EXPECT_EQ(readAll(movie), std::vector<std::string>(packets.begin() + from + 1, packets.end()));
}

TEST_F(LumoMovie, RecordingRefusesBlocksThatAreNoPackets)
{
    const std::string name = m_folder.file("refuse.tqm");
    tqLumoMovie movie;
    ASSERT_TRUE(movie.openForWrite(name.c_str()));
    EXPECT_FALSE(movie.recordPacket(bytes(Peer::lengthField(0))));
    EXPECT_FALSE(movie.recordPacket(nullptr));
    EXPECT_TRUE(movie.recordPacket(bytes(Peer::packet(0x09, "ok"))));
    movie.close();
    EXPECT_EQ(tqLumoTestFolder::readAll(name), Peer::packet(0x09, "ok"));
}

TEST(LumoMovieFullDisk, AFailedWriteIsReportedAndTheFileReadsUpToIt)
{
    tqTestMemory memory;
    tqLumoTestFolder folder;
    const std::string name = folder.file("full.tqm");
    const std::vector<std::string> packets = {Peer::packet(0x09, std::string(30, 'a')),
                                              Peer::packet(0x09, std::string(30, 'b')),
                                              Peer::packet(0x09, std::string(30, 'c'))};
    // Room for the first packet and half of the second.
    tqLumoFileSystemScope files(new tqLumoFullDiskFileSystem(long(packets[0].size() + 17)));
    {
        tqLumoMovie movie;
        ASSERT_TRUE(movie.openForWrite(name.c_str()));
        EXPECT_TRUE(movie.recordPacket(bytes(packets[0])));
        EXPECT_FALSE(movie.recordPacket(bytes(packets[1])));
        EXPECT_FALSE(movie.recordPacket(bytes(packets[2])));
        EXPECT_FALSE(movie.isOpen());
    }
    tqLumoFileSystemScope readBack;
    tqLumoMovie movie;
    ASSERT_TRUE(movie.openForRead(name.c_str()));
    std::vector<std::string> got;
    while (const tqUint8* block = movie.readPacket())
    {
        got.push_back(blockOf(block));
    }
    EXPECT_EQ(got, std::vector<std::string>{packets[0]});
}
} // namespace
