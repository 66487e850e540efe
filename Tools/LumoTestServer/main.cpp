// A small debug server for tests and for trying the viewer without a simulation. It listens on
// 127.0.0.1 only, sends the version handshake, plays a scripted scene to the first client frame by
// frame (or to several clients one after another, each from frame 0), prints every message a client
// sends as one line on standard output, and ends by itself after its frames or its seconds, whichever
// come first.
//
// Standard output carries only these lines:
//   listening <port>
//   client <n>           (with --clients or --demo: the n-th client, from 1)
//   connected
//   frame <n>            (frame n was sent whole)
//   frame-ms <n> <ms>    (with --frame-times and --wait-ack: frame n from its first byte to its
//                        acknowledgement)
//   <client message>     (see tqLumoClientMessageParser.h)
//   command <line>       (with --inspect-commands or --box-commands: a command of standard input
//                        done, or for the boxes taken for the next frame)
//   command-refused <line>
//   bad-length           (with --bad-length-after: the length that breaks the rule was sent)
//   closed               (the client went away)
//   done <frames sent> <reason>   reason: finished, closed, timeout, write-failed; one per client, or
//                                 "done 0 timeout" when the time ran out waiting for one
// Reports of the library go to standard error.

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Common/Base/Memory/Pool/tqPoolMemory.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Io/Socket/Bsd/tqBsdSocket.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"
#include "Common/Base/System/tqBaseSystem.h"
#include "Lumo/Display/Server/tqServerDebugDisplayHandler.h"
#include "Lumo/Display/tqDisplaySerializeOStream.h"
#include "Tools/LumoTestServer/tqLumoClientMessageParser.h"
#include "Tools/LumoTestServer/tqLumoTestServerOptions.h"
#include "Tools/LumoTestServer/tqLumoTestServerInspect.h"
#include "Tools/LumoTestServer/tqLumoTestServerLayout.h"
#include "Tools/LumoTestServer/tqLumoTestServerLoad.h"
#include "Tools/LumoTestServer/tqLumoTestServerScene.h"
#include "Tools/LumoTestServer/tqLumoTestServerSnapshot.h"
#include "Tools/LumoTestServer/tqLumoTestServerStats.h"

namespace
{
typedef std::chrono::steady_clock Clock;

enum
{
    POOL_FREE_LIST_LIMIT = 16,
    STACK_AREA_SIZE = 256 * 1024,
    POLL_SLICE_MS = 20
};

void writeReport(const char* text, void*)
{
    std::fputs(text, stderr);
}

void printLine(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int remainingMs(Clock::time_point until)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// The client socket's writer, except that a send that cannot finish closes the connection: writing on
// would put the next packet's bytes inside the one cut off, and the client would read the rest of the
// stream at the wrong places. A client busy with a big frame may read nothing for seconds, so a send
// goes on while the client reads and gives up only when the client goes away or the deadline passes:
// a client that stops reading never holds the server past its deadline.
class WholeOrClosedWriter : public tqStreamWriter
{
public:
    WholeOrClosedWriter(tqBsdSocket& client, Clock::time_point deadline)
        : m_client(client), m_deadline(deadline)
    {
    }
    tqBool isOk() const override { return m_client.isOk(); }
    int write(const void* buffer, int n) override
    {
        const char* bytes = static_cast<const char*>(buffer);
        int put = 0;
        while (put < n && m_client.isOk())
        {
            const int sent = m_client.getWriter().write(bytes + put, n - put);
            put += sent > 0 ? sent : 0;
            if (sent <= 0 && remainingMs(m_deadline) == 0)
            {
                break;
            }
        }
        if (put < n)
        {
            m_client.close();
        }
        return put;
    }
    void flush() override { m_client.getWriter().flush(); }

private:
    tqBsdSocket& m_client;
    Clock::time_point m_deadline;
};

class Session
{
public:
    // Requests for inspection data are answered through the handler when inspect is set; commands of
    // standard input are read and handed to command when that is set, which tells whether it took one.
    Session(tqBsdSocket& client, Clock::time_point deadline, tqServerDebugDisplayHandler& handler,
            tqLumoTestServerInspect* inspect, std::function<bool(const std::string&)> command)
        : m_client(client), m_deadline(deadline), m_handler(handler), m_inspect(inspect),
          m_command(std::move(command))
    {
    }

    // Reads and prints what the client sent within waitMs; returns false once it is gone. Counts the
    // acknowledgements seen.
    bool pump(int waitMs)
    {
        pollfd watched[2];
        watched[0] = {m_client.getHandle(), POLLIN, 0};
        watched[1] = {STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(watched, s_commandsOpen && m_command ? 2 : 1, waitMs);
        if (ready <= 0)
        {
            return m_client.isOk();
        }
        if (watched[1].revents != 0)
        {
            readCommands();
        }
        if (watched[0].revents == 0)
        {
            return m_client.isOk();
        }
        char buffer[4096];
        const int got = m_client.read(buffer, int(sizeof(buffer)));
        if (got <= 0)
        {
            return m_client.isOk();
        }
        m_parser.append(buffer, size_t(got));
        std::string line;
        while (m_parser.next(line))
        {
            if (line == "ack")
            {
                m_acks++;
            }
            printLine(line);
            unsigned long long id = 0;
            if (m_inspect != nullptr && m_parser.wasInspectRequest(id))
            {
                m_inspect->answer(m_handler, id);
                m_handler.getStream()->getStreamWriter()->flush();
            }
        }
        return m_client.isOk();
    }

    // Waits until ackCount acknowledgements came, the client left or the deadline passed.
    bool waitForAcks(long ackCount)
    {
        while (m_acks < ackCount)
        {
            if (remainingMs(m_deadline) == 0 || !pump(POLL_SLICE_MS))
            {
                return false;
            }
        }
        return true;
    }

    // Goes on reading for ms milliseconds (bounded by the deadline); false once the client is gone.
    bool pumpFor(int ms)
    {
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
        do
        {
            const int slice =
                std::min(std::min(remainingMs(until), remainingMs(m_deadline)), int(POLL_SLICE_MS));
            if (!pump(slice))
            {
                return false;
            }
        } while (remainingMs(until) > 0 && remainingMs(m_deadline) > 0);
        return true;
    }

private:
    void readCommands()
    {
        char buffer[1024];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (got <= 0)
        {
            s_commandsOpen = false; // the end of the input, or none to read
            return;
        }
        s_commandText.append(buffer, size_t(got));
        for (size_t end = s_commandText.find('\n'); end != std::string::npos; end = s_commandText.find('\n'))
        {
            const std::string line = s_commandText.substr(0, end);
            s_commandText.erase(0, end + 1);
            const bool done = m_command(line);
            m_handler.getStream()->getStreamWriter()->flush();
            printLine((done ? "command " : "command-refused ") + line);
        }
    }

    // Standard input outlives each client's session.
    static bool s_commandsOpen;
    static std::string s_commandText;

    tqBsdSocket& m_client;
    Clock::time_point m_deadline;
    tqServerDebugDisplayHandler& m_handler;
    tqLumoTestServerInspect* m_inspect;
    std::function<bool(const std::string&)> m_command;
    tqLumoClientMessageParser m_parser;
    long m_acks = 0;
};

bool Session::s_commandsOpen = true;
std::string Session::s_commandText;

// The outcome of serving one client.
struct Run
{
    int m_framesSent = 0;
    std::string m_reason = "finished";
};

// What the options add to the scene, fresh for each client.
class Extras
{
public:
    explicit Extras(const tqLumoTestServerOptions& options)
        : m_options(options), m_rules(tqLumoTestServerLayoutOf(options.m_platform.c_str()))
    {
        if (options.m_stats)
        {
            m_stats.reset(new tqLumoTestServerStats(m_rules));
        }
        if (options.m_inspect)
        {
            m_inspect.reset(new tqLumoTestServerInspect(m_rules));
        }
    }

    // What comes of the options in frame f, before its step.
    void sendFrame(tqServerDebugDisplayHandler& handler, int f)
    {
        if (m_inspect && f == 0)
        {
            m_inspect->announce(handler);
        }
        if (m_stats)
        {
            m_stats->sendFrame(handler);
        }
        if (f == m_options.m_snapshotFrame)
        {
            tqLumoTestServerSendSnapshot(handler, m_rules);
        }
    }

    tqLumoTestServerInspect* inspect() { return m_inspect.get(); }

private:
    const tqLumoTestServerOptions& m_options;
    tqStructureLayout::LayoutRules m_rules;
    std::unique_ptr<tqLumoTestServerStats> m_stats;
    std::unique_ptr<tqLumoTestServerInspect> m_inspect;
};

void setUpScene(tqLumoTestServerScene& scene, const tqLumoTestServerOptions& options)
{
    scene.addBoxes(options.m_objects);
    scene.addTextLines(options.m_textLines);
    scene.setObjectsOnly(options.m_objectsOnly);
    scene.setStillBoxes(options.m_stillObjects || options.m_boxCommands);
    scene.setKeepScene(options.m_keepScene);
}

// A frame's time from its first byte to its acknowledgement.
void printFrameTime(int frame, Clock::time_point frameStart)
{
    char line[64];
    std::snprintf(line, sizeof(line), "frame-ms %d %.3f", frame,
                  std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
    printLine(line);
}

// A length field that no packet may have (one more than the largest) where the next packet would begin,
// then the client's messages until it closes the connection, as it must, or the deadline passes. The
// reason the run ends with.
std::string sendBadLength(const tqBsdSocket& client, tqDisplaySerializeOStream& stream, Session& session,
                          Clock::time_point deadline)
{
    const tqUint8 bytes[] = {0x01, 0x00, 0x00, 0x08, 'b', 'a', 'd', '!'};
    stream.getStreamWriter()->write(bytes, int(sizeof(bytes)));
    stream.getStreamWriter()->flush();
    printLine("bad-length");
    while (remainingMs(deadline) > 0 && session.pumpFor(POLL_SLICE_MS))
    {
    }
    return client.isOk() ? "timeout" : "closed";
}

Run playScene(tqBsdSocket& client, const tqLumoTestServerOptions& options, Clock::time_point deadline)
{
    Run run;
    WholeOrClosedWriter* writer = new WholeOrClosedWriter(client, deadline);
    tqDisplaySerializeOStream* stream = new tqDisplaySerializeOStream(writer, true);
    writer->removeReference(); // the stream's buffer holds it
    tqServerDebugDisplayHandler* handler = new tqServerDebugDisplayHandler(stream);
    tqLumoTestServerScene scene;
    setUpScene(scene, options);
    tqLumoTestServerLoad load(options);
    Extras extras(options);
    std::function<bool(const std::string&)> command;
    if (options.m_boxCommands || options.m_inspectCommands)
    {
        command = [&](const std::string& line)
        {
            return (options.m_boxCommands && scene.boxCommand(line)) ||
                   (options.m_inspectCommands && extras.inspect()->command(*handler, line));
        };
    }
    Session session(client, deadline, *handler, extras.inspect(), command);

    tqLumoTestServerScene::sendVersion(*handler, tqUint32(options.m_version),
                                       tqUint32(options.m_minimumCompatible), options.m_platform.c_str());
    stream->getStreamWriter()->flush();

    for (int f = 0; f < options.m_frames; f++)
    {
        if (remainingMs(deadline) == 0)
        {
            run.m_reason = "timeout";
            break;
        }
        if (f == options.m_badLengthAfter)
        {
            run.m_reason = sendBadLength(client, *stream, session, deadline);
            break;
        }
        const Clock::time_point frameStart = Clock::now();
        scene.sendFrame(*handler, f, options.m_frames);
        load.sendFrame(*handler, f, scene.getNumBoxes());
        extras.sendFrame(*handler, f);
        tqLumoTestServerScene::sendStep(*handler, options.m_frameTime);
        stream->getStreamWriter()->flush();
        if (handler->getStreamStatus() != TQ_SUCCESS)
        {
            run.m_reason = client.isOk() ? "write-failed" : "closed";
            break;
        }
        run.m_framesSent++;
        printLine("frame " + std::to_string(f));
        if (options.m_waitForAck && !session.waitForAcks(run.m_framesSent))
        {
            run.m_reason = client.isOk() ? "timeout" : "closed";
            break;
        }
        if (options.m_waitForAck && options.m_frameTimes)
        {
            printFrameTime(f, frameStart);
        }
        if (!session.pumpFor(options.m_intervalMs))
        {
            run.m_reason = "closed";
            break;
        }
    }
    if (run.m_reason == "finished")
    {
        // A client that leaves after the last frame has seen the whole scene: still finished.
        session.pumpFor(options.m_lingerMs);
    }
    if (!client.isOk())
    {
        printLine("closed");
    }
    handler->removeReference();
    // Whatever is still buffered goes to the client before the socket closes.
    stream->removeReference();
    return run;
}

// The next client, or null when the deadline passed first. A client that stops reading must not hold
// the server past its deadline: its sends give up after sendTimeoutMs.
tqBsdSocket* waitForClient(tqBsdSocket& listener, Clock::time_point deadline, int sendTimeoutMs)
{
    tqSocket* accepted = nullptr;
    while (accepted == nullptr && remainingMs(deadline) > 0)
    {
        accepted = listener.pollForNewClient();
        if (accepted == nullptr)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (accepted == nullptr)
    {
        return nullptr;
    }
    tqBsdSocket* client = static_cast<tqBsdSocket*>(accepted);
    const timeval sendTimeout = {sendTimeoutMs / 1000, (sendTimeoutMs % 1000) * 1000};
    ::setsockopt(client->getHandle(), SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof(sendTimeout));
    return client;
}

int serve(const tqLumoTestServerOptions& options)
{
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(long(options.m_seconds * 1000.0));

    tqBsdSocket* listener = new tqBsdSocket();
    if (listener->listenOn("127.0.0.1", options.m_port) != TQ_SUCCESS)
    {
        std::fprintf(stderr, "lumo-test-server: cannot listen on 127.0.0.1 port %d\n", options.m_port);
        listener->removeReference();
        return 1;
    }
    printLine("listening " + std::to_string(listener->getLocalPort()));

    bool allFinished = true;
    for (int n = 1; options.m_clients == 0 || n <= options.m_clients; n++)
    {
        tqBsdSocket* client = waitForClient(*listener, deadline, options.m_sendTimeoutMs);
        if (client == nullptr)
        {
            printLine("done 0 timeout");
            allFinished = false;
            break;
        }
        if (n == options.m_clients)
        {
            // The last client of the run: no one else gets in.
            listener->removeReference();
            listener = nullptr;
        }
        if (options.m_markClients)
        {
            printLine("client " + std::to_string(n));
        }
        printLine("connected");
        const Run run = playScene(*client, options, deadline);
        client->removeReference();
        printLine("done " + std::to_string(run.m_framesSent) + " " + run.m_reason);
        allFinished = allFinished && run.m_reason == "finished";
        if (remainingMs(deadline) == 0)
        {
            break;
        }
    }
    if (listener != nullptr)
    {
        listener->removeReference();
    }
    // With any number of clients, clients come and go and the time running out is the end of the run.
    return allFinished || options.m_clients == 0 ? 0 : 2;
}
} // namespace

int main(int argc, char** argv)
{
    tqLumoTestServerOptions options;
    std::string error;
    if (!options.parse(argc, argv, error))
    {
        std::fprintf(stderr, "lumo-test-server: %s\n%s", error.c_str(), tqLumoTestServerOptions::usage());
        return 1;
    }
    if (options.m_help)
    {
        std::fputs(tqLumoTestServerOptions::usage(), stdout);
        return 0;
    }

    tqPoolMemory* pool = new tqPoolMemory(POOL_FREE_LIST_LIMIT);
    tqThreadMemory* threadMemory = new tqThreadMemory(pool);
    if (tqBaseSystem::init(pool, threadMemory, &writeReport, nullptr) != TQ_SUCCESS)
    {
        std::fprintf(stderr, "lumo-test-server: the base system did not start\n");
        return 1;
    }
    threadMemory->removeReference();
    pool->removeReference();
    void* stackArea = tqThreadMemory::getInstance().allocate(STACK_AREA_SIZE, TQ_MEMORY_CLASS_BASE);
    tqThreadMemory::getInstance().setStackArea(stackArea, STACK_AREA_SIZE);

    const int result = serve(options);

    tqThreadMemory::getInstance().setStackArea(nullptr, 0);
    tqThreadMemory::getInstance().deallocate(stackArea);
    tqBaseSystem::quit();
    return result;
}
