// The timer statistics recording written as a TGA timeline image, over timer data as a server sends
// it: valid packets (frame description and string map) for a server of either pointer width and byte
// order, whose frame description (timer indices and factors) and monitor streams (timer, split, list
// and value records with arbitrary times, fillers and unknown names) come from the input. A few frames
// are recorded and drawn; an image that is said to be written must be a whole TGA file of the width
// the recording draws.
//
// Input: a plan byte, the two timer factors (four bytes each), then per frame a stream count and per
// stream a record count and the records (an operation byte and its values).

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"
#include "Lumo/Stats/tqLumoPerfStatsHandler.h"
#include "Tools/LumoTestSupport/tqLumoRemoteStatsBuilder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
enum
{
    // A recording of a few frames and streams draws every band and gap the image has; more only makes
    // a bigger image (each frame adds rows of 1800 pixels).
    MAX_FRAMES = 2,
    MAX_STREAMS = 2,
    MAX_RECORDS = 24,
    IMAGE_WIDTH = 1800
};

const char* const COMMANDS[] = {"TtSimulate", "TtCollide", "TtSolve", "Et", "StSplit", "StOther",
                                "lt",         "MtMemory",  "PtGroup", "pt", "Nt",      "Ft"};
const int NUM_COMMANDS = int(sizeof(COMMANDS) / sizeof(COMMANDS[0]));

class Input
{
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    tqUint8 byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    std::uint32_t word()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; i++)
        {
            v |= std::uint32_t(byte()) << (8 * i);
        }
        return v;
    }
    float real()
    {
        const std::uint32_t bits = word();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Opens the recording's own image writer to an in-memory stream.
class Recorder : public tqLumoPerfStatsHandler
{
public:
    using tqLumoPerfStatsHandler::writeTimelineImage;
};

void noChannel(const tqArray<tqMonitorStreamAnalyzer::Node*>&, const tqArray<const char*>&, void*) {}

std::string stream(tqLumoTestRemoteNames& names, Input& in)
{
    tqLumoTestRemoteStream s(names);
    const int records = in.byte() % (MAX_RECORDS + 1);
    for (int r = 0; r < records; r++)
    {
        const tqUint8 op = in.byte();
        const char* command = COMMANDS[op % NUM_COMMANDS];
        switch (op >> 5)
        {
        case 0:
            s.filler(in.byte() % 10);
            break;
        case 1:
            s.unknownName();
            break;
        case 2:
            s.value("MtMemory", in.real());
            break;
        case 3:
            s.list("LtList", in.word(), in.word(), "StSplit");
            break;
        default:
            s.timer(command, in.word(), in.word());
            break;
        }
    }
    return s.bytes();
}

// A whole uncompressed true-colour TGA of the recording's width, or an empty one when nothing was
// drawn.
void checkImage(const tqArray<char>& image)
{
    const tqUint8* b = reinterpret_cast<const tqUint8*>(image.begin());
    const std::size_t size = std::size_t(image.getSize());
    if (size < 18 || b[2] != 2 || b[16] != 32)
    {
        std::abort();
    }
    const std::size_t width = std::size_t(b[12] | (b[13] << 8));
    const std::size_t height = std::size_t(b[14] | (b[15] << 8));
    if ((width != IMAGE_WIDTH && (width != 0 || height != 0)) || size != 18 + 4 * width * height)
    {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1 << 14))
    {
        return 0;
    }
    static tqTestMemory* memory = new tqTestMemory();
    (void)memory;
    Input in(data, size);
    const tqUint8 plan = in.byte();
    const tqLumoTestServer server = {(plan & 1) ? 8 : 4, (plan & 2) != 0, "fuzz"};
    tqLumoTestFrameInfo frame;
    frame.m_indexOfTimer0 = (plan >> 2) & 1;
    frame.m_indexOfTimer1 = (plan & 8) ? -1 : 1 - frame.m_indexOfTimer0;
    frame.m_absoluteTimeCounter = (plan >> 4) & 1;
    frame.m_timerFactor0 = in.real();
    frame.m_timerFactor1 = in.real();
    const int frames = 1 + (plan >> 5) % MAX_FRAMES;

    Recorder perf;
    perf.setRemoteBigEndian(server.m_bigEndian);
    perf.setRemote64BitPointers(server.m_bytesInPointer == 8);
    perf.setCallback(0, noChannel, nullptr);
    // One frame more than is sent, so that the recording stays open for the writer below.
    perf.startRecording("", tqLumoPerfStatsHandler::OUTPUT_TIMELINE_IMAGE, frames + 1, nullptr, nullptr);
    tqLumoTestRemoteNames names(server);
    for (const char* command : COMMANDS)
    {
        names.id(command);
    }
    names.id("LtList");
    for (int f = 0; f < frames; f++)
    {
        std::vector<std::string> streams;
        const int numStreams = in.byte() % (MAX_STREAMS + 1);
        for (int s = 0; s < numStreams; s++)
        {
            streams.push_back(stream(names, in));
        }
        const std::string payload =
            tqLumoPerfStatsPayload(frame.block(server), names.stringMapBlock(), streams);
        tqLumoPacketReader reader(payload.data(), int(payload.size()));
        perf.readPacket(&reader);
    }

    // Kept from input to input: only its size is forgotten, so that an image of a few hundred kilobytes
    // does not take fresh pages every time.
    static tqArray<char>* s_image = new tqArray<char>();
    tqArray<char>& image = *s_image;
    image.clear();
    tqBool written;
    {
        tqOstream out(image);
        written = perf.writeTimelineImage(out);
    }
    if (written)
    {
        checkImage(image);
    }
    return 0;
}
