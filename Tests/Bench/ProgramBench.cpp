// The desktop program's figures, each measured from outside the running program on an Xvfb of its own
// (llvmpipe), with its anchor run in the same iteration, so that the ratio holds on a busy machine:
//
//   BM_ViewFrames/N    the 3-D view at 1280 x 720 drawing the N moving boxes of the test server's
//                      --objects N, against a plain fixed-function OpenGL program drawing the same
//                      boxes with the view's camera in a window of the same size (one glDrawElements
//                      per box, and all boxes in one call). Counters: frames per second of each, and
//                      the program's over each plain one.
//   BM_LoadScene/N     from the connection to the view holding the N shapes, against a plain socket
//                      client reading the same scene from the same server up to its first frame's end.
//   BM_MovieOpen       File > Open of a recording of the demonstration to the movie being ready,
//                      against the client library's own indexing of the same file in this process.
//   BM_MovieMemory     resident memory the program gains while a recording of 1,000 moving shapes is
//                      open, against the file's size.
//   BM_MemoryPerShape  resident memory per shape with 100,000 shapes shown, against the plain program
//                      holding as many boxes.
//   BM_DemoUnderLoad   the demonstration with every processor busy: frames drawn per second and frames
//                      behind the server, against the server's own pace.
//   BM_StartUp         exec to the first drawn frame, against a toolkit frame with an OpenGL canvas.
//
// Run with --benchmark_repetitions=3 for the minimum and the median of three.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "App/Support/tqGuiSession.h"
#include "Lumo/Client/tqLumoClient.h"
#include "Lumo/Support/tqLumoServerProgram.h"

extern char** environ;

namespace
{
typedef std::chrono::steady_clock Clock;

// File > Open Movie.
const int OPEN_COMMAND = 32773;

const int VIEW_WIDTH = 1280;
const int VIEW_HEIGHT = 720;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Everything a run makes, recordings included, removed when it ends.
std::string benchFolder()
{
    static const std::string* folder = []
    {
        const char* temp = std::getenv("TMPDIR");
        const std::string* name =
            new std::string(std::string(temp != nullptr && temp[0] != 0 ? temp : "/tmp") +
                            "/lumo-program-bench-" + std::to_string(long(::getpid())));
        std::atexit([] { std::filesystem::remove_all(benchFolder()); });
        return name;
    }();
    return *folder;
}

// One X server for the whole run, larger than the frame the view needs.
const std::string& display()
{
    // Stopped with the process's other statics.
    static tqXvfb server({"-screen", "0", "1920x1200x24"});
    return server.display();
}

const std::vector<std::string>& softwareGl()
{
    static const std::vector<std::string> environment = {"LIBGL_ALWAYS_SOFTWARE=1",
                                                         "GALLIUM_DRIVER=llvmpipe"};
    return environment;
}

long residentKbOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
    {
        if (line.rfind("VmRSS:", 0) == 0)
        {
            return std::atol(line.c_str() + 6);
        }
    }
    return 0;
}

// User and system processor seconds of a running process.
double cpuSecondsOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
    {
        return 0.0;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0.0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
    {
        if (i == 14 || i == 15)
        {
            ticks += std::atof(field.c_str());
        }
    }
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

int fieldOf(const tqGuiDump& dump, const std::string& key, size_t index)
{
    const tqDumpLine* line = dump.find(key);
    return line != nullptr && line->size() > index ? std::atoi((*line)[index].c_str()) : -1;
}

// The frame placement that gives the view the wanted client size, found once by asking the program.
std::string framePlacement()
{
    static std::string placement;
    if (!placement.empty())
    {
        return placement;
    }
    int width = 1600;
    int height = 1000;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        tqGuiSession session(benchFolder() + "/placement");
        tqWriteFile(session.hivePath(), "LUMOREGISTRY 1\n[Software\\Tarqo\\TarqoLumoscope\\Settings]\n"
                                        "\"Window Position\"=\"0 0 " +
                                            std::to_string(width) + " " + std::to_string(height) + " 1\"\n");
        tqGuiSession::Options options;
        options.display = display();
        options.environment = softwareGl();
        session.start(options);
        session.send("wait-frame");
        const tqGuiDump dump = session.dump(60000);
        session.quit();
        const int viewWidth = fieldOf(dump, "viewrect", 3);
        const int viewHeight = fieldOf(dump, "viewrect", 4);
        if (viewWidth <= 0 || viewHeight <= 0)
        {
            break;
        }
        if (viewWidth == VIEW_WIDTH && viewHeight == VIEW_HEIGHT)
        {
            break;
        }
        width += VIEW_WIDTH - viewWidth;
        height += VIEW_HEIGHT - viewHeight;
    }
    placement = "0 0 " + std::to_string(width) + " " + std::to_string(height) + " 1";
    return placement;
}

// A port this process holds bound but not listening: a connection to it is refused at once.
int refusingPort()
{
    static int port = []
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        {
            return -1;
        }
        return int(ntohs(address.sin_port));
    }();
    return port;
}

std::string programSettings(int port)
{
    std::string settings = port > 0 ? tqServerSettings(port) : tqServerSettings(refusingPort(), false);
    settings +=
        "[Software\\Tarqo\\TarqoLumoscope\\Settings]\n\"Window Position\"=\"" + framePlacement() + "\"\n";
    return settings;
}

// The program started on the bench display with its frame placed for a view of 1280 x 720, connecting
// to the server at port (with port 0, to a port that refuses, once).
std::unique_ptr<tqGuiSession> startProgram(const std::string& name, int port,
                                           const std::vector<std::string>& arguments = {})
{
    std::unique_ptr<tqGuiSession> session = std::make_unique<tqGuiSession>(benchFolder() + "/" + name);
    tqWriteFile(session->hivePath(), programSettings(port));
    tqGuiSession::Options options;
    options.display = display();
    options.environment = softwareGl();
    options.arguments = arguments;
    if (!session->start(options))
    {
        return nullptr;
    }
    return session;
}

// Runs a program to its end with its standard output in a string; the exit status. The output goes
// through a file: a pipe would stay open as long as any helper the toolkit starts lives on.
int runCapturing(const std::vector<std::string>& words, const std::vector<std::string>& extraEnvironment,
                 std::string& output, double* cpuSeconds = nullptr)
{
    std::filesystem::create_directories(benchFolder());
    const std::string outputFile = benchFolder() + "/output";
    std::vector<std::string> owned = words;
    std::vector<char*> argv;
    for (std::string& w : owned)
    {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
    {
        if (std::strncmp(*e, "DISPLAY=", 8) != 0)
        {
            environment.push_back(*e);
        }
    }
    environment.push_back("DISPLAY=" + display());
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> envp;
    for (std::string& e : environment)
    {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, owned[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        return -1;
    }
    int status = 0;
    struct rusage usage = {};
    if (wait4(child, &status, 0, &usage) != child)
    {
        return -1;
    }
    output = tqReadFile(outputFile);
    if (cpuSeconds != nullptr)
    {
        *cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The view's camera as the program's dump gives it: 16 view then 16 projection numbers.
std::vector<std::string> cameraOf(const tqGuiDump& dump)
{
    const tqDumpLine* line = dump.find("viewcamera");
    if (line == nullptr || line->size() != 34)
    {
        return {};
    }
    return std::vector<std::string>(line->begin() + 2, line->end());
}

struct PlainRun
{
    double m_fps = 0.0;
    long m_rssKb = 0;
};

PlainRun runPlain(int count, const char* mode, double seconds, const std::vector<std::string>& camera)
{
    std::vector<std::string> words = {
        LUMO_PLAIN_BOXES,        std::to_string(count),      mode,
        std::to_string(seconds), std::to_string(VIEW_WIDTH), std::to_string(VIEW_HEIGHT)};
    words.insert(words.end(), camera.begin(), camera.end());
    std::string output;
    PlainRun run;
    if (runCapturing(words, softwareGl(), output) != 0)
    {
        return run;
    }
    int frames = 0;
    double elapsed = 0.0;
    if (std::sscanf(output.c_str(), "frames %d seconds %lf rss_kb %ld", &frames, &elapsed, &run.m_rssKb) ==
            3 &&
        elapsed > 0.0)
    {
        run.m_fps = double(frames) / elapsed;
    }
    return run;
}

// The test server playing N moving boxes to one client, each frame once the client has acknowledged
// the one before (the program's pace).
std::unique_ptr<tqLumoServerProgram> startServer(int objects, int frames, int seconds)
{
    std::unique_ptr<tqLumoServerProgram> server = std::make_unique<tqLumoServerProgram>(
        LUMO_TEST_SERVER,
        std::vector<std::string>{"--port", "0", "--objects", std::to_string(objects), "--frames",
                                 std::to_string(frames), "--interval", "0", "--wait-ack", "--seconds",
                                 std::to_string(seconds), "--linger", "0"});
    return server;
}

// Dumps until ok holds, discarding the server's output meanwhile; the last dump.
tqGuiDump waitFor(tqGuiSession& session, tqLumoServerProgram* server, double timeoutSeconds,
                  const std::function<bool(const tqGuiDump&)>& ok, int pauseMs = 20)
{
    const Clock::time_point start = Clock::now();
    tqGuiDump dump;
    do
    {
        if (server != nullptr)
        {
            server->discardOutput();
        }
        dump = session.dump(int(timeoutSeconds * 1000));
        if (ok(dump))
        {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    } while (secondsSince(start) < timeoutSeconds);
    return dump;
}

bool holds(const tqGuiDump& dump, int objects)
{
    return fieldOf(dump, "viewworld", 1) >= objects && fieldOf(dump, "view", 3) > 0;
}

void BM_ViewFrames(benchmark::State& state)
{
    const int count = int(state.range(0));
    const double seconds = count >= 100000 ? 12.0 : 4.0;
    double program = 0.0;
    double each = 0.0;
    double batched = 0.0;
    for (auto _ : state)
    {
        std::unique_ptr<tqLumoServerProgram> server = startServer(count, 1000000, 600);
        const int port = server->readPort();
        std::unique_ptr<tqGuiSession> session = startProgram("view", port);
        if (port <= 0 || session == nullptr)
        {
            state.SkipWithError("the server or the program did not start");
            return;
        }
        tqGuiDump dump = waitFor(
            *session, server.get(), 300.0, [count](const tqGuiDump& d) { return holds(d, count + 1); }, 200);
        if (!holds(dump, count + 1))
        {
            state.SkipWithError("the view did not fill");
            return;
        }
        // A few frames after loading, so that every buffer has been made once.
        const int settled = fieldOf(dump, "view", 3) + 3;
        dump = waitFor(
            *session, server.get(), 120.0,
            [settled](const tqGuiDump& d) { return fieldOf(d, "view", 3) >= settled; }, 100);
        const std::vector<std::string> camera = cameraOf(dump);
        const int first = fieldOf(dump, "view", 3);
        const Clock::time_point start = Clock::now();
        while (secondsSince(start) < seconds)
        {
            server->discardOutput();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        dump = session->dump(60000);
        const double elapsed = secondsSince(start);
        program = double(fieldOf(dump, "view", 3) - first) / elapsed;
        session->quit(60000);
        session.reset();
        server.reset();
        each = runPlain(count, "each", seconds, camera).m_fps;
        batched = runPlain(count, "batched", seconds, camera).m_fps;
    }
    state.counters["program_fps"] = program;
    state.counters["plain_fps"] = each;
    state.counters["batched_fps"] = batched;
    state.counters["ratio"] = each > 0.0 ? program / each : 0.0;
    state.counters["ratio_batched"] = batched > 0.0 ? program / batched : 0.0;
}

// How long the server takes to send the scene's first frame to a client that only reads it: from the
// connection to the first step packet's last byte.
double plainSceneSeconds(int objects)
{
    std::unique_ptr<tqLumoServerProgram> server = startServer(objects, 2, 120);
    const int port = server->readPort();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const Clock::time_point start = Clock::now();
    if (port <= 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        ::close(fd);
        return -1.0;
    }
    // Packets: a little-endian u32 length, then that many bytes, the first of which is the type.
    std::vector<unsigned char> buffer(1 << 20);
    std::vector<unsigned char> pending;
    bool stepped = false;
    while (!stepped)
    {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n <= 0)
        {
            break;
        }
        pending.insert(pending.end(), buffer.begin(), buffer.begin() + n);
        size_t at = 0;
        while (pending.size() - at >= 5)
        {
            const uint32_t length = uint32_t(pending[at]) | uint32_t(pending[at + 1]) << 8 |
                                    uint32_t(pending[at + 2]) << 16 | uint32_t(pending[at + 3]) << 24;
            if (pending.size() - at < 4 + size_t(length))
            {
                break;
            }
            if (length > 0 && pending[at + 4] == 0x00)
            {
                stepped = true;
                break;
            }
            at += 4 + length;
        }
        pending.erase(pending.begin(), pending.begin() + long(at));
    }
    const double elapsed = secondsSince(start);
    ::close(fd);
    return stepped ? elapsed : -1.0;
}

void BM_LoadScene(benchmark::State& state)
{
    const int count = int(state.range(0));
    double program = 0.0;
    double programCpu = 0.0;
    double plain = 0.0;
    for (auto _ : state)
    {
        plain = plainSceneSeconds(count);
        // The server says "client 1" as it accepts the program's connection: the clock starts there.
        std::unique_ptr<tqLumoServerProgram> server = std::make_unique<tqLumoServerProgram>(
            LUMO_TEST_SERVER,
            std::vector<std::string>{"--port", "0", "--objects", std::to_string(count), "--frames", "1000000",
                                     "--interval", "0", "--wait-ack", "--clients", "1", "--seconds", "600",
                                     "--linger", "0"});
        const int port = server->readPort();
        std::unique_ptr<tqGuiSession> session = startProgram("load", port);
        if (port <= 0 || session == nullptr || plain < 0.0 || !server->waitFor("client", true, 60000))
        {
            state.SkipWithError("the server or the program did not start");
            return;
        }
        const Clock::time_point start = Clock::now();
        const double cpuBefore = cpuSecondsOf(session->pid());
        const tqGuiDump dump = waitFor(*session, server.get(), 300.0,
                                       [count](const tqGuiDump& d) { return holds(d, count + 1); });
        program = secondsSince(start);
        programCpu = cpuSecondsOf(session->pid()) - cpuBefore;
        if (!holds(dump, count + 1))
        {
            state.SkipWithError("the view did not fill");
            return;
        }
        session->quit(60000);
    }
    state.counters["program_s"] = program;
    state.counters["program_cpu_s"] = programCpu;
    state.counters["server_s"] = plain;
    state.counters["ratio"] = plain > 0.0 ? program / plain : 0.0;
}

// A recording the way the program makes one: the server's packets exactly as they arrived.
std::string recordServer(const std::string& name, const std::vector<std::string>& arguments)
{
    const std::string path = benchFolder() + "/" + name + ".tqm";
    if (std::filesystem::exists(path))
    {
        return path;
    }
    std::filesystem::create_directories(benchFolder());
    std::vector<std::string> all = {"--port", "0", "--interval", "0", "--linger", "0", "--seconds", "600"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    tqLumoServerProgram server(LUMO_TEST_SERVER, all);
    const int port = server.readPort();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (port <= 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        ::close(fd);
        return std::string();
    }
    std::FILE* out = std::fopen((path + ".part").c_str(), "wb");
    std::vector<char> buffer(1 << 20);
    // The server prints a line a frame: read on the side, so that it never waits on a full pipe.
    std::atomic<bool> done(false);
    std::thread drain(
        [&server, &done]
        {
            std::string line;
            while (!done && (server.readLine(line, 100) || !done))
            {
            }
        });
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
    {
        std::fwrite(buffer.data(), 1, size_t(n), out);
    }
    ::close(fd);
    std::fclose(out);
    done = true;
    drain.join();
    std::filesystem::rename(path + ".part", path);
    return path;
}

// Opens the movie through File > Open and waits until it is ready; the seconds from the command to the
// dump that shows it open.
double openThroughTheProgram(tqGuiSession& session, const std::string& path, double* cpuSeconds = nullptr)
{
    const Clock::time_point start = Clock::now();
    const double cpuBefore = cpuSecondsOf(session.pid());
    session.send("command\t" + std::to_string(OPEN_COMMAND));
    session.send("answer\t5100\t1000=" + path);
    const tqGuiDump dump = waitFor(
        session, nullptr, 300.0, [](const tqGuiDump& d) { return fieldOf(d, "movie", 2) == 1; }, 5);
    if (cpuSeconds != nullptr)
    {
        *cpuSeconds = cpuSecondsOf(session.pid()) - cpuBefore;
    }
    return fieldOf(dump, "movie", 2) == 1 ? secondsSince(start) : -1.0;
}

double indexThroughTheLibrary(const std::string& path)
{
    tqLumoInitBaseSystem();
    tqLumoMovieFrameIndex index;
    const Clock::time_point start = Clock::now();
    tqLumoStartMoviePlayback(path.c_str(), &index);
    while (tqLumoIndexMovieFrame())
    {
    }
    // The end of the indexing, as the program's open has it: the count, the records fitted to size.
    tqLumoRestartMoviePlayback(path.c_str());
    const double elapsed = secondsSince(start);
    tqLumoCloseMovie();
    return index.m_frameCount > 0 ? elapsed : -1.0;
}

void BM_MovieOpen(benchmark::State& state)
{
    const std::string movie = recordServer("demo", {"--demo", "--frames", "19065"});
    const std::string tiny = recordServer("tiny", {"--frames", "1"});
    double program = 0.0;
    double programCpu = 0.0;
    double library = 0.0;
    for (auto _ : state)
    {
        library = indexThroughTheLibrary(movie);
        std::unique_ptr<tqGuiSession> session = startProgram("open", 0);
        session->send("wait-frame");
        session->dump(60000);
        // What the dialog and the dumps cost alone: the same steps for a movie of one frame.
        double overheadCpu = 0.0;
        const double overhead = openThroughTheProgram(*session, tiny, &overheadCpu);
        session->quit(60000);
        session = startProgram("open", 0);
        session->send("wait-frame");
        session->dump(60000);
        double wholeCpu = 0.0;
        const double whole = openThroughTheProgram(*session, movie, &wholeCpu);
        session->quit(60000);
        if (whole < 0.0 || overhead < 0.0 || library < 0.0)
        {
            state.SkipWithError(library < 0.0 ? "the library did not index the movie"
                                              : "the movie did not open");
            return;
        }
        program = std::max(whole - overhead, 1e-6);
        programCpu = wholeCpu - overheadCpu;
    }
    state.counters["program_cpu_s"] = programCpu;
    state.counters["program_s"] = program;
    state.counters["library_s"] = library;
    state.counters["ratio"] = library / program;
    state.counters["file_MB"] = double(std::filesystem::file_size(movie)) / 1e6;
}

void BM_MovieMemory(benchmark::State& state)
{
    const std::string movie = recordServer("boxes", {"--objects", "1000", "--frames", "4000"});
    double perByte = 0.0;
    double resident = 0.0;
    for (auto _ : state)
    {
        std::unique_ptr<tqGuiSession> session = startProgram("memory", 0);
        session->send("wait-frame");
        session->dump(60000);
        const long before = residentKbOf(session->pid());
        if (openThroughTheProgram(*session, movie) < 0.0)
        {
            state.SkipWithError("the movie did not open");
            return;
        }
        const long after = residentKbOf(session->pid());
        session->quit(60000);
        resident = double(after) * 1024.0;
        perByte = double(after - before) * 1024.0 / double(std::filesystem::file_size(movie));
    }
    state.counters["bytes_per_byte"] = perByte;
    state.counters["resident_MB"] = resident / 1e6;
    state.counters["file_MB"] = double(std::filesystem::file_size(movie)) / 1e6;
}

// The program's resident kilobytes with the server's boxes shown.
long programResidentWith(int count)
{
    std::unique_ptr<tqLumoServerProgram> server = startServer(count, 1000000, 600);
    const int port = server->readPort();
    std::unique_ptr<tqGuiSession> session = startProgram("shapes", port);
    if (port <= 0 || session == nullptr)
    {
        return -1;
    }
    tqGuiDump dump = waitFor(
        *session, server.get(), 300.0, [count](const tqGuiDump& d) { return holds(d, count + 1); }, 200);
    const int settled = fieldOf(dump, "view", 3) + 3;
    waitFor(
        *session, server.get(), 120.0,
        [settled](const tqGuiDump& d) { return fieldOf(d, "view", 3) >= settled; }, 100);
    const long kb = residentKbOf(session->pid());
    session->quit(60000);
    return kb;
}

void BM_MemoryPerShape(benchmark::State& state)
{
    const int count = 100000;
    double program = 0.0;
    double plain = 0.0;
    for (auto _ : state)
    {
        const long none = programResidentWith(0);
        const long all = programResidentWith(count);
        const long plainNone = runPlain(0, "each", 0.5, {}).m_rssKb;
        const long plainAll = runPlain(count, "each", 0.5, {}).m_rssKb;
        if (none < 0 || all < 0)
        {
            state.SkipWithError("the program did not fill");
            return;
        }
        program = double(all - none) * 1024.0 / count;
        plain = double(plainAll - plainNone) * 1024.0 / count;
    }
    state.counters["program_B"] = program;
    state.counters["plain_B"] = plain;
    state.counters["ratio"] = plain > 0.0 ? program / plain : 0.0;
}

void BM_StartUp(benchmark::State& state)
{
    const std::string folder = benchFolder() + "/startup";
    std::filesystem::create_directories(folder);
    const std::string automation = folder + "/automation";
    tqWriteFile(automation, "wait-frame\nquit\n");
    std::filesystem::create_directories(folder + "/Tarqo");
    tqWriteFile(folder + "/Tarqo/Registry", programSettings(0));
    std::vector<std::string> environment = softwareGl();
    environment.push_back("LUMO_CONFIG_HOME=" + folder);
    environment.push_back("LUMO_AUTOMATION=" + automation);
    double program = 0.0;
    double plain = 0.0;
    double programCpu = 0.0;
    double plainCpu = 0.0;
    const int runs = 5;
    for (auto _ : state)
    {
        program = plain = programCpu = plainCpu = 0.0;
        for (int i = 0; i < runs; ++i)
        {
            std::string output;
            double cpu = 0.0;
            Clock::time_point start = Clock::now();
            if (runCapturing({LUMO_MINIMAL_GL_FRAME}, softwareGl(), output, &cpu) != 0)
            {
                state.SkipWithError("the plain frame failed");
                return;
            }
            plain += secondsSince(start) / runs;
            plainCpu += cpu / runs;
            start = Clock::now();
            if (runCapturing({LUMO_APP, "-ogl"}, environment, output, &cpu) != 0)
            {
                state.SkipWithError("the program failed");
                return;
            }
            program += secondsSince(start) / runs;
            programCpu += cpu / runs;
        }
    }
    state.counters["program_ms"] = program * 1e3;
    state.counters["plain_ms"] = plain * 1e3;
    state.counters["program_cpu_ms"] = programCpu * 1e3;
    state.counters["plain_cpu_ms"] = plainCpu * 1e3;
    state.counters["ratio"] = plain > 0.0 ? program / plain : 0.0;
}
// The demonstration with every processor busy: the frames the view draws per second and how many
// frames the program is behind the server, against the server's own pace. Busy loops, one a
// processor, run beside it for the measured seconds only.
void BM_DemoUnderLoad(benchmark::State& state)
{
    const double seconds = 20.0;
    double drawn = 0.0;
    double behind = 0.0;
    double sent = 0.0;
    for (auto _ : state)
    {
        std::unique_ptr<tqLumoServerProgram> server = std::make_unique<tqLumoServerProgram>(
            LUMO_TEST_SERVER,
            std::vector<std::string>{"--port", "0", "--demo", "--seconds", "120", "--linger", "0"});
        const int port = server->readPort();
        std::unique_ptr<tqGuiSession> session = startProgram("demo", port);
        if (port <= 0 || session == nullptr || !server->waitFor("frame 100", false, 60000))
        {
            state.SkipWithError("the demonstration did not start");
            return;
        }
        std::atomic<bool> stop(false);
        std::vector<std::thread> burners;
        for (unsigned i = 0; i < std::thread::hardware_concurrency(); ++i)
        {
            burners.emplace_back(
                [&stop]
                {
                    volatile unsigned long spin = 0;
                    while (!stop)
                    {
                        spin = spin + 1;
                    }
                });
        }
        // The server's latest frame line, read as it comes.
        int latest = -1;
        auto serverFrame = [&server, &latest]()
        {
            std::string line;
            while (server->readLine(line, 10))
            {
                if (line.rfind("frame ", 0) == 0)
                {
                    latest = std::atoi(line.c_str() + 6);
                }
            }
            return latest;
        };
        tqGuiDump dump = session->dump(60000);
        const int firstDrawn = fieldOf(dump, "view", 3);
        const int firstSent = serverFrame();
        const Clock::time_point start = Clock::now();
        while (secondsSince(start) < seconds)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            serverFrame();
        }
        dump = session->dump(60000);
        const double elapsed = secondsSince(start);
        const int lastSent = serverFrame();
        stop = true;
        for (std::thread& burner : burners)
        {
            burner.join();
        }
        drawn = double(fieldOf(dump, "view", 3) - firstDrawn) / elapsed;
        sent = double(lastSent - firstSent) / elapsed;
        behind = double(lastSent - fieldOf(dump, "frames", 1));
        session->quit(60000);
    }
    state.counters["drawn_fps"] = drawn;
    state.counters["server_fps"] = sent;
    state.counters["frames_behind"] = behind;
}
} // namespace

BENCHMARK(BM_ViewFrames)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_LoadScene)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MovieOpen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MovieMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MemoryPerShape)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_DemoUnderLoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_StartUp)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
