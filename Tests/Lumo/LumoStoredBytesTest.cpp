// Bytes that leave the process, held against stored copies: the test debug server's stream as a plain
// socket receives it (handshake, nine shapes and two boxes, immediates, a snapshot), the movie that
// recording those packets writes, and the demonstration's objects written as binary and XML packfiles.
// Faster code on the data path must leave all of them as they are; a change of format shows here first.
//
// After a deliberate change of format, LUMO_WRITE_STORED_BYTES=1 writes the copies anew into
// Tests/Lumo/Fixtures (look at the difference before committing it).

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Serialize/Packfile/Binary/tqBinaryPackfileWriter.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileWriter.h"
#include "Lumo/Movie/tqLumoMovie.h"
#include "Lumo/Protocol/tqLumoPacketFramer.h"
#include "Tests/Lumo/Support/tqLumoServerProgram.h"
#include "Tests/Lumo/Support/tqLumoTestApp.h"
#include "Tests/Lumo/Support/tqLumoTestFiles.h"
#include "Tools/LumoTestSupport/tqLumoInspectDemo.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif
#ifndef LUMO_STORED_BYTES
#error "LUMO_STORED_BYTES must name the folder of the stored copies (the build defines it)"
#endif

namespace
{
std::string storedPath(const char* name)
{
    return std::string(LUMO_STORED_BYTES) + "/" + name;
}

// Compares bytes with the stored copy, or writes the copy when asked to.
void expectStored(const char* name, const std::string& bytes)
{
    const char* rewrite = std::getenv("LUMO_WRITE_STORED_BYTES");
    if (rewrite != nullptr && rewrite[0] == '1')
    {
        tqLumoTestFolder::writeAll(storedPath(name), bytes);
        return;
    }
    const std::string stored = tqLumoTestFolder::readAll(storedPath(name));
    ASSERT_FALSE(stored.empty()) << "no stored copy " << storedPath(name);
    EXPECT_EQ(bytes.size(), stored.size()) << name;
    size_t first = 0;
    while (first < bytes.size() && first < stored.size() && bytes[first] == stored[first])
    {
        ++first;
    }
    EXPECT_TRUE(bytes == stored) << name << " differs first at byte " << first;
}

// Everything the server sends until it closes, read by a plain socket.
std::string receiveAll(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    std::string bytes;
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
    {
        char buffer[65536];
        pollfd waiting{fd, POLLIN, 0};
        while (::poll(&waiting, 1, 10000) > 0)
        {
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0)
            {
                break;
            }
            bytes.append(buffer, size_t(n));
        }
    }
    if (fd >= 0)
    {
        ::close(fd);
    }
    return bytes;
}

std::string savePackfile(tqPackfileWriter* writer)
{
    const tqLumoInspectDemo demo;
    tqArray<char> file;
    writer->setContents(&demo.m_crate, tqLumoInspectDemo::bodyClass());
    tqArrayStreamWriter out(&file, tqArrayStreamWriter::ARRAY_BORROW);
    const tqResult saved = writer->save(&out, tqPackfileWriter::Options());
    writer->removeReference();
    EXPECT_EQ(saved, TQ_SUCCESS);
    return std::string(file.begin(), size_t(file.getSize()));
}

TEST(LumoStoredBytes, TheTestServersStreamAndItsRecordingAreTheStoredOnes)
{
    tqLumoInitBaseSystem();
    tqLumoServerProgram server(LUMO_TEST_SERVER, {"--port", "0", "--frames", "6", "--interval", "0",
                                                  "--linger", "0", "--seconds", "20", "--objects", "2",
                                                  "--snapshot", "3", "--frame-time", "16"});
    const int port = server.readPort();
    ASSERT_GT(port, 0);
    const std::string wire = receiveAll(port);
    ASSERT_GT(wire.size(), 1000u);
    expectStored("test-server-scene.tqm", wire);

    // Recording writes the packets as they came: the movie is the stream again, byte for byte.
    tqLumoFileSystemScope files;
    tqLumoTestFolder folder;
    const std::string movieFile = folder.file("scene.tqm");
    {
        tqLumoMovie movie;
        ASSERT_TRUE(movie.openForWrite(movieFile.c_str()));
        size_t at = 0;
        while (at + TQ_LUMO_PACKET_HEADER_SIZE <= wire.size())
        {
            const tqUint8* block = reinterpret_cast<const tqUint8*>(wire.data() + at);
            ASSERT_TRUE(movie.recordPacket(block));
            at += TQ_LUMO_PACKET_HEADER_SIZE + tqLumoGetPacketLength(block);
        }
        EXPECT_EQ(at, wire.size());
    }
    expectStored("test-server-scene.tqm", tqLumoTestFolder::readAll(movieFile));
}

TEST(LumoStoredBytes, TheDemonstrationsPackfilesAreTheStoredOnes)
{
    tqLumoInitBaseSystem();
    expectStored("demo-crate.bin", savePackfile(new tqBinaryPackfileWriter()));
    expectStored("demo-crate.xml", savePackfile(new tqXmlPackfileWriter()));
}
} // namespace
