#pragma once
// Runs the desktop program as a person would: under an X server (the test command's, or an Xvfb of
// our own when DISPLAY is unset), with a settings folder and a working folder of its own, driven
// through the program's automation file and through real pointer and key events from xdotool.
//
// Every wait here follows what the program does (its dump, its output files, its process) and gives
// up only after tqGuiHangMs, a bound that a busy machine never reaches and a hung program always
// does. The programs a session starts are its own: started, waited for and stopped by process id,
// and killed by the kernel if the test program itself is killed.

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "Base/Support/tqTestWait.h"

// How long any wait of a gui test lasts at most.
constexpr int tqGuiHangMs = tqTestHangMs;

// An Xvfb started with -displayfd, stopped with the object.
class tqXvfb
{
public:
    // extraArguments replace the default "-screen 0 1280x1024x24".
    explicit tqXvfb(const std::vector<std::string>& extraArguments = {});
    ~tqXvfb();
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// The display the program should use: $DISPLAY when set, else one Xvfb for the whole test program.
std::string tqTestDisplay();

// A port of 127.0.0.1 that refuses every connection while the object lives: its socket is bound but
// never listens, so no other program on the machine can take the port meanwhile.
class tqRefusedPort
{
public:
    tqRefusedPort();
    ~tqRefusedPort();
    tqRefusedPort(const tqRefusedPort&) = delete;
    tqRefusedPort& operator=(const tqRefusedPort&) = delete;
    // The port, or -1 when no socket could be bound.
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = -1;
};

// One line of the program's state dump, split at tabs; App/Support/tqGuiDumpLines.h reads each kind
// of line by the names of its fields.
typedef std::vector<std::string> tqDumpLine;

struct tqGuiDump
{
    std::vector<tqDumpLine> lines;

    // The first line whose first fields are key (and field1 when given); null when none.
    const tqDumpLine* find(const std::string& key, const std::string& field1 = std::string()) const;
    std::vector<tqDumpLine> all(const std::string& key) const;
    // Whether the program had a menu open (a menu of the bar or a pop-up menu) as it wrote the dump.
    bool menuOpen() const;
};

// Reads the lines of a dump file (as the program writes them, a "key<TAB>value..." line per fact).
tqGuiDump tqParseDump(const std::string& text);

class tqGuiSession
{
public:
    struct Options
    {
        std::vector<std::string> arguments;   // the program's command line
        std::vector<std::string> prefix;      // e.g. {"taskset", "-c", "0-3"}
        std::vector<std::string> environment; // "NAME=value" set in the program's environment
        std::string workingFolder;            // the session folder when empty
        std::string display;                  // tqTestDisplay() when empty
        std::string program;                  // the built program when empty
        // The program runs in a network of its own, where only its own loopback answers: whatever it
        // dials reaches no program of the machine. A profile whose first recent server is not named,
        // or named at the default port 25001, always runs so: its program dials that port at start,
        // and on the machine that port is no test's own.
        bool privateNetwork = false;
    };

    // folder: the session's own folder (made fresh); settings live in folder/config, which starts as
    // a copy of the settings of the session folder keepSettingsOf when one is given.
    explicit tqGuiSession(const std::string& folder, const std::string& keepSettingsOf = std::string());
    ~tqGuiSession();

    // Starts the program, with the pointer first moved off the place where its windows appear, so
    // that nothing a previous program left under the pointer (a tip, a hover) greets this one.
    bool start(const Options& options);
    // Whether the program is still running.
    bool running();
    void send(const std::string& line);
    // Asks for a dump and waits for it; an empty dump after the timeout or when the program ended.
    tqGuiDump dump(int timeoutMs = tqGuiHangMs);
    // Dumps every 100 ms until ok holds, the program ended or timeoutMs have passed; the last dump.
    tqGuiDump waitDump(const std::function<bool(const tqGuiDump&)>& ok, int timeoutMs = tqGuiHangMs);
    // Before start: asks for a dump that the program writes as it starts, before its event loop runs
    // (so before the first connect, the first idle step and any timer). startDump waits for it.
    void dumpAtStart();
    tqGuiDump startDump(int timeoutMs = tqGuiHangMs);
    bool screenshot(const std::string& path, int timeoutMs = tqGuiHangMs);
    // The active 3-D view draws a frame and writes it as a BMP at path, and its shown objects to
    // path.objects; the objects are written last, so once they are there both files are complete.
    // Whether the BMP came.
    bool grab(const std::string& path, int timeoutMs = tqGuiHangMs);
    // Quits through the automation and waits for the exit; the exit status, or -1 when it hung. A
    // program that hangs has the stacks of its threads written to hang-stacks.txt in the session
    // folder (and to the test's output), then is killed.
    int quit(int timeoutMs = tqGuiHangMs);
    // Waits for the program to end by itself (after tqCloseFrame, say); the exit status, or -1 when it
    // hung, reported and killed as for quit.
    int waitExit(int timeoutMs = tqGuiHangMs);

    // Runs xdotool with these arguments on the program's display; its exit status.
    int xdotool(const std::vector<std::string>& arguments) const;
    // Runs xdotool, then has the program handle every event it made before it runs the next command
    // or writes the next dump: xdotool ends with a round trip to the server, so its events wait in the
    // program's queue, and the program goes idle only once that queue is empty. Whether xdotool
    // succeeded.
    bool input(const std::vector<std::string>& arguments);
    // Clicks the close button of a docking bar as the dump places it: at the right end of the bar's
    // caption, just above its window. xdotool's exit status, or -1 when the dump has no such bar.
    int clickBarClose(const tqGuiDump& dump, int barId) const;

    pid_t pid() const { return m_pid; }
    const std::string& folder() const { return m_folder; }
    std::string hivePath() const { return m_folder + "/config/Tarqo/Registry"; }
    const std::string& display() const { return m_display; }

private:
    bool waitForFile(const std::string& path, int timeoutMs);
    std::string nextDumpPath();
    void reportHang();

    std::string m_folder;
    std::string m_display;
    pid_t m_pid = -1;
    int m_dumps = 0;
    std::string m_startDump;
};

std::string tqReadFile(const std::string& path);
// A text field of a dump as the program had it: the dump writes "\r", "\n", "\t" and "\\" as two
// characters each.
std::string tqUndumpText(const std::string& text);
// How many times part stands in text, overlapping ones included.
size_t tqCountOf(const std::string& text, const std::string& part);
void tqWriteFile(const std::string& path, const std::string& text);

// A settings hive whose first recent server is 127.0.0.1 at port; with autoReconnect the program
// connects to it as it starts. Further sections may follow it.
std::string tqServerSettings(int port, bool autoReconnect = true);
// A double setting of a hive, as its bytes ("hex:..." in the order the program stores them).
std::string tqHiveDouble(double value);
