#pragma once
// What the benchmarks of the desktop program share: one Xvfb for a run, drawn by llvmpipe; the program
// started with its frame placed for a 3-D view of 1280 x 720, its camera set through its own settings
// and the draw counter preloaded, so that the frames it presents and what they drew are read from
// outside at no cost to it; the test server with its output read on a thread of its own; the plain
// anchors (bench_plain_boxes, bench_plain_client) run with the same camera, window size and counter.
//
// The program pins itself and every thread it has, llvmpipe's drawing threads among them, to one
// processor. An anchor drawing on every processor would measure the processors, not the programs: the
// program and its anchors all run on the same one processor (readerProcessor()), the server and this
// process wherever the system puts them.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "App/Support/tqGuiSession.h"
#include "Bench/Support/tqGlDrawCounts.h"
#include "Lumo/Support/tqLumoServerProgram.h"

namespace tqProgramBench
{
typedef std::chrono::steady_clock Clock;

const int VIEW_WIDTH = 1280;
const int VIEW_HEIGHT = 720;

double secondsSince(Clock::time_point start);
// A folder of this run for everything it makes, removed when the run ends.
const std::string& folder();
// The run's X server, larger than the frame the view needs.
const std::string& display();
const std::vector<std::string>& softwareGl();

long residentKbOf(pid_t pid);
// User and system processor seconds of a running process, all its threads.
double cpuSecondsOf(pid_t pid);
int fieldOf(const tqGuiDump& dump, const std::string& key, size_t index);
// The processor the program and its anchors run on: $LUMO_BENCH_CPU, else the least busy one over a
// second at the first call, leaving out the highest, where every viewer of the machine pins itself.
int readerProcessor();
// The command words that start a program on that processor.
std::vector<std::string> onReaderProcessor();
// A port this process holds bound but not listening: a connection to it is refused at once.
int refusingPort();

// The view's camera as its settings hold it.
struct Camera
{
    float m_from[3];
    float m_to[3];
    float m_up[3];
    float m_fov;
    float m_near;
    float m_far;
};
// Looking straight down on the grid of the test server's --objects count boxes, from high enough that
// every box is inside the view (1280 x 720, the vertical field of view 45 degrees) however it bobs.
Camera gridCamera(int count);

// The program's settings: the server at port (0: a port that refuses, tried once), the frame placed for
// the view's size, and the camera when one is given.
std::string programSettings(int port, const Camera* camera = nullptr, bool autoReconnect = true);

// The view's matrices from a dump: 16 view then 16 projection numbers; empty when it has none.
std::vector<std::string> viewMatrices(const tqGuiDump& dump);
// Those of the view's default camera, asked of the program once a run.
const std::vector<std::string>& defaultViewMatrices();

// The program on the bench display with the draw counter preloaded.
class Program
{
public:
    struct Options
    {
        int port = 0;
        const Camera* camera = nullptr;
        bool autoReconnect = true;
        std::vector<std::string> arguments;
        // Another program run the same way (an anchor) when not empty.
        std::string program;
    };

    Program(const std::string& name, const Options& options);
    bool started() const { return m_started; }
    tqGuiSession& session() { return *m_session; }
    pid_t pid() const { return m_session->pid(); }
    tqGlDrawCountsFile::Frame frame() const { return m_counts.read(); }
    // Reads the counts every 2 ms until ok holds for them or timeoutSeconds have passed; the last read.
    tqGlDrawCountsFile::Frame waitFrame(const std::function<bool(const tqGlDrawCountsFile::Frame&)>& ok,
                                        double timeoutSeconds);
    // Waits until count more frames have been presented (or timeoutSeconds).
    tqGlDrawCountsFile::Frame waitFrames(uint64_t count, double timeoutSeconds);
    int quit() { return m_session->quit(60000); }

private:
    std::unique_ptr<tqGuiSession> m_session;
    tqGlDrawCountsFile m_counts;
    bool m_started = false;
};

// Frames presented a second between two reads of the counts.
double framesPerSecond(const tqGlDrawCountsFile::Frame& from, const tqGlDrawCountsFile::Frame& to);

// The test server, its output read as it comes by a thread of its own (a full pipe would stop it).
class Server
{
public:
    explicit Server(const std::vector<std::string>& arguments);
    ~Server();
    int port() const { return m_port; }
    // The newest "frame <n>" (-1 before the first), and when it was read.
    int lastFrame() const;
    // Milliseconds of frame n by its "frame-ms" line; -1 when that has not come.
    double frameMs(int n) const;
    // When the first line beginning with prefix was read; false when none came within timeoutSeconds.
    bool waitLine(const std::string& prefix, double timeoutSeconds, Clock::time_point* at = nullptr);
    bool waitFrame(int n, double timeoutSeconds);
    bool done() const;

private:
    void read();

    tqLumoServerProgram m_program;
    int m_port = -1;
    mutable std::mutex m_lock;
    int m_lastFrame = -1;
    std::map<int, double> m_frameMs;
    std::map<std::string, Clock::time_point> m_firstLines;
    bool m_done = false;
    bool m_stop = false;
    std::thread m_reader;
};

// Arguments of a server that plays count boxes to one client at the client's pace, for seconds at
// most, with sends that wait long for a client busy with a big frame; more arguments follow.
std::vector<std::string> boxServer(int count, const std::vector<std::string>& more = {}, int seconds = 900);

// Runs a program to its end with its standard output in a string and the draw counter preloaded; its
// exit status. spawned: when it was started; counts: what it drew.
struct Captured
{
    int status = -1;
    std::string output;
    double cpuSeconds = 0.0;
    Clock::time_point spawned;
    tqGlDrawCountsFile::Frame counts;
};
Captured runCounted(const std::vector<std::string>& words, const std::vector<std::string>& environment);

// bench_plain_boxes: count boxes, "each" or "batched", for seconds, with the view's matrices.
struct PlainBoxesRun
{
    double fps = 0.0;
    long rssKb = 0;
    long rssEndKb = 0;
    int boxes = 0;
    int inView = 0;
    tqGlDrawCountsFile::Frame counts;
};
PlainBoxesRun runPlainBoxes(int count, const char* mode, double seconds,
                            const std::vector<std::string>& matrices);

// bench_plain_client against the server at port, for seconds after its first frame (0: to the end).
struct PlainClientRun
{
    bool ok = false;
    double fps = 0.0;
    double firstFrameSeconds = -1.0;
    int drawnMin = -1;
    int drawnMax = -1;
    long objects = 0;
    tqGlDrawCountsFile::Frame counts;
};
PlainClientRun runPlainClient(int port, double seconds, const std::vector<std::string>& matrices);

// A recording made the way the program makes one: the server's packets as they arrived. Made once per
// run under that name.
std::string recordServer(const std::string& name, const std::vector<std::string>& arguments);
// Opens the movie through File > Open and waits (polling the dump every pauseMs) until it is ready;
// the seconds from the command to the dump that shows it open, -1 when it did not open.
double openMovie(tqGuiSession& session, const std::string& path, int pauseMs, double* cpuSeconds = nullptr);
} // namespace tqProgramBench
