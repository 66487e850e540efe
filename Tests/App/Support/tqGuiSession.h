#pragma once
// Runs the desktop program as a person would: under an X server (the test command's, or an Xvfb of
// our own when DISPLAY is unset), with a settings folder and a working folder of its own, driven
// through the program's automation file and through real pointer and key events from xdotool.

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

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

// One line of the program's state dump, split at tabs.
typedef std::vector<std::string> tqDumpLine;

struct tqGuiDump
{
    std::vector<tqDumpLine> lines;

    // The first line whose first fields are key (and field1 when given); null when none.
    const tqDumpLine* find(const std::string& key, const std::string& field1 = std::string()) const;
    std::vector<tqDumpLine> all(const std::string& key) const;
};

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
    };

    // folder: the session's own folder (made fresh); settings live in folder/config, which starts as
    // a copy of the settings of the session folder keepSettingsOf when one is given.
    explicit tqGuiSession(const std::string& folder, const std::string& keepSettingsOf = std::string());
    ~tqGuiSession();

    bool start(const Options& options);
    void send(const std::string& line);
    // Asks for a dump and waits for it; an empty dump after the timeout.
    tqGuiDump dump(int timeoutMs = 20000);
    // Dumps every 100 ms until ok holds or timeoutMs have passed; the last dump either way.
    tqGuiDump waitDump(const std::function<bool(const tqGuiDump&)>& ok, int timeoutMs = 20000);
    bool screenshot(const std::string& path, int timeoutMs = 20000);
    // Quits through the automation and waits for the exit; the exit status, or -1 when it hung.
    int quit(int timeoutMs = 20000);

    // Runs xdotool with these arguments on the program's display; its exit status.
    int xdotool(const std::vector<std::string>& arguments) const;
    // Clicks the close button of a docking bar as the dump places it: at the right end of the bar's
    // caption, just above its window. xdotool's exit status, or -1 when the dump has no such bar.
    int clickBarClose(const tqGuiDump& dump, const std::string& barId) const;

    pid_t pid() const { return m_pid; }
    const std::string& folder() const { return m_folder; }
    std::string hivePath() const { return m_folder + "/config/Tarqo/Registry"; }
    const std::string& display() const { return m_display; }

private:
    bool waitForFile(const std::string& path, int timeoutMs) const;

    std::string m_folder;
    std::string m_display;
    pid_t m_pid = -1;
    int m_dumps = 0;
};

std::string tqReadFile(const std::string& path);
void tqWriteFile(const std::string& path, const std::string& text);

// A settings hive whose first recent server is 127.0.0.1 at port; with autoReconnect the program
// connects to it as it starts. Further sections may follow it.
std::string tqServerSettings(int port, bool autoReconnect = true);
