// The test debug server program against a client made of the display decoding code: the scene's
// packets decode whole, the persistent objects come and go consistently, the client's messages are
// printed line by line, and the server ends by itself.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/System/Io/Socket/Bsd/tqBsdSocket.h"
#include "Lumo/Display/tqDisplayGeometries.h"
#include "Lumo/Display/tqDisplaySerializeIStream.h"
#include "Lumo/Protocol/tqLumoCommand.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"

// Runs the server program as a child process and checks what it produces on two channels, the
// packets on a loopback socket and the lines on its standard output. A test that connects first
// takes the port from the server's opening line, then gives it to a client. Where packets are
// decoded, they pass one at a time into a scene record that the test compares with its
// expectations at the end. The server's lines are kept as they are read, so checks on them come
// after the output has been drained and the exit status collected.
extern char** environ;

namespace
{
// The server program with its standard output on a pipe.
class ServerProcess
{
public:
    // Failures are not reported from here: they leave m_pid at -1 or m_output null, so a test must
    // check started() before it uses the object.
    explicit ServerProcess(const std::vector<std::string>& arguments)
    {
        int fds[2];
        if (::pipe(fds) != 0)
        {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child carries out these actions in the order they were added. The write end has to
        // become descriptor 1 before the original descriptors are closed, or there would be
        // nothing left to duplicate.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        // The first argument is the program's own path, by convention, so the options start at the
        // second.
        std::vector<std::string> all = {LUMO_TEST_SERVER};
        all.insert(all.end(), arguments.begin(), arguments.end());
        // These pointers refer to the characters held in `all`, which therefore must not change or
        // go away before the spawn call has returned.
        std::vector<char*> argv;
        for (std::string& a : all)
        {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        // The call returns an error number rather than setting errno, and leaves the process id
        // unspecified on failure, hence the explicit reset that started() and the destructor rely
        // on.
        if (posix_spawn(&m_pid, LUMO_TEST_SERVER, &actions, nullptr, argv.data(), environ) != 0)
        {
            m_pid = -1;
        }
        // The parent's copy of the write end has to be closed as well. The read end reports the
        // end of the output only when no process holds the write end open, so readLine would
        // otherwise block after the server's exit.
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_output = ::fdopen(fds[0], "r");
    }

    ~ServerProcess()
    {
        // Reached with a live process when an assertion left the test early or finish() timed out.
        // After a successful finish() the id is -1, so a number the system may have given to
        // another process is never signalled.
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_output != nullptr)
        {
            std::fclose(m_output);
        }
    }

    bool started() const { return m_pid > 0 && m_output != nullptr; }

    // The next line of output without its newline; false at the end of the output.
    bool readLine(std::string& line)
    {
        // A line of more than 1023 characters would come back in several pieces, each recorded as
        // a line of its own.
        char text[1024];
        if (m_output == nullptr || std::fgets(text, sizeof(text), m_output) == nullptr)
        {
            return false;
        }
        line = text;
        // The last line may end without a newline, in which case nothing is removed.
        if (!line.empty() && line.back() == '\n')
        {
            line.pop_back();
        }
        m_lines.push_back(line);
        return true;
    }

    // Every remaining line, then the exit status; -1 when the process did not end within the time.
    int finish(int timeoutMs)
    {
        // Draining comes before waiting because a server blocked on a full pipe could not exit. It
        // also completes m_lines for the checks that follow.
        std::string line;
        while (readLine(line))
        {
        }
        // The time limit starts once the output has ended; it covers only the interval between
        // that and the process's exit.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < until)
        {
            int status = 0;
            // With WNOHANG the call returns 0 while the process still runs, so the loop polls
            // every 10 ms instead of blocking past the limit.
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
            {
                // The process has been reaped here, and the destructor must not signal or wait for
                // it again.
                m_pid = -1;
                // Death by a signal gives -1, the same as a timeout, so neither can be mistaken
                // for an exit status the tests expect.
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    // The port from the first line, "listening <port>".
    int readPort()
    {
        std::string line;
        // Ten is the length of the prefix with its space: "listening 4321" gives 4321. A shorter
        // line simply compares unequal. Text that is not a number gives 0, which the tests reject
        // along with -1 by requiring a port above 0.
        if (!readLine(line) || line.compare(0, 10, "listening ") != 0)
        {
            return -1;
        }
        return std::atoi(line.c_str() + 10);
    }

    // Whole lines are compared, so "frame 1" does not count "frame 11". Only lines already read
    // are seen, which is why the tests call this after finish().
    int count(const std::string& line) const
    {
        int n = 0;
        for (const std::string& l : m_lines)
        {
            n += l == line ? 1 : 0;
        }
        return n;
    }

    std::vector<std::string> m_lines;

private:
    pid_t m_pid = -1;
    FILE* m_output = nullptr;
};

// A client socket with blocking reads bounded in time, so that a server that stops talking fails the
// test instead of hanging it.
class Client
{
public:
    // receiveBuffer: the socket's receive buffer in bytes when not 0 (the system sizes it otherwise).
    explicit Client(int port, int receiveBuffer = 0)
    {
        m_socket = new tqBsdSocket();
        // The ten seconds apply to each read on the socket, not to a whole packet or a whole test.
        const timeval timeout = {10, 0};
        ::setsockopt(m_socket->getHandle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        // The size has to be set before connecting, because TCP settles the scale of its receive
        // window during the connection handshake.
        if (receiveBuffer > 0)
        {
            ::setsockopt(m_socket->getHandle(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
        }
        m_connected = m_socket->connect("127.0.0.1", port) == TQ_SUCCESS;
    }
    ~Client() { m_socket->removeReference(); }

    bool connected() const { return m_connected; }

    // TCP keeps no message boundaries, so one read may return any part of what was asked for; the
    // loop goes on until all n bytes are there. An end or error partway gives false, and the bytes
    // already stored are then of no use.
    bool readFully(void* buffer, int n)
    {
        char* out = static_cast<char*>(buffer);
        while (n > 0)
        {
            const int got = m_socket->read(out, n);
            if (got <= 0)
            {
                return false;
            }
            out += got;
            n -= got;
        }
        return true;
    }

    // One packet: the length field and the body; false at the end of the stream.
    bool readPacket(std::string& packet)
    {
        tqUint32 length = 0;
        // The length counts the bytes after the field itself. Zero is refused because a body holds
        // at least the command byte, and the upper bound of 0x8000000 (128 MiB) stops a garbled
        // length from causing a huge allocation.
        if (!readFully(&length, 4) || length == 0 || length > 0x8000000)
        {
            return false;
        }
        // The length field stays at the front of the packet, as decode() expects to read it first.
        // A length of 5 gives a string of 9 bytes.
        packet.assign(4 + size_t(length), '\0');
        std::memcpy(&packet[0], &length, 4);
        return readFully(&packet[4], int(length));
    }

    void send(const std::string& bytes) { m_socket->write(bytes.data(), int(bytes.size())); }
    void close() { m_socket->close(); }
    int read(void* buffer, int n) { return m_socket->read(buffer, n); }

private:
    tqBsdSocket* m_socket;
    bool m_connected = false;
};

// Writes the lowest n bytes of v, least significant first, whatever the host's byte order:
// le(0xDDCCBBAA, 4) gives AA BB CC DD. n may be at most 8, since a larger shift of a 64-bit value
// is undefined.
std::string le(tqUint64 v, int n)
{
    std::string bytes;
    for (int i = 0; i < n; i++)
    {
        bytes += char((v >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// Sends the float's bit pattern unchanged: 1.5f is 0x3FC00000 and goes out as 00 00 C0 3F.
std::string f32(float f)
{
    tqUint32 bits;
    std::memcpy(&bits, &f, 4);
    return le(bits, 4);
}

// The array holds plain pointers, so the reference that came with each decoded geometry has to be
// dropped here before the array is emptied.
void release(tqArray<tqDisplayGeometry*>& geometries)
{
    for (tqDisplayGeometry* g : geometries)
    {
        g->removeReference();
    }
    geometries.clear();
}

// What the decoding client saw of the scene.
struct Scene
{
    // Counts the step commands seen so far, which makes it also the zero-based number of the frame
    // now coming in.
    int m_frames = 0;
    tqInt32 m_version = 0;
    tqInt32 m_minimum = 0;
    std::string m_platform;
    std::map<int, int> m_commands;
    // Commands by the frame they came in: (frame, command) to count.
    std::map<std::pair<int, int>, int> m_perFrame;
    // Distinct geometry types among the added objects, so several objects of one type count once.
    std::set<tqInt32> m_kindsAdded;
    // Ids added and not yet removed; updates and removals are checked against it.
    std::set<tqUint64> m_live;
    std::vector<std::string> m_viewers;
    std::vector<std::string> m_texts;
    // Holds the first problem only, since one misread packet tends to cause others. Empty means
    // everything decoded.
    std::string m_problem;
};

class DisplayTestServerTest : public ::testing::Test
{
protected:
    // On false, geometries read before the failure are still in `out`, and the caller has to
    // release them. Checking the stream in the loop condition keeps a garbled count from running
    // on after the data has ended.
    bool readGeometryList(tqDisplaySerializeIStream& in, tqArray<tqDisplayGeometry*>& out)
    {
        const tqUint32 n = in.read32u();
        for (tqUint32 i = 0; in.isOk() && i < n; i++)
        {
            tqDisplayGeometry* g = nullptr;
            in.readGeometry(g);
            if (g == nullptr)
            {
                return false;
            }
            out.pushBack(g);
        }
        return in.isOk();
    }

    // Text travels as a 16-bit byte count followed by the bytes, with no terminator; a count of
    // zero has no bytes to read.
    std::string readStr16(tqDisplaySerializeIStream& in)
    {
        const tqUint16 n = in.read16u();
        std::string s(n, '\0');
        if (n > 0)
        {
            in.readArrayGeneric(&s[0], 1, n);
        }
        return s;
    }

    // Decodes one packet; a problem is recorded in the scene. Returns the command byte.
    int decode(const std::string& packet, Scene& scene)
    {
        tqLumoPacketReader* reader = new tqLumoPacketReader(packet.data(), int(packet.size()));
        tqDisplaySerializeIStream in(reader);
        // This is the length field, already used by readPacket() to find the end of the packet.
        in.read32u();
        const int command = in.read8u();
        // Counted before decoding, so an unexpected command also shows in the totals. A step is
        // filed under the frame it closes, because m_frames rises only later, in its own case.
        scene.m_commands[command]++;
        scene.m_perFrame[{scene.m_frames, command}]++;
        tqArray<tqDisplayGeometry*> geometries;
        tqVector4 v;
        tqTransform t;
        auto problem = [&](const std::string& what)
        {
            if (scene.m_problem.empty())
            {
                scene.m_problem = "frame " + std::to_string(scene.m_frames) + ", command " +
                                  std::to_string(command) + ": " + what;
            }
        };
        switch (command)
        {
        case TQ_LUMO_VERSION_INFO:
            scene.m_version = in.read32();
            scene.m_minimum = in.read32();
            scene.m_platform = readStr16(in);
            break;
        case TQ_LUMO_VIEWER_REGISTERED:
        {
            const tqUint32 id = in.read32u();
            scene.m_viewers.push_back(std::to_string(id) + " " + readStr16(in));
            break;
        }
        case TQ_LUMO_ADD_GEOMETRY:
        {
            // Exactly one geometry is required because the packet carries a single id, and that id
            // is what later updates and removals refer to.
            if (!readGeometryList(in, geometries) || geometries.getSize() != 1)
            {
                problem("geometry list");
            }
            in.readTransform(t);
            const tqUint64 id = in.read64u();
            // The value is not checked, but it has to be consumed for the test on leftover bytes
            // at the end to hold.
            in.read32u();
            for (tqDisplayGeometry* g : geometries)
            {
                scene.m_kindsAdded.insert(g->getType());
                // What the application does with it: a mesh whose triangles all name its vertices.
                g->buildGeometry();
                const tqTriangleGeometry* mesh = g->getGeometry();
                if (mesh == nullptr || mesh->m_triangles.isEmpty())
                {
                    problem("empty mesh");
                }
                for (const tqTriangleGeometry::Triangle& tri : mesh->m_triangles)
                {
                    if (!mesh->isTriangleValid(tri))
                    {
                        problem("triangle beyond the vertices");
                    }
                }
            }
            // The insertion reports false when the id is already present, meaning it was added
            // again without a removal in between.
            if (!scene.m_live.insert(id).second)
            {
                problem("added twice");
            }
            break;
        }
        case TQ_LUMO_UPDATE_TRANSFORM:
        case TQ_LUMO_UPDATE_COLOR:
        case TQ_LUMO_REMOVE_GEOMETRY:
        {
            // The three commands share the same ending, an id and one more word. Only what comes
            // before differs: a transform, a colour, or nothing for a removal.
            if (command == TQ_LUMO_UPDATE_TRANSFORM)
            {
                in.readTransform(t);
            }
            else if (command == TQ_LUMO_UPDATE_COLOR)
            {
                in.read32u();
            }
            const tqUint64 id = in.read64u();
            in.read32u();
            if (scene.m_live.count(id) == 0)
            {
                problem("object " + std::to_string(id) + " is not in the scene");
            }
            // Erased after the check above, so a second removal of the same id is reported as a
            // problem.
            if (command == TQ_LUMO_REMOVE_GEOMETRY)
            {
                scene.m_live.erase(id);
            }
            break;
        }
        case TQ_LUMO_DISPLAY_GEOMETRY_WITH_TRANSFORM:
        case TQ_LUMO_DISPLAY_GEOMETRY:
        {
            if (!readGeometryList(in, geometries) || geometries.isEmpty())
            {
                problem("geometry list");
            }
            if (command == TQ_LUMO_DISPLAY_GEOMETRY_WITH_TRANSFORM)
            {
                in.readTransform(t);
            }
            in.read32u();
            in.read32u();
            for (tqDisplayGeometry* g : geometries)
            {
                tqArray<tqVector4> points;
                g->getWireframeGeometry(points);
                // The points come in pairs, the two ends of each line segment, so an odd number
                // means a broken wireframe.
                if (points.isEmpty() || points.getSize() % 2 != 0)
                {
                    problem("wireframe");
                }
            }
            break;
        }
        case TQ_LUMO_DISPLAY_POINT:
            in.readVector3(v);
            in.read32u();
            in.read32u();
            break;
        case TQ_LUMO_DISPLAY_LINE:
            in.readVector3(v);
            in.readVector3(v);
            in.read32u();
            in.read32u();
            break;
        case TQ_LUMO_DISPLAY_TEXT:
            scene.m_texts.push_back(readStr16(in));
            in.read32u();
            in.read32u();
            break;
        case TQ_LUMO_DISPLAY_3D_TEXT:
            readStr16(in);
            in.read32u();
            in.read32u();
            in.readVector3(v);
            break;
        case TQ_LUMO_UPDATE_CAMERA:
            in.readVector3(v);
            in.readVector3(v);
            in.readVector3(v);
            in.readFloat32();
            in.readFloat32();
            in.readFloat32();
            if (readStr16(in) != "Overview")
            {
                problem("camera name");
            }
            break;
        case TQ_LUMO_STEP:
            // An exact comparison works because the value travels as its bit pattern and is not
            // computed on the way.
            if (in.readFloat32() != 16.6666f)
            {
                problem("frame time");
            }
            // Everything decoded from here on belongs to the next frame.
            scene.m_frames++;
            break;
        default:
            problem("unexpected command");
            break;
        }
        // Catches both kinds of mismatch with the packet's layout: reading too much puts the
        // stream in error, and reading too little leaves bytes behind.
        if (!in.isOk() || reader->getBytesLeft() != 0)
        {
            problem("packet not read exactly");
        }
        // Also needed after a failed list, which may hold the geometries read before the failure.
        release(geometries);
        reader->removeReference();
        return command;
    }

    // The fixture is built before each test body and destroyed after it, so this outlives the
    // sockets, readers and geometries the body uses.
    tqTestMemory m_memory;
};

TEST_F(DisplayTestServerTest, SceneDecodesWholeAndTheClientsMessagesComeBackAsLines)
{
    const int numFrames = 12;
    // With port 0 the system picks a free port, so the real number is known only from the server's
    // first line.
    ServerProcess server({"--port", "0", "--frames", std::to_string(numFrames), "--interval", "0",
                          "--wait-ack", "--seconds", "30", "--linger", "300"});
    ASSERT_TRUE(server.started());
    const int port = server.readPort();
    ASSERT_GT(port, 0);
    Client client(port);
    ASSERT_TRUE(client.connected());

    Scene scene;
    std::string packet;
    while (client.readPacket(packet))
    {
        if (decode(packet, scene) != TQ_LUMO_STEP)
        {
            continue;
        }
        // m_frames has already been raised by the step just decoded, so 1 means that the first
        // frame, number 0, is complete.
        if (scene.m_frames == 1)
        {
            EXPECT_EQ(scene.m_kindsAdded.size(), 9u) << "all nine kinds are in the first frame";
        }
        // The acknowledgement, and in frame 3 the messages a user's actions send.
        client.send(std::string(1, char(TQ_LUMO_STEP_ACK)));
        if (scene.m_frames == 3)
        {
            // Six messages go out in one write, so the server has to find where each ends from its
            // command byte and fields. The pick start, for example, takes 21 bytes: the command,
            // three floats and an 8-byte id.
            client.send(
                std::string(1, char(TQ_LUMO_MOUSE_PICK_START)) + f32(1.5f) + f32(2) + f32(-3) + le(7, 8) +
                std::string(1, char(TQ_LUMO_MOUSE_PICK_DRAG)) + f32(4) + f32(5) + f32(6) +
                std::string(1, char(TQ_LUMO_MOUSE_PICK_END)) + std::string(1, char(TQ_LUMO_CREATE_VIEWER)) +
                le(2, 4) + std::string(1, char(TQ_LUMO_DELETE_VIEWER)) + le(3, 4) +
                std::string(1, char(TQ_LUMO_INSPECT_REQUEST_DATA)) + le(11, 8) + le(12, 8) + le(3, 1));
            // A member update split over two sends still comes out as one line.
            const std::string update = std::string(1, char(TQ_LUMO_INSPECT_UPDATE_MEMBER)) + le(11, 8) +
                                       le(12, 8) + le(2, 2) + le(4, 2) + le(1, 2) + le(4, 4) +
                                       le(0xDDCCBBAA, 4);
            // Ten bytes hold the command, the 8-byte id and the first byte of the class, so the
            // cut falls inside a field.
            client.send(update.substr(0, 10));
            // The pause makes it likely that the two parts arrive in separate reads; sent back to
            // back they could be joined on the way.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            client.send(update.substr(10));
            // The number -3 goes as eight bytes in two's complement, FD followed by seven FF, and
            // must be printed as signed again. The text has a 16-bit length of 5 in front.
            client.send(std::string(1, char(TQ_LUMO_CLIENT_COMMAND_E1)) + le(tqUint64(-3), 8) + le(5, 2) +
                        "hello");
        }
    }
    // These tests expect three exit statuses: 0 after all frames, 2 when the run ended by timeout
    // or disconnection, and 1 for refused arguments.
    EXPECT_EQ(server.finish(20000), 0);

    EXPECT_EQ(scene.m_problem, "");
    EXPECT_EQ(scene.m_frames, numFrames);
    EXPECT_EQ(scene.m_version, 4510);
    EXPECT_EQ(scene.m_minimum, 4510);
    EXPECT_EQ(scene.m_platform, "Linux x86-64");
    EXPECT_EQ(scene.m_viewers, (std::vector<std::string>{"1 Shapes", "2 Immediate", "3 Cameras"}));
    EXPECT_EQ(scene.m_kindsAdded.size(), 9u);
    EXPECT_TRUE(scene.m_live.empty()) << "the last frame removes every object";
    ASSERT_EQ(scene.m_texts.size(), size_t(numFrames));
    // Each frame carries one text and numbering starts at 0, so the index in the list is the frame
    // number.
    EXPECT_EQ(scene.m_texts[5], "frame 5");
    // The capsule leaves halfway and comes back: ten additions and ten removals.
    EXPECT_EQ(scene.m_commands[TQ_LUMO_ADD_GEOMETRY], 10);
    // Nine kinds plus the capsule's return make ten additions, and each needs its own removal for
    // m_live to end empty.
    EXPECT_EQ(scene.m_commands[TQ_LUMO_REMOVE_GEOMETRY], 10);
    for (int command :
         {TQ_LUMO_UPDATE_TRANSFORM, TQ_LUMO_UPDATE_COLOR, TQ_LUMO_DISPLAY_POINT, TQ_LUMO_DISPLAY_TEXT,
          TQ_LUMO_DISPLAY_3D_TEXT, TQ_LUMO_DISPLAY_GEOMETRY, TQ_LUMO_DISPLAY_GEOMETRY_WITH_TRANSFORM})
    {
        EXPECT_EQ(scene.m_commands[command], numFrames) << "command " << command;
    }
    // One line and the three sides of the triangle make 4 a frame, 48 over the 12 frames.
    EXPECT_EQ(scene.m_commands[TQ_LUMO_DISPLAY_LINE], 4 * numFrames) << "a line and a triangle per frame";
    EXPECT_EQ(scene.m_commands[TQ_LUMO_UPDATE_CAMERA], 2);

    EXPECT_EQ(server.count("connected"), 1);
    EXPECT_EQ(server.count("ack"), numFrames);
    EXPECT_EQ(server.count("frame 11"), 1);
    // The expected lines show how fields are printed: the path entries 4 and 1 become "4.1", and
    // the value appears in the order of its bytes on the wire, so 0xDDCCBBAA sent low byte first
    // reads aabbccdd.
    for (const char* line : {"pick-start 1.5 2 -3 id=7", "pick-drag 4 5 6", "pick-end", "create-viewer 2",
                             "delete-viewer 3", "inspect-request id=11 class=12 flags=3",
                             "inspect-update id=11 class=12 path=4.1 size=4 value=aabbccdd",
                             "command-e1 -3 hello", "done 12 finished"})
    {
        EXPECT_EQ(server.count(line), 1) << line;
    }
}

// The options for load figures, each case's stream decoded whole by a client that acknowledges every
// frame: which commands come in which frames, and what is left in the scene at the end.
TEST_F(DisplayTestServerTest, LoadOptionsShapeTheStream)
{
    struct Case
    {
        std::vector<std::string> options;
        int frames;
        // Commands expected in a frame: {frame, command, count}; any command of the scripted scene
        // (texts, lines, cameras) fails the case.
        std::vector<std::array<int, 3>> expected;
        size_t liveAtEnd;
    };
    const int ADD = TQ_LUMO_ADD_GEOMETRY, MOVE = TQ_LUMO_UPDATE_TRANSFORM, COLOUR = TQ_LUMO_UPDATE_COLOR,
              REMOVE = TQ_LUMO_REMOVE_GEOMETRY;
    const Case cases[] = {
        // The boxes alone, moved every frame and removed in the last.
        {{"--objects", "3", "--objects-only"},
         4,
         {{0, ADD, 3}, {1, MOVE, 3}, {2, MOVE, 3}, {3, MOVE, 3}, {3, REMOVE, 3}},
         0},
        // Still boxes that stay.
        {{"--objects", "3", "--objects-only", "--still-objects", "--keep-scene"}, 4, {{0, ADD, 3}}, 3},
        // Three of four boxes recoloured a frame from frame 2, in turn, up to the last frame's removals.
        {{"--objects", "4", "--objects-only", "--still-objects", "--recolour-per-frame", "3",
          "--recolour-from", "2"},
         5,
         {{0, ADD, 4}, {2, COLOUR, 3}, {3, COLOUR, 3}, {4, REMOVE, 4}},
         0},
        // The bulk changes in their frames.
        {{"--bulk-objects", "5", "--objects-only"}, 31, {{10, ADD, 5}, {20, COLOUR, 5}, {30, REMOVE, 5}}, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> arguments = {"--port",     "0",  "--frames",   std::to_string(c.frames),
                                              "--interval", "0",  "--wait-ack", "--frame-times",
                                              "--seconds",  "30", "--linger",   "300"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ServerProcess server(arguments);
        ASSERT_TRUE(server.started());
        const int port = server.readPort();
        ASSERT_GT(port, 0);
        Client client(port);
        ASSERT_TRUE(client.connected());
        Scene scene;
        std::string packet;
        while (client.readPacket(packet))
        {
            if (decode(packet, scene) == TQ_LUMO_STEP)
            {
                client.send(std::string(1, char(TQ_LUMO_STEP_ACK)));
            }
        }
        EXPECT_EQ(server.finish(20000), 0) << c.options[0];
        EXPECT_EQ(scene.m_problem, "") << c.options[0];
        EXPECT_EQ(scene.m_frames, c.frames) << c.options[0];
        // Lists everything the stream may contain, not just a minimum, so a command that is
        // missing, extra or in the wrong frame makes the maps differ. For the still boxes that
        // stay, it holds four steps, three viewers and three additions.
        std::map<std::pair<int, int>, int> wanted;
        for (int f = 0; f < c.frames; f++)
        {
            wanted[{f, TQ_LUMO_STEP}] = 1;
        }
        wanted[{0, TQ_LUMO_VIEWER_REGISTERED}] = 3;
        for (const std::array<int, 3>& e : c.expected)
        {
            wanted[{e[0], e[1]}] = e[2];
        }
        std::map<std::pair<int, int>, int> seen = scene.m_perFrame;
        // The version packet comes before the scene and is not part of what the options shape, so
        // it is taken out before the comparison.
        seen.erase({0, TQ_LUMO_VERSION_INFO});
        EXPECT_EQ(seen, wanted) << c.options[0] << " " << c.options.back();
        EXPECT_EQ(scene.m_live.size(), c.liveAtEnd) << c.options[0];
        // Serves as both the count and the next frame number expected. Lines for frames 0, 1 and 3
        // would leave it at 2, so a gap or a wrong order fails the check below.
        int timed = 0;
        for (const std::string& line : server.m_lines)
        {
            double ms = -1.0;
            int frame = -1;
            if (std::sscanf(line.c_str(), "frame-ms %d %lf", &frame, &ms) == 2 && frame == timed && ms >= 0.0)
            {
                timed++;
            }
        }
        EXPECT_EQ(timed, c.frames) << "a frame-ms line for each frame, in order";
    }
}

TEST_F(DisplayTestServerTest, HandshakeTakesItsValuesFromTheCommandLine)
{
    // The version and minimum differ from the 4510 seen in the scene test, so a server ignoring
    // its options would fail. The large number of frames keeps the run from finishing before the
    // client disconnects.
    ServerProcess server({"--port", "0", "--version", "4511", "--minimum", "4600", "--platform", "PS3 64",
                          "--frames", "100000", "--seconds", "30"});
    ASSERT_TRUE(server.started());
    const int port = server.readPort();
    ASSERT_GT(port, 0);
    {
        Client client(port);
        ASSERT_TRUE(client.connected());
        Scene scene;
        std::string packet;
        ASSERT_TRUE(client.readPacket(packet));
        EXPECT_EQ(decode(packet, scene), TQ_LUMO_VERSION_INFO);
        EXPECT_EQ(scene.m_version, 4511);
        EXPECT_EQ(scene.m_minimum, 4600);
        EXPECT_EQ(scene.m_platform, "PS3 64");
        // A client that refuses the server disconnects; the server notices and ends.
        client.close();
    }
    EXPECT_EQ(server.finish(20000), 2);
    ASSERT_FALSE(server.m_lines.empty());
    EXPECT_EQ(server.m_lines.back().substr(0, 5), "done ");
    // Only the two ends of the line are compared, because the number of frames sent before the
    // server notices the disconnection varies.
    EXPECT_EQ(server.m_lines.back().substr(server.m_lines.back().size() - 6), "closed");
}

TEST_F(DisplayTestServerTest, EndsByItselfWithoutAClient)
{
    ServerProcess server({"--port", "0", "--seconds", "0.3"});
    ASSERT_TRUE(server.started());
    EXPECT_GT(server.readPort(), 0);
    EXPECT_EQ(server.finish(20000), 2);
    EXPECT_EQ(server.count("done 0 timeout"), 1);
}

TEST_F(DisplayTestServerTest, EndsByItselfWhenTheClientNeverAcknowledges)
{
    ServerProcess server({"--port", "0", "--wait-ack", "--seconds", "0.5"});
    ASSERT_TRUE(server.started());
    const int port = server.readPort();
    ASSERT_GT(port, 0);
    // The client has to stay connected until finish() returns; if it left earlier, the run could
    // end as closed instead of by timeout.
    Client client(port);
    ASSERT_TRUE(client.connected());
    EXPECT_EQ(server.finish(20000), 2);
    // The server sends frame 0 and then waits for an acknowledgement that never comes, so frame 1
    // is not started and the closing line counts one frame.
    EXPECT_EQ(server.count("frame 0"), 1);
    EXPECT_EQ(server.count("frame 1"), 0);
    EXPECT_EQ(server.count("done 1 timeout"), 1);
}

TEST_F(DisplayTestServerTest, AClientThatStopsReadingIsCutOffNeverSentAStreamOutOfStep)
{
    // Frames of megabytes to a client with a small receive buffer that reads nothing until the server
    // has given up (or for three seconds), then everything. The server may cut the stream inside a packet,
    // but never write on after a send it could not finish: the bytes must be whole packets up to the cut.
    ServerProcess server({"--port", "0", "--objects", "100000", "--frames", "20", "--interval", "0"});
    ASSERT_TRUE(server.started());
    const int port = server.readPort();
    ASSERT_GT(port, 0);
    Client client(port, 4096); // so that what the server sends cannot all wait in the buffers
    ASSERT_TRUE(client.connected());
    std::atomic<bool> gaveUp{false};
    // The output is followed on a second thread so that this one can watch the clock. Until the
    // join only that thread may use `server`, as readLine() appends to m_lines without a lock. No
    // assertion that returns early may stand between here and the join, since destroying a running
    // thread object ends the program.
    std::thread watcher(
        [&server, &gaveUp]
        {
            std::string line;
            while (server.readLine(line) && line.rfind("done ", 0) != 0)
            {
            }
            gaveUp = true;
        });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until && !gaveUp)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string stream;
    char buffer[65536];
    // Starts only after the wait, so the server has met a client that takes nothing. It collects
    // what was already under way until the stream ends or a read fails.
    for (int got = 0; (got = client.read(buffer, int(sizeof(buffer)))) > 0;)
    {
        stream.append(buffer, size_t(got));
    }
    watcher.join();
    const std::set<tqUint8> sent = {TQ_LUMO_STEP,
                                    TQ_LUMO_ADD_GEOMETRY,
                                    TQ_LUMO_UPDATE_TRANSFORM,
                                    TQ_LUMO_UPDATE_COLOR,
                                    TQ_LUMO_REMOVE_GEOMETRY,
                                    TQ_LUMO_DISPLAY_GEOMETRY_WITH_TRANSFORM,
                                    TQ_LUMO_DISPLAY_GEOMETRY,
                                    TQ_LUMO_DISPLAY_POINT,
                                    TQ_LUMO_DISPLAY_LINE,
                                    TQ_LUMO_DISPLAY_TEXT,
                                    TQ_LUMO_UPDATE_CAMERA,
                                    TQ_LUMO_DISPLAY_3D_TEXT,
                                    TQ_LUMO_VERSION_INFO,
                                    TQ_LUMO_VIEWER_REGISTERED,
                                    TQ_LUMO_HOLD_IMMEDIATE};
    size_t at = 0, packets = 0;
    // Four length bytes and the command byte are needed to judge a packet; a shorter tail is where
    // the stream was cut.
    while (at + 5 <= stream.size())
    {
        tqUint32 length = 0;
        std::memcpy(&length, stream.data() + at, 4);
        const tqUint8 command = tqUint8(stream[at + 4]);
        // If bytes were missing in the middle, the next header would be read from the wrong place
        // and would hardly show both a plausible length and a known command.
        ASSERT_TRUE(length > 0 && length < 0x100000 && sent.count(command) == 1)
            << "packet " << packets << " at byte " << at << ": length " << length << ", command "
            << int(command);
        // The length includes the command byte but not its own four bytes, so a length of 9 at
        // offset 0 puts the next packet at 13. For a packet cut short this goes past the end and
        // stops the loop.
        at += 4 + size_t(length);
        ++packets;
    }
    // Makes sure that enough of the stream arrived for the walk above to mean something.
    EXPECT_GT(packets, 1000u);
}

TEST_F(DisplayTestServerTest, RefusesBadArguments)
{
    // Covers a port above 65535, values out of range, an unknown option, an option without its
    // value and text in place of a number.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--port", "70000"}, std::vector<std::string>{"--frames", "0"},
          std::vector<std::string>{"--bogus"}, std::vector<std::string>{"--seconds"},
          std::vector<std::string>{"--bulk-objects", "1000001"},
          std::vector<std::string>{"--send-timeout", "0"},
          std::vector<std::string>{"--recolour-per-frame", "-1"},
          std::vector<std::string>{"--recolour-from", "x"}})
    {
        ServerProcess server(arguments);
        ASSERT_TRUE(server.started());
        EXPECT_EQ(server.finish(20000), 1) << arguments[0];
        // Refusal has to come before the server listens, so not even the line with the port may
        // appear.
        EXPECT_TRUE(server.m_lines.empty()) << arguments[0];
    }
}
} // namespace
