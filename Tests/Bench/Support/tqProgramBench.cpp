/*
 * Runs the viewer, its test server and the plain OpenGL programs as child processes and turns what
 * they print, dump and publish into figures. The helpers at the top set up what the runs share: a
 * temporary folder, a virtual display, software rendering and one processor for the reading side,
 * each made on first use and kept for the process. Program starts a viewer session with prepared
 * settings and polls its draw counts, while Server collects a server's output on its own thread.
 * runCounted runs a plain program to its end, and runPlainBoxes and runPlainClient parse its one
 * line of results.
 */
#include "Bench/Support/tqProgramBench.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "App/Ids/Resource.h"

extern char** environ;

namespace tqProgramBench
{
namespace
{
// Writes the bytes in memory order, so on a little-endian machine 1.0 becomes
// hex:00,00,00,00,00,00,f0,3f. The four-character buffer just holds two digits, a comma and the
// terminator.
std::string hexDouble(double value)
{
    unsigned char bytes[8];
    std::memcpy(bytes, &value, 8);
    std::string text = "hex:";
    char pair[4];
    for (int i = 0; i < 8; ++i)
    {
        std::snprintf(pair, sizeof(pair), i < 7 ? "%02x," : "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

std::string cameraSettings(const Camera& camera)
{
    std::string text = "[Software\\Tarqo\\TarqoLumoscope\\Display\\Viewport0]\n";
    const char* axes = "XYZ";
    for (int k = 0; k < 3; ++k)
    {
        text += std::string("\"CameraFrom") + axes[k] + "\"=" + hexDouble(camera.m_from[k]) + "\n";
        text += std::string("\"CameraTo") + axes[k] + "\"=" + hexDouble(camera.m_to[k]) + "\n";
        text += std::string("\"CameraUp") + axes[k] + "\"=" + hexDouble(camera.m_up[k]) + "\n";
    }
    text += "\"CameraFOV\"=" + hexDouble(camera.m_fov) + "\n";
    text += "\"CameraNear\"=" + hexDouble(camera.m_near) + "\n";
    text += "\"CameraFar\"=" + hexDouble(camera.m_far) + "\n";
    return text;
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
    // Each try starts the program with the current frame size, measures the view and adds the
    // difference: a view 40 pixels too narrow widens the frame by 40. The size set after the third
    // try is used without being measured again.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        tqGuiSession session(folder() + "/placement");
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
        // fieldOf gives -1 when the dump has no viewrect line, so a failed measurement ends the
        // search and leaves the size as it was.
        if (viewWidth <= 0 || viewHeight <= 0 || (viewWidth == VIEW_WIDTH && viewHeight == VIEW_HEIGHT))
        {
            break;
        }
        width += VIEW_WIDTH - viewWidth;
        height += VIEW_HEIGHT - viewHeight;
    }
    placement = "0 0 " + std::to_string(width) + " " + std::to_string(height) + " 1";
    return placement;
}

// The pointers lead into the strings themselves, so words must outlive the result and stay
// unchanged. The null at the end is what the spawn call needs to find the end of argv and envp.
std::vector<char*> pointersTo(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    for (std::string& w : words)
    {
        pointers.push_back(w.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

std::string countsPath()
{
    // A new number for each call gives each run of this process its own counts file.
    static std::atomic<int> next(0);
    std::filesystem::create_directories(folder());
    return folder() + "/counts-" + std::to_string(next++);
}
} // namespace

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const std::string& folder()
{
    static const std::string* name = []
    {
        const char* temp = std::getenv("TMPDIR");
        // The process id keeps benchmarks running side by side apart. The string is never freed,
        // so the exit handler, which calls folder() again, can still read it while statics are
        // being destroyed.
        const std::string* made =
            new std::string(std::string(temp != nullptr && temp[0] != 0 ? temp : "/tmp") +
                            "/lumo-program-bench-" + std::to_string(long(::getpid())));
        std::atexit([] { std::filesystem::remove_all(folder()); });
        return made;
    }();
    return *name;
}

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

// Gives 0 when the process is gone or its status has no VmRSS line.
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

double cpuSecondsOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself contain blanks or parentheses, so
    // fields are counted from the last closing one.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
    {
        return 0.0;
    }
    // Fields 14 and 15 of the line: user and system time in clock ticks.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0.0;
    // The text after the name begins with field 3, hence the start at 3. At 100 ticks a second,
    // 200 user and 50 system ticks give 2.5 seconds.
    for (int i = 3; i <= 15 && fields >> field; ++i)
    {
        if (i == 14 || i == 15)
        {
            ticks += std::atof(field.c_str());
        }
    }
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

// Gives -1 for a missing line or a line too short for the index; text that is not a number reads
// as 0.
int fieldOf(const tqGuiDump& dump, const std::string& key, size_t index)
{
    const tqDumpLine* line = dump.find(key);
    return line != nullptr && line->size() > index ? std::atoi((*line)[index].c_str()) : -1;
}

namespace
{
// Idle ticks of each processor this process may use, from /proc/stat.
std::map<int, long long> idleTicks()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ::sched_getaffinity(0, sizeof(allowed), &allowed);
    std::map<int, long long> ticks;
    std::ifstream stat("/proc/stat");
    for (std::string line; std::getline(stat, line);)
    {
        int cpu = -1;
        long long user = 0, nice = 0, system = 0, idle = 0, wait = 0;
        // The line of totals can match too, because %d skips the blanks after cpu and reads its
        // first count as a processor number. The range check turns away values of CPU_SETSIZE or
        // more and keeps CPU_ISSET within the set.
        if (std::sscanf(line.c_str(), "cpu%d %lld %lld %lld %lld %lld", &cpu, &user, &nice, &system, &idle,
                        &wait) == 6 &&
            cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(cpu, &allowed))
        {
            // Time spent waiting for input or output counts as idle, since the processor is free
            // then.
            ticks[cpu] = idle + wait;
        }
    }
    return ticks;
}
} // namespace

// LUMO_BENCH_CPU decides if it is set. Otherwise idle ticks are sampled one second apart and the
// processor that gained the most wins, with the highest-numbered one passed over unless it is the
// only one. If processors 0, 1 and 2 gain 90, 97 and 99 ticks, the choice is 1. It is made once,
// so all runs of the process share it.
int readerProcessor()
{
    static const int chosen = []
    {
        const char* given = std::getenv("LUMO_BENCH_CPU");
        if (given != nullptr && given[0] != 0)
        {
            return std::atoi(given);
        }
        const std::map<int, long long> before = idleTicks();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::map<int, long long> after = idleTicks();
        // The fallback when no processor qualifies: the lowest allowed one, or 0 when /proc/stat
        // gave nothing.
        int best = before.empty() ? 0 : before.begin()->first;
        long long mostIdle = -1;
        for (const auto& cpu : after)
        {
            const auto earlier = before.find(cpu.first);
            const bool highest = cpu.first == after.rbegin()->first && after.size() > 1;
            if (earlier != before.end() && !highest && cpu.second - earlier->second > mostIdle)
            {
                mostIdle = cpu.second - earlier->second;
                best = cpu.first;
            }
        }
        return best;
    }();
    return chosen;
}

// Words to put in front of a command line; taskset sets the processor and then becomes the
// command, so the process id stays the same.
std::vector<std::string> onReaderProcessor()
{
    return {"taskset", "-c", std::to_string(readerProcessor())};
}

// Binds a loopback port chosen by the system but never listens on it, so connections are refused.
// The socket is left open on purpose: closing it would let another program take the port. Gives -1
// if binding fails.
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

Camera gridCamera(int count)
{
    // The server's grid: side columns 1.5 apart around x = 0, rows 1.5 apart from y = 8, boxes of half
    // extents 0.4 bobbing up to 0.95.
    int side = 1;
    while (side * side < count)
    {
        ++side;
    }
    // Rounds up so that a part-filled row counts. For 10 boxes side is 4 and rows is (10 + 3) / 4
    // = 3, which makes x run from -3.4 to 1.9 and y from 7.6 to 11.4.
    const int rows = std::max(1, (count + side - 1) / side);
    const float half = 0.4f;
    const float xMin = float(-(side / 2)) * 1.5f - half;
    const float xMax = float(side - 1 - side / 2) * 1.5f + half;
    const float yMin = 8.0f - half;
    const float yMax = 8.0f + float(rows - 1) * 1.5f + half;
    const float top = 0.95f + half;
    const float aspect = float(VIEW_WIDTH) / float(VIEW_HEIGHT);
    // A tenth to spare on each side; the box tops come nearest the eye.
    const float slope = std::tan(22.5f * 3.14159265f / 180.0f) * 0.9f;
    // Half the extent the view must cover vertically; the width is divided by the aspect ratio to
    // be comparable with the height. For a reach of 1.9 the eye stands at 1.35 + 1.9 / 0.373,
    // about 6.45.
    const float reach = std::max(0.5f * (yMax - yMin), 0.5f * (xMax - xMin) / aspect);
    const float height = top + reach / slope;
    const float x = 0.5f * (xMin + xMax);
    const float y = 0.5f * (yMin + yMax);
    // The eye looks straight down, so up has to be an axis in the plane, here y. The far distance
    // grows with the height so that a large grid is not clipped.
    return Camera{{x, y, height}, {x, y, 0.0f}, {0.0f, 1.0f, 0.0f},
                  45.0f,          1.0f,         std::max(1000.0f, 2.0f * height)};
}

// Without a positive port the settings name the refusing port with reconnecting off, so the viewer
// finds no server. The first call can be slow, as framePlacement may start the program up to three
// times.
std::string programSettings(int port, const Camera* camera, bool autoReconnect)
{
    std::string settings =
        port > 0 ? tqServerSettings(port, autoReconnect) : tqServerSettings(refusingPort(), false);
    settings +=
        "[Software\\Tarqo\\TarqoLumoscope\\Settings]\n\"Window Position\"=\"" + framePlacement() + "\"\n";
    if (camera != nullptr)
    {
        settings += cameraSettings(*camera);
    }
    return settings;
}

std::vector<std::string> viewMatrices(const tqGuiDump& dump)
{
    const tqDumpLine* line = dump.find("viewcamera");
    // Two leading fields and 32 numbers, as many as readCamera in PlainGl.h takes for view and
    // projection. Any other length gives an empty list, and the plain programs then get no
    // matrices.
    if (line == nullptr || line->size() != 34)
    {
        return {};
    }
    return std::vector<std::string>(line->begin() + 2, line->end());
}

// Starts the program once with default options and keeps what it dumped, even an empty list if the
// dump had no usable camera.
const std::vector<std::string>& defaultViewMatrices()
{
    static const std::vector<std::string> matrices = []
    {
        Program program("camera", Program::Options());
        program.waitFrame([](const tqGlDrawCountsFile::Frame& f) { return f.frames > 0; }, 60.0);
        const std::vector<std::string> dumped = viewMatrices(program.session().dump(60000));
        program.quit();
        return dumped;
    }();
    return matrices;
}

// The counts file is created by the initialiser and the settings are written before start(), so
// both are in place when the program comes up.
Program::Program(const std::string& name, const Options& options) : m_counts(countsPath())
{
    m_session = std::make_unique<tqGuiSession>(folder() + "/" + name);
    tqWriteFile(m_session->hivePath(), programSettings(options.port, options.camera, options.autoReconnect));
    tqGuiSession::Options start;
    start.display = display();
    start.environment = softwareGl();
    start.environment.push_back(m_counts.environment());
    start.environment.push_back(m_counts.preload());
    start.arguments = options.arguments;
    start.program = options.program;
    start.prefix = onReaderProcessor();
    m_started = m_session->start(start);
}

// Returns the last state read whether or not ok accepted it, so callers must check it after a
// timeout or an ended program. Frames can pass between two polls, so a condition should ask for at
// least a count, as waitFrames does, not for an exact one.
tqGlDrawCountsFile::Frame Program::waitFrame(const std::function<bool(const tqGlDrawCountsFile::Frame&)>& ok,
                                             double timeoutSeconds)
{
    const Clock::time_point start = Clock::now();
    tqGlDrawCountsFile::Frame frame = m_counts.read();
    while (!ok(frame) && secondsSince(start) < timeoutSeconds && m_session->running())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        frame = m_counts.read();
    }
    return frame;
}

tqGlDrawCountsFile::Frame Program::waitFrames(uint64_t count, double timeoutSeconds)
{
    const uint64_t target = m_counts.read().frames + count;
    return waitFrame([target](const tqGlDrawCountsFile::Frame& f) { return f.frames >= target; },
                     timeoutSeconds);
}

// Divides by the time between the presented frames themselves, which leaves out the delay of
// polling: 120 more frames over 2 seconds give 60. Readings in the wrong order or without a new
// frame give 0.
double framesPerSecond(const tqGlDrawCountsFile::Frame& from, const tqGlDrawCountsFile::Frame& to)
{
    const double seconds = double(to.lastFrameNs - from.lastFrameNs) * 1e-9;
    return to.frames > from.frames && seconds > 0.0 ? double(to.frames - from.frames) / seconds : 0.0;
}

Server::Server(const std::vector<std::string>& arguments) : m_program(LUMO_TEST_SERVER, arguments)
{
    // The port is read here before the thread starts; from then on read() alone takes lines from
    // the program.
    m_port = m_program.started() ? m_program.readPort() : -1;
    if (m_port > 0)
    {
        m_reader = std::thread([this] { read(); });
    }
}

Server::~Server()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // The reader sees the flag at its next turn, after a readLine of at most about 100 ms. It
        // must be joined here, before the members it uses are destroyed.
        m_stop = true;
    }
    if (m_reader.joinable())
    {
        m_reader.join();
    }
}

void Server::read()
{
    for (;;)
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_stop)
            {
                return;
            }
        }
        std::string line;
        const Clock::time_point asked = Clock::now();
        // Read without the lock, so that callers asking for a frame or a line are not held up
        // while the server is silent.
        if (!m_program.readLine(line, 100))
        {
            // At the end of the output the read comes back at once.
            if (secondsSince(asked) < 0.05)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            continue;
        }
        // Taken before the lock, so that waiting for another thread does not make the line look
        // later than it was.
        const Clock::time_point at = Clock::now();
        std::lock_guard<std::mutex> hold(m_lock);
        if (line.rfind("frame-ms ", 0) == 0)
        {
            int n = 0;
            double ms = 0.0;
            if (std::sscanf(line.c_str() + 9, "%d %lf", &n, &ms) == 2)
            {
                m_frameMs[n] = ms;
            }
        }
        else if (line.rfind("frame ", 0) == 0)
        {
            m_lastFrame = std::atoi(line.c_str() + 6);
        }
        else if (line != "ack")
        {
            // Other lines are kept whole with their arrival time for waitLine; one that begins
            // with done also ends waitFrame early.
            m_firstLines.emplace(line, at);
            m_done = m_done || line.rfind("done ", 0) == 0;
        }
    }
}

int Server::lastFrame() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_lastFrame;
}

double Server::frameMs(int n) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto found = m_frameMs.find(n);
    return found != m_frameMs.end() ? found->second : -1.0;
}

// Looks through the lines already received before it first sleeps, so a line that came before the
// call is found even with a timeout of 0. The time given back is when the line arrived, not when
// it was noticed.
bool Server::waitLine(const std::string& prefix, double timeoutSeconds, Clock::time_point* at)
{
    const Clock::time_point start = Clock::now();
    do
    {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            for (const auto& line : m_firstLines)
            {
                if (line.first.rfind(prefix, 0) == 0)
                {
                    if (at != nullptr)
                    {
                        *at = line.second;
                    }
                    return true;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (secondsSince(start) < timeoutSeconds);
    return false;
}

bool Server::waitFrame(int n, double timeoutSeconds)
{
    const Clock::time_point start = Clock::now();
    while (lastFrame() < n && !done() && secondsSince(start) < timeoutSeconds)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asked again after the loop, because the server may be done and still have reached the frame.
    return lastFrame() >= n;
}

bool Server::done() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_done;
}

std::vector<std::string> boxServer(int count, const std::vector<std::string>& more, int seconds)
{
    std::vector<std::string> arguments = {
        "--port", "0",          "--objects", std::to_string(count),   "--frames", "1000000", "--interval",
        "0",      "--wait-ack", "--seconds", std::to_string(seconds), "--linger", "0",       "--send-timeout",
        "600000"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Runs the command on the reader's processor with the draw counter preloaded and waits for it to
// end. If it cannot be started or waited for, the result keeps its defaults apart from the spawn
// time.
Captured runCounted(const std::vector<std::string>& words, const std::vector<std::string>& environment)
{
    Captured run;
    const tqGlDrawCountsFile counts(countsPath());
    const std::string outputFile = folder() + "/output";
    std::vector<std::string> owned = onReaderProcessor();
    owned.insert(owned.end(), words.begin(), words.end());
    std::vector<char*> argv = pointersTo(owned);
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e)
    {
        // The inherited display is dropped because a lookup usually finds the first of two equal
        // names, which would hide the one added below.
        if (std::strncmp(*e, "DISPLAY=", 8) != 0)
        {
            variables.push_back(*e);
        }
    }
    variables.push_back("DISPLAY=" + display());
    variables.insert(variables.end(), environment.begin(), environment.end());
    variables.push_back(counts.environment());
    variables.push_back(counts.preload());
    std::vector<char*> envp = pointersTo(variables);
    // The output goes through a file: a pipe would stay open as long as any helper the toolkit starts
    // lives on.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    // Taken just before the spawn, so times measured from it include starting the process.
    run.spawned = Clock::now();
    const int spawned = posix_spawnp(&child, owned[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    struct rusage usage = {};
    // wait4 reports the processor time of this child and the descendants it waited for, not of
    // other children of the benchmark.
    if (spawned != 0 || wait4(child, &status, 0, &usage) != child)
    {
        return run;
    }
    run.output = tqReadFile(outputFile);
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    // A child ended by a signal gives -1, which the callers' test for 0 rejects like a failing
    // exit code.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The file outlives the child, so this is the state after its last frame; it is removed when
    // counts goes out of scope.
    run.counts = counts.read();
    return run;
}

PlainBoxesRun runPlainBoxes(int count, const char* mode, double seconds,
                            const std::vector<std::string>& matrices)
{
    std::vector<std::string> words = {
        LUMO_PLAIN_BOXES,        std::to_string(count),      mode,
        std::to_string(seconds), std::to_string(VIEW_WIDTH), std::to_string(VIEW_HEIGHT)};
    words.insert(words.end(), matrices.begin(), matrices.end());
    const Captured captured = runCounted(words, softwareGl());
    PlainBoxesRun run;
    run.counts = captured.counts;
    int frames = 0;
    double elapsed = 0.0;
    // The speed is worked out only after a clean exit with all six numbers present; 300 frames in
    // 5 seconds give 60. The draw counts are passed on either way.
    if (captured.status == 0 &&
        std::sscanf(captured.output.c_str(),
                    "frames %d seconds %lf rss_kb %ld rss_end_kb %ld boxes %d inview %d", &frames, &elapsed,
                    &run.rssKb, &run.rssEndKb, &run.boxes, &run.inView) == 6 &&
        elapsed > 0.0)
    {
        run.fps = double(frames) / elapsed;
    }
    return run;
}

PlainClientRun runPlainClient(int port, double seconds, const std::vector<std::string>& matrices)
{
    std::vector<std::string> words = {LUMO_PLAIN_CLIENT, std::to_string(port), std::to_string(seconds),
                                      std::to_string(VIEW_WIDTH), std::to_string(VIEW_HEIGHT)};
    words.insert(words.end(), matrices.begin(), matrices.end());
    const Captured captured = runCounted(words, softwareGl());
    PlainClientRun run;
    run.counts = captured.counts;
    int frames = 0;
    double elapsed = 0.0;
    // All six fields have to parse, so a line cut short counts as a failed run.
    run.ok =
        captured.status == 0 &&
        std::sscanf(captured.output.c_str(),
                    "frames %d seconds %lf first_frame_s %lf drawn_min %d drawn_max %d objects %ld", &frames,
                    &elapsed, &run.firstFrameSeconds, &run.drawnMin, &run.drawnMax, &run.objects) == 6;
    run.fps = run.ok && elapsed > 0.0 ? double(frames) / elapsed : 0.0;
    return run;
}

std::string recordServer(const std::string& name, const std::vector<std::string>& arguments)
{
    const std::string path = folder() + "/" + name + ".tqm";
    // A recording is reused by name alone, so different arguments need a different name.
    if (std::filesystem::exists(path))
    {
        return path;
    }
    std::filesystem::create_directories(folder());
    std::vector<std::string> all = {"--port", "0", "--interval", "0", "--linger", "0", "--seconds", "600"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    Server server(all);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(server.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (server.port() <= 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        ::close(fd);
        return std::string();
    }
    std::FILE* out = std::fopen((path + ".part").c_str(), "wb");
    std::vector<char> buffer(1 << 20);
    // Stores the bytes as they arrive, up to 1 MiB at a time, until the server closes the
    // connection.
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
    {
        std::fwrite(buffer.data(), 1, size_t(n), out);
    }
    ::close(fd);
    std::fclose(out);
    // Renaming only after the file is closed means a recording broken off halfway never passes the
    // check for an existing one.
    std::filesystem::rename(path + ".part", path);
    return path;
}

// Gives the seconds until a dump reports the movie as open, or -1 if that has not happened after
// about 300. The answer includes the time of the dumps and up to one pause, so a shorter pause is
// finer but asks the program to do more work, which also shows in cpuSeconds.
double openMovie(tqGuiSession& session, const std::string& path, int pauseMs, double* cpuSeconds)
{
    const Clock::time_point start = Clock::now();
    const double cpuBefore = cpuSecondsOf(session.pid());
    session.send("command\t" + std::to_string(ID_MOVIE_OPEN));
    session.send("answer\t5100\t1000=" + path);
    tqGuiDump dump;
    do
    {
        dump = session.dump(60000);
        if (fieldOf(dump, "movie", 2) == 1)
        {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    } while (secondsSince(start) < 300.0);
    if (cpuSeconds != nullptr)
    {
        *cpuSeconds = cpuSecondsOf(session.pid()) - cpuBefore;
    }
    return fieldOf(dump, "movie", 2) == 1 ? secondsSince(start) : -1.0;
}
} // namespace tqProgramBench
