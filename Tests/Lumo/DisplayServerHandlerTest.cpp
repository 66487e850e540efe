// The server-side display command writer: every packet against bytes worked out by hand, texts cut to
// what a str16 holds, failure without a stream, and whole packets when two threads share the writer.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Lumo/Display/Server/tqServerDebugDisplayHandler.h"
#include "Lumo/Display/tqDisplayGeometries.h"
#include "Lumo/Display/tqDisplaySerializeOStream.h"
#include "Tests/Lumo/Support/tqDisplayTestStreams.h"

namespace
{
// Seven f32 of a transform without rotation at the origin.
const std::string IDENTITY = "00000000 00000000 00000000 00000000 00000000 00000000 0000803f";
// The floats 1, 2 and 3 in little-endian order; 1 is 0x3F800000 and so 00 00 80 3f. Being a
// std::string, it can be joined to literals with + in the packet table.
const std::string ONE_TWO_THREE = "0000803f 00000040 00004040";

// A transform that only moves: the rotation stays the identity, sent as the quaternion (0, 0, 0,
// 1).
tqTransform at(tqReal x, tqReal y, tqReal z)
{
    tqTransform t = tqTransform::getIdentity();
    t.setTranslation(tqVector4(x, y, z));
    return t;
}

// Gives each test its own chain: the handler writes packets to the stream, and the stream passes
// bytes to the string writer. What a call sent is read from m_writer->m_bytes.
class DisplayServerHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_writer = new tqDisplayStringWriter();
        // Made without buffering, so the bytes of a call are in the writer as soon as the call
        // returns and no flush is needed before comparing.
        m_stream = new tqDisplaySerializeOStream(m_writer);
        m_handler = new tqServerDebugDisplayHandler(m_stream);
    }

    // Releases the references from SetUp, user before used: the handler goes first, then its
    // stream, then the writer.
    void TearDown() override
    {
        m_handler->removeReference();
        m_stream->removeReference();
        m_writer->removeReference();
    }

    // A member of the fixture, so it is still there while SetUp, the test body and TearDown create
    // and release their objects.
    tqTestMemory m_memory;
    tqDisplayStringWriter* m_writer;
    tqDisplaySerializeOStream* m_stream;
    tqServerDebugDisplayHandler* m_handler;
};

struct PacketCase
{
    const char* m_name;
    // Takes the handler as its base class, so the same calls run on the fixture's handler, on one
    // without a stream and on one whose writer refuses.
    std::function<tqResult(tqDebugDisplayHandler&)> m_call;
    // Everything the call sends, which may be several packets: a triangle gives three lines.
    std::string m_hex;
};

std::vector<PacketCase> packetCases()
{
    // Geometries live as long as the program; the lists are made in each call, on the thread memory of
    // the test that runs it.
    static tqDisplayAABB unitBox(tqVector4(0, 0, 0), tqVector4(1, 1, 1));
    static tqDisplayBox box(tqVector4(1, 2, 3));
    // Wraps one geometry in a list; null gives an empty list and not a list that holds null.
    auto listOf = [](tqDisplayGeometry* g)
    {
        tqArray<tqDisplayGeometry*> list;
        if (g != nullptr)
        {
            list.pushBack(g);
        }
        return list;
    };
    // A packet is a four-byte length, a command byte and the payload, and the length leaves out
    // its own four bytes. For the colour it is 1 + 4 + 8 + 4 = 17 = 0x11. The last argument of
    // remove (77) and of add geometry (99) does not appear in the bytes.
    return {
        {"color", [](tqDebugDisplayHandler& h) { return h.setGeometryColor(0xFF00FF00, 7, 3); },
         "11000000 03 00ff00ff 0700000000000000 03000000"},
        {"transform",
         [](tqDebugDisplayHandler& h) { return h.updateGeometry(at(1, 2, 3), 0x0102030405060708ull, 9); },
         "29000000 02 " + ONE_TWO_THREE + " 00000000 00000000 00000000 0000803f 0807060504030201 09000000"},
        {"remove", [](tqDebugDisplayHandler& h) { return h.removeGeometry(5, 6, 77); },
         "0d000000 04 0500000000000000 06000000"},
        {"point", [](tqDebugDisplayHandler& h) { return h.displayPoint(tqVector4(1, 2, 3), 0x80112233, 4); },
         "15000000 07 " + ONE_TWO_THREE + " 33221180 04000000"},
        {"line",
         [](tqDebugDisplayHandler& h) { return h.displayLine(tqVector4(1, 0, 0), tqVector4(0, 2, 0), 1, 2); },
         "21000000 08 0000803f 00000000 00000000 00000000 00000040 00000000 01000000 02000000"},
        {"triangle: a to b, b to c, c to a",
         [](tqDebugDisplayHandler& h)
         { return h.displayTriangle(tqVector4(1, 0, 0), tqVector4(0, 1, 0), tqVector4(0, 0, 1), 5, 6); },
         "21000000 08 0000803f 00000000 00000000 00000000 0000803f 00000000 05000000 06000000"
         "21000000 08 00000000 0000803f 00000000 00000000 00000000 0000803f 05000000 06000000"
         "21000000 08 00000000 00000000 0000803f 0000803f 00000000 00000000 05000000 06000000"},
        {"text", [](tqDebugDisplayHandler& h) { return h.displayText("hi", 0xFFFFFFFF, 1); },
         "0d000000 09 0200 6869 ffffffff 01000000"},
        {"empty text", [](tqDebugDisplayHandler& h) { return h.displayText("", 2, 3); },
         "0b000000 09 0000 02000000 03000000"},
        {"3-D text", [](tqDebugDisplayHandler& h) { return h.display3dText("ab", tqVector4(1, 2, 3), 5, 6); },
         "19000000 11 0200 6162 05000000 06000000 " + ONE_TWO_THREE},
        {"camera",
         [](tqDebugDisplayHandler& h)
         {
             // The length is 1 + 3*12 + 3*4 + 2 + 3 = 54 = 0x36: command, three vectors, three
             // floats and the name with its count.
             return h.updateCamera(tqVector4(1, 0, 0), tqVector4(0, 0, 0), tqVector4(0, 1, 0), 0.5f, 2.0f,
                                   1.0f, "cam");
         },
         "36000000 0d 0000803f 00000000 00000000 00000000 00000000 00000000 00000000 0000803f 00000000"
         " 0000003f 00000040 0000803f 0300 63616d"},
        {"memory statistics", [](tqDebugDisplayHandler& h) { return h.sendMemStatsDump("xyz", 3); },
         "08000000 0f 03000000 78797a"},
        {"empty memory statistics", [](tqDebugDisplayHandler& h) { return h.sendMemStatsDump(nullptr, 0); },
         "05000000 0f 00000000"},
        {"hold immediate", [](tqDebugDisplayHandler& h) { return h.holdImmediate(); }, "01000000 0b"},
        {"add geometry",
         [=](tqDebugDisplayHandler& h)
         { return h.addGeometry(listOf(&unitBox), tqTransform::getIdentity(), 1, 2, 99); },
         // L = 41 + 4 + 25
         "46000000 01 01000000 03 00000000 00000000 00000000 0000803f 0000803f 0000803f " + IDENTITY +
             " 0100000000000000 02000000"},
        {"add without geometries",
         [=](tqDebugDisplayHandler& h)
         { return h.addGeometry(listOf(nullptr), at(1, 2, 3), 0xFFFFFFFFFFull, 0xFFFFFFFF, 0); },
         "2d000000 01 00000000 " + ONE_TWO_THREE +
             " 00000000 00000000 00000000 0000803f ffffffffff000000 ffffffff"},
        {"display geometry", [=](tqDebugDisplayHandler& h) { return h.displayGeometry(listOf(&box), 7, 8); },
         // L = 9 + 4 + 41
         "36000000 06 01000000 02 " + IDENTITY + " " + ONE_TWO_THREE + " 07000000 08000000"},
        {"display geometry with transform",
         [=](tqDebugDisplayHandler& h)
         { return h.displayGeometryWithTransform(listOf(nullptr), at(0, 0, 1), 3, 4); },
         "29000000 05 00000000 00000000 00000000 0000803f 00000000 00000000 00000000 0000803f 03000000 "
         "04000000"},
        {"structured record",
         [](tqDebugDisplayHandler& h)
         {
             tqArray<tqUint32> firsts, seconds, indices, firstList, secondList;
             tqArray<tqVector4> vectors;
             tqArray<const char*> strings;
             tqArray<tqTransform> transforms;
             firsts.pushBack(1);
             seconds.pushBack(2);
             indices.pushBack(3);
             vectors.pushBack(tqVector4(1, 2, 3));
             strings.pushBack("a");
             // A null string is sent like an empty one, as a count of zero, and still counts as
             // one of the two strings.
             strings.pushBack(nullptr);
             firstList.pushBack(4);
             transforms.pushBack(tqTransform::getIdentity());
             // The wire order is not the argument order: the transforms go out before the two
             // lists. Indices and vectors share one count, just as firsts and seconds do.
             return h.sendStructuredRecord(firsts, seconds, indices, vectors, strings, firstList, secondList,
                                           transforms);
         },
         // L = 25 + 8 + 16 + 28 + 4 + (2 + 1) + (2 + 0)
         "56000000 12 01000000 01000000 02000000 01000000 03000000 " + ONE_TWO_THREE +
             " 02000000 0100 61 0000 01000000 " + IDENTITY + " 01000000 04000000 00000000"},
        {"structured record of unequal couples",
         [](tqDebugDisplayHandler& h)
         {
             // Couples are cut to the shorter side. The second first (9) has no partner and is
             // left out, and one vector without an index gives no couple, so L = 25 + 8 = 33 =
             // 0x21.
             tqArray<tqUint32> firsts, seconds, indices, none32;
             tqArray<tqVector4> vectors;
             tqArray<const char*> strings;
             tqArray<tqTransform> transforms;
             firsts.pushBack(1);
             firsts.pushBack(9);
             seconds.pushBack(2);
             vectors.pushBack(tqVector4(1, 2, 3));
             return h.sendStructuredRecord(firsts, seconds, indices, vectors, strings, none32, none32,
                                           transforms);
         },
         "21000000 12 01000000 01000000 02000000 00000000 00000000 00000000 00000000 00000000"},
    };
}

TEST_F(DisplayServerHandlerTest, EveryPacketMatchesItsBytesWorkedOutByHand)
{
    for (const PacketCase& c : packetCases())
    {
        // Cleared for each case, because one handler serves the whole table and its packets would
        // otherwise pile up.
        m_writer->m_bytes.clear();
        EXPECT_EQ(c.m_call(*m_handler), TQ_SUCCESS) << c.m_name;
        EXPECT_EQ(tqDisplayToHex(m_writer->m_bytes), tqDisplayToHex(tqDisplayHex(c.m_hex))) << c.m_name;
    }
}

TEST_F(DisplayServerHandlerTest, LengthFieldCountsTheCommandByteAndPayload)
{
    // Checked over every packet of the table, independent of the expected bytes.
    for (const PacketCase& c : packetCases())
    {
        m_writer->m_bytes.clear();
        c.m_call(*m_handler);
        const std::string& b = m_writer->m_bytes;
        size_t offset = 0;
        // Walks from packet to packet by the length fields alone. The triangle call takes three
        // steps of 4 + 33 bytes and has to land exactly on 111.
        while (offset < b.size())
        {
            ASSERT_LE(offset + 4, b.size()) << c.m_name;
            tqUint32 length;
            // Copied out because the offset need not be aligned for a 32-bit read.
            std::memcpy(&length, b.data() + offset, 4);
            offset += 4 + length;
        }
        EXPECT_EQ(offset, b.size()) << c.m_name;
    }
}

TEST_F(DisplayServerHandlerTest, GeometriesSizeIsTheCountAndEveryEncodedGeometry)
{
    tqDisplaySphere sphere(tqVector4(0, 0, 0, 1), 0, 0);
    tqDisplayCapsule capsule(tqVector4(0, 0, 0), tqVector4(0, 0, 1), 1, 8, 1);
    tqArray<tqDisplayGeometry*> list;
    // An empty list still sends its count, which is four bytes.
    EXPECT_EQ(tqServerDebugDisplayHandler::getGeometriesSize(list), 4u);
    list.pushBack(&sphere);
    list.pushBack(&capsule);
    EXPECT_EQ(tqServerDebugDisplayHandler::getGeometriesSize(list), 4u + 53u + 65u);
    // Called directly, this writes the list alone: the bytes begin with the count 2 and the
    // sphere's type, without a packet length or a command.
    m_handler->writeGeometries(list);
    EXPECT_EQ(m_writer->m_bytes.size(), 4u + 53u + 65u);
    EXPECT_EQ(m_writer->m_bytes.substr(0, 5), tqDisplayHex("02000000 01"));
}

TEST_F(DisplayServerHandlerTest, ReservedOperationsWriteNothing)
{
    tqArray<tqDisplayGeometry*> none;
    // Reports success although nothing is sent; a handler without a stream returns failure for the
    // same call.
    EXPECT_EQ(m_handler->reservedOperation2(none, tqTransform::getIdentity(), 1, 2, 3), TQ_SUCCESS);
    m_handler->reservedOperation17();
    m_handler->reservedOperation18();
    EXPECT_TRUE(m_writer->m_bytes.empty());
}

TEST_F(DisplayServerHandlerTest, TextsAreCutToWhatAStr16Holds)
{
    const std::string longText(70000, 't');
    EXPECT_EQ(m_handler->displayText(longText.c_str(), 1, 2), TQ_SUCCESS);
    const std::string& b = m_writer->m_bytes;
    // Four bytes of length, then the command, the count and two 32-bit fields (1 + 2 + 4 + 4 =
    // 11), then the text cut from 70000 to 65535 characters.
    ASSERT_EQ(b.size(), 4u + 11u + 65535u);
    EXPECT_EQ(b.substr(0, 7), tqDisplayHex("0a000100 09 ffff")); // L = 11 + 65535 = 0x1000A
    EXPECT_EQ(b.substr(7, 65535), longText.substr(0, 65535));
    // The fields behind the text follow the last character that was kept, so length, count and
    // text agree on where the cut is.
    EXPECT_EQ(b.substr(7 + 65535), tqDisplayHex("01000000 02000000"));

    struct Case
    {
        const char* m_name;
        std::function<tqResult()> m_call;
        size_t m_length;
    };
    const char* text = longText.c_str();
    // The fixed parts are 1 + 2 + 8 + 12 = 23 for 3-D text and 51 for the camera. Each string of a
    // record is cut by itself, so two of them take 2 * (2 + 65535) bytes.
    const std::vector<Case> cases = {
        {"3-D text", [&] { return m_handler->display3dText(text, tqVector4(0, 0, 0), 0, 0); }, 23 + 65535},
        {"camera name",
         [&]
         {
             return m_handler->updateCamera(tqVector4(0, 0, 0), tqVector4(0, 0, 1), tqVector4(0, 1, 0), 1, 2,
                                            3, text);
         },
         51 + 65535},
        {"record strings",
         [&]
         {
             tqArray<tqUint32> none32;
             tqArray<tqVector4> noVectors;
             tqArray<tqTransform> noTransforms;
             tqArray<const char*> strings;
             strings.pushBack(text);
             strings.pushBack(text);
             return m_handler->sendStructuredRecord(none32, none32, none32, noVectors, strings, none32,
                                                    none32, noTransforms);
         },
         25 + 2 * (2 + 65535)},
    };
    for (const Case& c : cases)
    {
        m_writer->m_bytes.clear();
        EXPECT_EQ(c.m_call(), TQ_SUCCESS) << c.m_name;
        tqUint32 length;
        std::memcpy(&length, m_writer->m_bytes.data(), 4);
        EXPECT_EQ(length, c.m_length) << c.m_name;
        // The length field alone could be right while the text was sent in full, so the bytes
        // written are counted as well.
        EXPECT_EQ(m_writer->m_bytes.size(), 4 + c.m_length) << c.m_name;
    }
}

TEST_F(DisplayServerHandlerTest, WithoutAStreamEveryWritingOperationFails)
{
    // A null stream is a permitted state: the handler can be built, called and released, and its
    // writing operations answer with failure.
    tqServerDebugDisplayHandler* detached = new tqServerDebugDisplayHandler(nullptr);
    for (const PacketCase& c : packetCases())
    {
        EXPECT_EQ(c.m_call(*detached), TQ_FAILURE) << c.m_name;
    }
    tqArray<tqDisplayGeometry*> none;
    EXPECT_EQ(detached->reservedOperation2(none, tqTransform::getIdentity(), 1, 2, 3), TQ_FAILURE);
    // Returns no result, so the check is that the call comes back without a stream to write to.
    detached->writeGeometries(none);
    detached->removeReference();
    EXPECT_TRUE(m_writer->m_bytes.empty());
}

TEST_F(DisplayServerHandlerTest, AStreamThatRefusesMakesEveryOperationFail)
{
    tqDisplayRefusingWriter* refusing = new tqDisplayRefusingWriter();
    tqDisplaySerializeOStream* stream = new tqDisplaySerializeOStream(refusing);
    tqServerDebugDisplayHandler* handler = new tqServerDebugDisplayHandler(stream);
    for (const PacketCase& c : packetCases())
    {
        // The stream is unbuffered, so the refusal happens during the call and can reach its
        // return value.
        EXPECT_EQ(c.m_call(*handler), TQ_FAILURE) << c.m_name;
    }
    handler->removeReference();
    stream->removeReference();
    refusing->removeReference();
}

TEST_F(DisplayServerHandlerTest, PacketsTheClientWouldRefuseAreNotWritten)
{
    // The largest length the client accepts is 0x8000000. The data is never read for a refused packet.
    static const char byte = 0;
    // The length counts the command byte and the four-byte size as well, so this size gives
    // 0x8000001, one above the limit.
    EXPECT_EQ(m_handler->sendMemStatsDump(&byte, 0x8000000 - 5 + 1), TQ_FAILURE);
    // Adding 5 to this size would overflow a signed 32-bit number, so it has to be refused without
    // wrapping to a small or negative length.
    EXPECT_EQ(m_handler->sendMemStatsDump(&byte, 0x7FFFFFFF), TQ_FAILURE);
    EXPECT_EQ(m_handler->sendMemStatsDump(&byte, -1), TQ_FAILURE);
    // Null is accepted with size 0, as the packet table shows, but not with bytes to send.
    EXPECT_EQ(m_handler->sendMemStatsDump(nullptr, 4), TQ_FAILURE);
    // A refused packet leaves no partial output, not even its length field, which would put the
    // reader out of step.
    EXPECT_TRUE(m_writer->m_bytes.empty());
}

TEST_F(DisplayServerHandlerTest, TwoThreadsNeverInterleaveTheirPackets)
{
    // An unbuffered stream makes one write per field, and the writer yields in each: without the lock
    // the fields of the two threads' packets would mix.
    tqDisplayStringWriter* shared = new tqDisplayStringWriter(true);
    tqDisplaySerializeOStream* stream = new tqDisplaySerializeOStream(shared);
    tqServerDebugDisplayHandler* handler = new tqServerDebugDisplayHandler(stream);

    const int perThread = 1500;
    const std::string text = "from the text thread";
    // The two threads send packets of different lengths through one handler, so a mixed write
    // cannot pass for a whole packet.
    std::thread texts(
        [&]
        {
            for (int i = 0; i < perThread; i++)
            {
                handler->displayText(text.c_str(), 0x11111111, 1);
            }
        });
    std::thread triangles(
        [&]
        {
            for (int i = 0; i < perThread; i++)
            {
                handler->displayTriangle(tqVector4(1, 2, 3), tqVector4(4, 5, 6), tqVector4(7, 8, 9),
                                         0x22222222, 2);
            }
        });
    // Both threads must be finished before the shared bytes are read, because the test reads them
    // without a lock.
    texts.join();
    triangles.join();

    // What each thread's packets must look like, byte for byte.
    tqDisplayStringWriter* reference = new tqDisplayStringWriter();
    tqDisplaySerializeOStream* referenceStream = new tqDisplaySerializeOStream(reference);
    tqServerDebugDisplayHandler* referenceHandler = new tqServerDebugDisplayHandler(referenceStream);
    // One call of each kind on a handler of its own, with the same arguments as in the threads,
    // gives the bytes to look for.
    referenceHandler->displayText(text.c_str(), 0x11111111, 1);
    const std::string textPacket = reference->m_bytes;
    reference->m_bytes.clear();
    referenceHandler->displayTriangle(tqVector4(1, 2, 3), tqVector4(4, 5, 6), tqVector4(7, 8, 9), 0x22222222,
                                      2);
    const std::string trianglePackets = reference->m_bytes;

    const std::string& b = shared->m_bytes;
    // The text packet has 4 + 11 + 20 = 35 bytes and a triangle 3 * 37 = 111, so 1500 of each make
    // 219000. A lost or doubled field already fails here.
    ASSERT_EQ(b.size(), perThread * (textPacket.size() + trianglePackets.size()));
    int numTexts = 0;
    int numTriangles = 0;
    size_t offset = 0;
    while (offset < b.size())
    {
        // The order of the packets is up to the scheduler, so either kind may come next. Their
        // first bytes differ, with lengths of 31 and 33, and cannot be confused.
        if (b.compare(offset, textPacket.size(), textPacket) == 0)
        {
            numTexts++;
            offset += textPacket.size();
        }
        else if (b.compare(offset, trianglePackets.size(), trianglePackets) == 0)
        {
            // A triangle's three lines stay together too.
            numTriangles++;
            offset += trianglePackets.size();
        }
        else
        {
            // FAIL leaves the test; without that the offset would stay where it is and the loop
            // would not end.
            FAIL() << "bytes at " << offset << " are neither packet";
        }
    }
    EXPECT_EQ(numTexts, perThread);
    EXPECT_EQ(numTriangles, perThread);

    referenceHandler->removeReference();
    referenceStream->removeReference();
    reference->removeReference();
    handler->removeReference();
    stream->removeReference();
    shared->removeReference();
}
} // namespace
