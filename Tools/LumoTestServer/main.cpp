// A small debug server for tests and for trying the viewer without a simulation. It listens on
// 127.0.0.1 only, sends the version handshake, plays a scripted scene to the first client frame by
// frame, prints every message the client sends as one line on standard output, and ends by itself
// after its frames or its seconds, whichever come first.
//
// Standard output carries only these lines:
//   listening <port>
//   connected
//   frame <n>            (frame n was sent whole)
//   <client message>     (see tqLumoClientMessageParser.h)
//   closed               (the client went away)
//   done <frames sent> <reason>   reason: finished, closed, timeout, write-failed
// Reports of the library go to standard error.

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "Common/Base/Memory/Pool/tqPoolMemory.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Io/Socket/Bsd/tqBsdSocket.h"
#include "Common/Base/System/tqBaseSystem.h"
#include "Lumo/Display/Server/tqServerDebugDisplayHandler.h"
#include "Lumo/Display/tqDisplaySerializeOStream.h"
#include "Tools/LumoTestServer/tqLumoClientMessageParser.h"
#include "Tools/LumoTestServer/tqLumoTestServerOptions.h"
#include "Tools/LumoTestServer/tqLumoTestServerScene.h"

namespace
{
typedef std::chrono::steady_clock Clock;

enum
{
    POOL_FREE_LIST_LIMIT = 16,
    STACK_AREA_SIZE = 256 * 1024,
    // A client that stops reading must not hold the server past its deadline: sends give up after this.
    SEND_TIMEOUT_MS = 1000,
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

class Session
{
public:
    Session(tqBsdSocket& client, Clock::time_point deadline) : m_client(client), m_deadline(deadline) {}

    // Reads and prints what the client sent within waitMs; returns false once it is gone. Counts the
    // acknowledgements seen.
    bool pump(int waitMs)
    {
        pollfd watched;
        watched.fd = m_client.getHandle();
        watched.events = POLLIN;
        watched.revents = 0;
        const int ready = ::poll(&watched, 1, waitMs);
        if (ready <= 0)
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
    tqBsdSocket& m_client;
    Clock::time_point m_deadline;
    tqLumoClientMessageParser m_parser;
    long m_acks = 0;
};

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

    tqSocket* accepted = nullptr;
    while (accepted == nullptr && remainingMs(deadline) > 0)
    {
        accepted = listener->pollForNewClient();
        if (accepted == nullptr)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // One client per run: no one else gets in.
    listener->removeReference();
    if (accepted == nullptr)
    {
        printLine("done 0 timeout");
        return 2;
    }
    tqBsdSocket* client = static_cast<tqBsdSocket*>(accepted);
    const timeval sendTimeout = {SEND_TIMEOUT_MS / 1000, (SEND_TIMEOUT_MS % 1000) * 1000};
    ::setsockopt(client->getHandle(), SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof(sendTimeout));
    printLine("connected");

    int framesSent = 0;
    std::string reason = "finished";
    {
        Session session(*client, deadline);
        tqDisplaySerializeOStream* stream = new tqDisplaySerializeOStream(&client->getWriter(), true);
        tqServerDebugDisplayHandler* handler = new tqServerDebugDisplayHandler(stream);
        tqLumoTestServerScene scene;

        tqLumoTestServerScene::sendVersion(*handler, tqUint32(options.m_version),
                                           tqUint32(options.m_minimumCompatible), options.m_platform.c_str());
        stream->getStreamWriter()->flush();

        for (int f = 0; f < options.m_frames; f++)
        {
            if (remainingMs(deadline) == 0)
            {
                reason = "timeout";
                break;
            }
            scene.sendFrame(*handler, f, options.m_frames, options.m_frameTime);
            stream->getStreamWriter()->flush();
            if (handler->getStreamStatus() != TQ_SUCCESS)
            {
                reason = client->isOk() ? "write-failed" : "closed";
                break;
            }
            framesSent++;
            printLine("frame " + std::to_string(f));
            if (options.m_waitForAck && !session.waitForAcks(framesSent))
            {
                reason = client->isOk() ? "timeout" : "closed";
                break;
            }
            if (!session.pumpFor(options.m_intervalMs))
            {
                reason = "closed";
                break;
            }
        }
        if (reason == "finished")
        {
            // A client that leaves after the last frame has seen the whole scene: still finished.
            session.pumpFor(options.m_lingerMs);
        }
        if (!client->isOk())
        {
            printLine("closed");
        }
        handler->removeReference();
        // Whatever is still buffered goes to the client before the socket closes.
        stream->removeReference();
    }
    client->removeReference();
    printLine("done " + std::to_string(framesSent) + " " + reason);
    return reason == "finished" ? 0 : 2;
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
