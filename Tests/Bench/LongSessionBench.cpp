// Figures of long sessions of the desktop program, run as a person runs it (under $DISPLAY, or an Xvfb
// of its own) against the test debug server:
// - ConsolePastItsLimit: the server sends 40 lines of console text with every frame and waits for each
//   acknowledgement, so the program sets the pace. Frames drawn a second over the first seconds (the
//   anchor: the same program with a console far from full) and again once 2.5 MB of text have gone
//   through its console of 1 MB, which has then trimmed itself several times.
// - DemoSession: the demonstration (--demo, one frame each 16 ms whatever the program does) for
//   LUMO_DEMO_MINUTES minutes (2 by default; the long-session check runs 30): frames drawn a second in
//   the first and in the last minute, and how many frames the program is behind the server at the end.
// - ConsoleLongLog: 100 lines of console text with every frame for LUMO_CONSOLE_MINUTES minutes (10 by
//   default) at the program's pace, on the bench's own Xvfb with the draw counter: frames presented a
//   second in the first and the last minute, against a minute of the same scene without the text
//   (the anchor), and the program's resident memory after the first minute and at the end.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

#include "App/Support/tqGuiSession.h"
#include "Bench/Support/tqProgramBench.h"
#include "Lumo/Support/tqLumoServerProgram.h"

namespace
{
long field(const tqGuiDump& dump, const std::string& key, size_t index)
{
    const tqDumpLine* line = dump.find(key);
    return line != nullptr && line->size() > index ? std::atol((*line)[index].c_str()) : -1;
}

// Frames the program has drawn and frames it has taken from the server.
struct Progress
{
    long drawn = -1;
    long received = -1;
    std::chrono::steady_clock::time_point at;
};

Progress progress(tqGuiSession& session)
{
    const tqGuiDump dump = session.dump(60000);
    return {field(dump, "view", 3), field(dump, "frames", 1), std::chrono::steady_clock::now()};
}

double drawnPerSecond(const Progress& from, const Progress& to)
{
    return double(to.drawn - from.drawn) / std::chrono::duration<double>(to.at - from.at).count();
}

// Reads what the server prints until the deadline (it would stop at a full pipe otherwise); the last
// frame number it says it sent.
long drainUntil(tqLumoServerProgram& server, std::chrono::steady_clock::time_point deadline, long last = -1)
{
    std::string line;
    for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now())
    {
        const int left =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
        if (!server.readLine(line, left))
        {
            continue;
        }
        if (line.rfind("frame ", 0) == 0)
        {
            last = std::atol(line.c_str() + 6);
        }
    }
    return last;
}

std::chrono::steady_clock::time_point in(std::chrono::seconds seconds)
{
    return std::chrono::steady_clock::now() + seconds;
}

class Run
{
public:
    explicit Run(const std::string& name)
        : m_folder((std::filesystem::temp_directory_path() /
                    ("lumo-bench-" + name + "-" + std::to_string(::getpid())))
                       .string())
    {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    ~Run()
    {
        m_session.reset();
        std::filesystem::remove_all(m_folder);
    }

    // Starts the program against the server, which must have printed its port.
    bool start(tqLumoServerProgram& server)
    {
        const int port = server.readPort();
        if (port <= 0)
        {
            return false;
        }
        m_session = std::make_unique<tqGuiSession>(m_folder + "/run");
        tqWriteFile(m_session->hivePath(), tqServerSettings(port));
        if (!m_session->start({}))
        {
            return false;
        }
        const tqGuiDump dump =
            m_session->waitDump([](const tqGuiDump& d) { return field(d, "frames", 1) > 0; }, 60000);
        return field(dump, "frames", 1) > 0;
    }
    tqGuiSession& session() { return *m_session; }

private:
    std::string m_folder;
    std::unique_ptr<tqGuiSession> m_session;
};

void BM_ConsolePastItsLimit(benchmark::State& state)
{
    const long linesPerFrame = 40, bytesPerFrame = 41 * 103; // lines end "\r\r\n" in the console
    for (auto _ : state)
    {
        tqLumoServerProgram server(LUMO_TEST_SERVER,
                                   {"--port", "0", "--seconds", "600", "--frames", "1000000", "--interval",
                                    "0", "--wait-ack", "--text-lines", std::to_string(linesPerFrame)});
        Run run("console");
        if (!server.started() || !run.start(server))
        {
            state.SkipWithError("the server or the program did not start");
            return;
        }
        const Progress first = progress(run.session());
        drainUntil(server, in(std::chrono::seconds(5)));
        const Progress early = progress(run.session());
        // Wait until 2.5 MB of text went through the console, however long that takes.
        Progress full = early;
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(8);
        while (full.received * bytesPerFrame < 2621440 && std::chrono::steady_clock::now() < end)
        {
            drainUntil(server, in(std::chrono::seconds(2)));
            full = progress(run.session());
        }
        drainUntil(server, in(std::chrono::seconds(5)));
        const Progress late = progress(run.session());
        state.counters["fps_empty"] = drawnPerSecond(first, early);
        state.counters["fps_full"] = drawnPerSecond(full, late);
        state.counters["full_over_empty"] = drawnPerSecond(full, late) / drawnPerSecond(first, early);
        state.counters["MB_through"] = double(late.received * bytesPerFrame) / 1048576.0;
        run.session().quit(60000);
    }
}

void BM_DemoSession(benchmark::State& state)
{
    const char* minutesText = std::getenv("LUMO_DEMO_MINUTES");
    const int minutes = minutesText != nullptr && std::atoi(minutesText) >= 2 ? std::atoi(minutesText) : 2;
    for (auto _ : state)
    {
        tqLumoServerProgram server(
            LUMO_TEST_SERVER, {"--port", "0", "--demo", "--seconds", std::to_string(minutes * 60 + 120)});
        Run run("demo");
        if (!server.started() || !run.start(server))
        {
            state.SkipWithError("the server or the program did not start");
            return;
        }
        const auto begin = std::chrono::steady_clock::now();
        const Progress start = progress(run.session());
        long sent = drainUntil(server, begin + std::chrono::minutes(1));
        const Progress firstMinute = progress(run.session());
        sent = drainUntil(server, begin + std::chrono::minutes(minutes - 1), sent);
        const Progress lastMinuteStart = progress(run.session());
        sent = drainUntil(server, begin + std::chrono::minutes(minutes), sent);
        const Progress end = progress(run.session());
        state.counters["fps_first_minute"] = drawnPerSecond(start, firstMinute);
        state.counters["fps_last_minute"] = drawnPerSecond(lastMinuteStart, end);
        state.counters["last_over_first"] =
            drawnPerSecond(lastMinuteStart, end) / drawnPerSecond(start, firstMinute);
        state.counters["frames_behind"] = double(sent + 1 - end.received);
        state.counters["minutes"] = minutes;
        run.session().quit(60000);
    }
}

// Frames presented a second over the next seconds, the server's output read meanwhile.
double presentedPerSecond(tqProgramBench::Program& program, std::chrono::seconds seconds)
{
    const tqGlDrawCountsFile::Frame first = program.frame();
    std::this_thread::sleep_for(seconds);
    return tqProgramBench::framesPerSecond(first, program.frame());
}

void BM_ConsoleLongLog(benchmark::State& state)
{
    using namespace tqProgramBench;
    const char* minutesText = std::getenv("LUMO_CONSOLE_MINUTES");
    const int minutes = minutesText != nullptr && std::atoi(minutesText) >= 2 ? std::atoi(minutesText) : 10;
    const long linesPerFrame = 100;
    for (auto _ : state)
    {
        double without = 0.0;
        {
            Server server(boxServer(0, {"--seconds", "600"}));
            Program::Options options;
            options.port = server.port();
            Program program("plain-console", options);
            if (!program.started() || !server.waitFrame(50, 120.0))
            {
                state.SkipWithError("the server or the program did not start");
                return;
            }
            without = presentedPerSecond(program, std::chrono::seconds(60));
            program.quit();
        }
        Server server(boxServer(0, {"--text-lines", std::to_string(linesPerFrame), "--seconds",
                                    std::to_string(minutes * 60 + 600)}));
        Program::Options options;
        options.port = server.port();
        Program program("long-console", options);
        if (!program.started() || !server.waitFrame(50, 120.0))
        {
            state.SkipWithError("the server or the program did not start");
            return;
        }
        const double first = presentedPerSecond(program, std::chrono::seconds(60));
        const long residentStart = residentKbOf(program.pid());
        std::this_thread::sleep_for(std::chrono::minutes(minutes - 2));
        const double last = presentedPerSecond(program, std::chrono::seconds(60));
        const long residentEnd = residentKbOf(program.pid());
        state.counters["fps_without"] = without;
        state.counters["fps_first_minute"] = first;
        state.counters["fps_last_minute"] = last;
        state.counters["last_over_without"] = without > 0.0 ? last / without : 0.0;
        state.counters["rss_start_MB"] = double(residentStart) / 1024.0;
        state.counters["rss_end_MB"] = double(residentEnd) / 1024.0;
        state.counters["text_MB"] = double(server.lastFrame()) * double(linesPerFrame) * 103.0 / 1048576.0;
        state.counters["minutes"] = minutes;
        program.quit();
    }
}
} // namespace

BENCHMARK(BM_ConsolePastItsLimit)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_DemoSession)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ConsoleLongLog)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
