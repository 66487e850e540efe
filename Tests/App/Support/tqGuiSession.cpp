/*
 * Runs the program under test as a child process on an X display and drives it through files. The
 * constructor creates an empty automation file, start() passes its path in LUMO_AUTOMATION, and
 * send() appends command lines to it; dumps and pictures come back as files whose appearance is
 * polled for. Mouse and keyboard input goes through xdotool instead. The session keeps the child's
 * pid until its exit status has been collected, then sets it to -1, and later calls go by that.
 * Settings have to be in the config folder before start(), which reads them to choose the network.
 */
#include "App/Support/tqGuiSession.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "App/Support/tqGuiDumpLines.h"

extern char** environ;

namespace
{
namespace fs = std::filesystem;
typedef std::chrono::steady_clock Clock;

// The pointers lead into the strings of words, so words must outlive the result and stay
// unchanged. The closing null is what the exec functions stop at.
std::vector<char*> argvOf(std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (std::string& word : words)
    {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    return argv;
}

// As a shell reports it: the exit code, or 128 plus the signal's number, so a child ended by
// SIGKILL (9) gives 137.
int statusOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits for a child for at most timeoutMs; its exit status, or -1 when it is still running.
int waitChild(pid_t pid, int timeoutMs)
{
    int result = -1;
    tqWaitUntil(
        [&]
        {
            int status = 0;
            // WNOHANG gives 0 while the child runs. Once the pid comes back the child is reaped
            // and the system may reuse the number, so a caller must not wait for it or signal it
            // again.
            if (::waitpid(pid, &status, WNOHANG) == pid)
            {
                result = statusOf(status);
            }
            return result != -1;
        },
        timeoutMs, 10);
    return result;
}

// Asks with SIGTERM first, and uses SIGKILL if the child is still there after three seconds. The
// test for pid > 0 matters: a failed fork leaves -1, and kill(-1) would signal every process the
// user may signal.
void stopChild(pid_t pid)
{
    if (pid > 0 && waitChild(pid, 0) == -1)
    {
        ::kill(pid, SIGTERM);
        if (waitChild(pid, 3000) == -1)
        {
            ::kill(pid, SIGKILL);
            waitChild(pid, 3000);
        }
    }
}

// In a child before exec: it dies with the test program, so that a test killed by its time-out
// leaves no program behind on the shared X server.
void dieWithParent(pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have ended before prctl took effect, and then no signal would ever come. That
    // is why callers take the parent's pid before the fork and pass it in.
    if (::getppid() != parent)
    {
        ::_exit(125);
    }
}

// The file must exist already, as there is no O_CREAT. The text goes out in a single write, which
// the id map files under /proc require.
bool writeSmallFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
    {
        return false;
    }
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written;
}

// In a child before exec: a network namespace of its own whose loopback is up, so that "localhost"
// answers (and refuses) there alone. Without the privilege for it, a user namespace that maps the
// user's own ids gives it.
bool enterPrivateNetwork()
{
    // Read before unshare: inside a new user namespace without a map, both calls would return the
    // overflow id instead of the user's own.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNET) != 0)
    {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        {
            return false;
        }
        // The kernel refuses an unprivileged process's gid_map until setgroups is denied, so this
        // comes first. The maps then hold one id each: "1000 1000 1" maps user 1000 to itself.
        writeSmallFile("/proc/self/setgroups", "deny");
        if (!writeSmallFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
            !writeSmallFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
        {
            return false;
        }
    }
    // A new network namespace starts with its loopback down. The socket serves only as a handle
    // for the ioctl calls, and has to be made after unshare to belong to the new namespace.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        return false;
    }
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    // The flags just read are kept and IFF_UP is added, since SIOCSIFFLAGS sets the whole word.
    request.ifr_flags = short(request.ifr_flags | IFF_UP);
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return up;
}

// Whether a program with these settings dials the default port first: its first recent server is
// not named, or named at 25001.
bool dialsTheDefaultPort(const std::string& hive)
{
    // The value is eight hexadecimal digits after "dword:", so 25001 stands there as 000061a9. An
    // empty hive, as from a file that does not exist, has no such key and counts as the default
    // port.
    const std::string key = "\"LastGoodMachinePort0\"=dword:";
    const size_t at = hive.find(key);
    return at == std::string::npos ||
           std::strtoul(hive.substr(at + key.size(), 8).c_str(), nullptr, 16) == 25001;
}

// Runs a program with its output in a file, for at most timeoutMs; its exit status, -1 on time-out.
int runToFile(std::vector<std::string> words, const std::string& output, int timeoutMs)
{
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0)
    {
        dieWithParent(parent);
        std::vector<char*> argv = argvOf(words);
        if (!std::freopen(output.c_str(), "w", stdout) || ::dup2(STDOUT_FILENO, STDERR_FILENO) < 0)
        {
            ::_exit(126);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    const int status = child > 0 ? waitChild(child, timeoutMs) : -1;
    if (status == -1)
    {
        // Reached on a time-out, and also after a failed fork, where child is -1 and stopChild
        // does nothing.
        stopChild(child);
    }
    return status;
}
} // namespace

// Xvfb picks a free display number itself and writes it to the pipe once it is ready, so the
// constructor returns with a server that can be connected to. If the pipe, the fork or Xvfb fails,
// m_display is not set.
tqXvfb::tqXvfb(const std::vector<std::string>& extraArguments)
{
    // Made without close-on-exec, because Xvfb has to inherit the write end under the number given
    // in its arguments.
    int fds[2];
    if (::pipe(fds) != 0)
    {
        return;
    }
    // Never reset: an X server resets as its last client leaves, and refuses one that comes meanwhile.
    std::vector<std::string> words = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                      "-nolisten", "tcp",        "-noreset"};
    const std::vector<std::string> screens =
        extraArguments.empty() ? std::vector<std::string>{"-screen", "0", "1280x1024x24"} : extraArguments;
    words.insert(words.end(), screens.begin(), screens.end());
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0)
    {
        dieWithParent(parent);
        ::close(fds[0]);
        // Quiet: -displayfd reports every display number it finds taken.
        if (!std::freopen("/dev/null", "w", stderr))
        {
            ::_exit(126);
        }
        std::vector<char*> argv = argvOf(words);
        ::execvp("Xvfb", argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent's write end is closed by now; if it were open, read would never see the end of
    // the pipe when Xvfb fails, and this loop would hang. The text "7" and a newline give the
    // display ":7".
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
    {
        number += c;
    }
    ::close(fds[0]);
    if (!number.empty())
    {
        m_display = ":" + number;
    }
}

tqXvfb::~tqXvfb()
{
    stopChild(m_pid);
}

std::string tqTestDisplay()
{
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && display[0] != '\0')
    {
        return display;
    }
    // Started at the first call that finds no DISPLAY, then shared by later calls and stopped when
    // the test program exits.
    static std::unique_ptr<tqXvfb> own = std::make_unique<tqXvfb>();
    return own->display();
}

// The socket is bound but never listens, so connections to its port are refused, while holding it
// keeps other programs from taking the port. Port 0 in the address lets the system choose, and
// getsockname tells which one it chose.
tqRefusedPort::tqRefusedPort()
{
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    {
        return;
    }
    m_port = ntohs(address.sin_port);
}

tqRefusedPort::~tqRefusedPort()
{
    if (m_socket >= 0)
    {
        ::close(m_socket);
    }
}

// The first line with that key, and with that second field unless field1 is empty. The pointer
// leads into this dump's own lines, so it must not outlive the dump; calling this on a temporary
// leaves it dangling.
const tqDumpLine* tqGuiDump::find(const std::string& key, const std::string& field1) const
{
    for (const tqDumpLine& line : lines)
    {
        if (!line.empty() && line[0] == key && (field1.empty() || (line.size() > 1 && line[1] == field1)))
        {
            return &line;
        }
    }
    return nullptr;
}

std::vector<tqDumpLine> tqGuiDump::all(const std::string& key) const
{
    std::vector<tqDumpLine> found;
    for (const tqDumpLine& line : lines)
    {
        if (!line.empty() && line[0] == key)
        {
            found.push_back(line);
        }
    }
    return found;
}

bool tqGuiDump::menuOpen() const
{
    const tqDumpMenus menus = tqDumpMenus::find(*this);
    return menus.complete() && menus.count() != "0";
}

// Empty fields are kept so that positions hold: "a", two tabs and "b" give three fields, the
// middle one empty. A blank line gives one empty field. Escapes stay as written; tqUndumpText
// undoes them.
tqGuiDump tqParseDump(const std::string& text)
{
    tqGuiDump result;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        tqDumpLine fields;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        {
            fields.push_back(line.substr(start, tab - start));
        }
        fields.push_back(line.substr(start));
        result.lines.push_back(fields);
    }
    return result;
}

// A file that cannot be opened gives "", the same as an empty one.
std::string tqReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void tqWriteFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The bytes are written in memory order, so on a little-endian machine 1.0 becomes
// hex:00,00,00,00,00,00,f0,3f.
std::string tqHiveDouble(double value)
{
    unsigned char b[8];
    std::memcpy(b, &value, 8);
    char text[64];
    std::snprintf(text, sizeof text, "hex:%02x,%02x,%02x,%02x,%02x,%02x,%02x,%02x", b[0], b[1], b[2], b[3],
                  b[4], b[5], b[6], b[7]);
    return text;
}

std::string tqServerSettings(int port, bool autoReconnect)
{
    char text[512];
    std::snprintf(
        text, sizeof(text),
        "LUMOREGISTRY 1\n[Software\\Tarqo\\TarqoLumoscope\\Connections]\n\"AutoReconnect\"=dword:%08x\n"
        "\"LastGoodMachineName0\"=\"127.0.0.1\"\n\"LastGoodMachinePort0\"=dword:%08x\n",
        autoReconnect ? 1 : 0, port);
    return text;
}

// Deletes whatever the folder held before. keepSettingsOf must therefore name another session's
// folder, whose config is copied in so that the program starts with the settings left there.
tqGuiSession::tqGuiSession(const std::string& folder, const std::string& keepSettingsOf) : m_folder(folder)
{
    fs::remove_all(folder);
    fs::create_directories(folder + "/config");
    if (!keepSettingsOf.empty())
    {
        fs::copy(keepSettingsOf + "/config", folder + "/config", fs::copy_options::recursive);
    }
    tqWriteFile(folder + "/automation", "");
}

tqGuiSession::~tqGuiSession()
{
    stopChild(m_pid);
}

// True means only that the fork succeeded. A child that fails before or at exec ends with a status
// from 124 to 127, which waitExit() returns.
bool tqGuiSession::start(const Options& options)
{
    m_display = options.display.empty() ? tqTestDisplay() : options.display;
    if (m_display.empty())
    {
        return false;
    }
    // Off the frame's menus, tool bar and views: the far corner of the screen, where the server clamps
    // the move to (no --sync: that would wait for a move past the edge). xdotool ends with a round
    // trip, so the pointer is there before the program connects.
    xdotool({"mousemove", "100000", "100000"});

    std::vector<std::string> words = options.prefix;
    // The prefix comes before the program, so that a wrapper command can run it with its
    // arguments.
    words.push_back(options.program.empty() ? std::string(LUMO_APP) : options.program);
    words.insert(words.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string variable(*entry);
        // The name keeps its "=", so that DISPLAY does not also match a longer name that begins
        // with it. Inherited LUMO_ variables are dropped, as are those the options set, so that
        // the surroundings of the test do not reach the program in their place.
        const std::string name = variable.substr(0, variable.find('=') + 1);
        bool replaced = name == "DISPLAY=" || name.rfind("LUMO_", 0) == 0;
        for (const std::string& own : options.environment)
        {
            replaced = replaced || own.rfind(name, 0) == 0;
        }
        if (!replaced)
        {
            environment.push_back(variable);
        }
    }
    environment.push_back("DISPLAY=" + m_display);
    environment.push_back("LUMO_CONFIG_HOME=" + m_folder + "/config");
    environment.push_back("LUMO_AUTOMATION=" + m_folder + "/automation");
    environment.push_back("GTK_THEME=Adwaita");
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    const std::string cwd = options.workingFolder.empty() ? m_folder : options.workingFolder;
    const std::string log = m_folder + "/program.log";
    // A program that would dial 25001 gets a network of its own, where no server of this machine
    // can answer it. The settings are read here in the parent, before the fork.
    const bool privateNetwork = options.privateNetwork || dialsTheDefaultPort(tqReadFile(hivePath()));

    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0)
    {
        dieWithParent(parent);
        std::vector<char*> argv = argvOf(words);
        std::vector<char*> envp = argvOf(environment);
        // Both outputs share one open file, as "2>&1" does: with a file each, what one wrote would be
        // overwritten by the other's next line.
        if (::chdir(cwd.c_str()) != 0 || !std::freopen(log.c_str(), "w", stdout) ||
            ::dup2(STDOUT_FILENO, STDERR_FILENO) < 0)
        {
            ::_exit(126);
        }
        // Comes after the redirection, so that the message ends up in program.log.
        if (privateNetwork && !enterPrivateNetwork())
        {
            std::fprintf(stderr, "gui session: no network of its own for the program: %s\n",
                         std::strerror(errno));
            ::_exit(124);
        }
        dieWithParent(parent); // again: new credentials may have cleared it
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return m_pid > 0;
}

// Noticing the end here uses up the exit status: a later quit() or waitExit() returns -1. The
// waits for files and dumps call this too.
bool tqGuiSession::running()
{
    if (m_pid > 0 && waitChild(m_pid, 0) != -1)
    {
        m_pid = -1;
    }
    return m_pid > 0;
}

// The file is opened and closed for each line, so the line is written out by the time this
// returns.
void tqGuiSession::send(const std::string& line)
{
    std::ofstream out(m_folder + "/automation", std::ios::app | std::ios::binary);
    out << line << '\n';
}

bool tqGuiSession::waitForFile(const std::string& path, int timeoutMs)
{
    bool exists = false;
    tqWaitUntil([&] { return (exists = fs::exists(path)) || !running(); }, timeoutMs);
    // Looks once more, because the program may have written the file between the last look and its
    // end.
    return exists || fs::exists(path);
}

// The counter gives each dump a new path, so an earlier dump is never taken for the one just asked
// for.
std::string tqGuiSession::nextDumpPath()
{
    return m_folder + "/dump" + std::to_string(++m_dumps);
}

// Takes at least one dump and returns the last one even if ok never held, so callers test it
// again. The time limit also applies to each single dump, so one begun just before the end can
// take the whole wait to nearly twice timeoutMs.
tqGuiDump tqGuiSession::waitDump(const std::function<bool(const tqGuiDump&)>& ok, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    tqGuiDump last = dump(timeoutMs);
    while (!ok(last) && Clock::now() < end && running())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        last = dump(timeoutMs);
    }
    return last;
}

tqGuiDump tqGuiSession::dump(int timeoutMs)
{
    const std::string path = nextDumpPath();
    send("dump\t" + path);
    return waitForFile(path, timeoutMs) ? tqParseDump(tqReadFile(path)) : tqGuiDump();
}

// Puts the request in the automation file without waiting; startDump() later reads the answer from
// the path remembered here.
void tqGuiSession::dumpAtStart()
{
    m_startDump = nextDumpPath();
    send("dump\t" + m_startDump);
}

tqGuiDump tqGuiSession::startDump(int timeoutMs)
{
    return !m_startDump.empty() && waitForFile(m_startDump, timeoutMs) ? tqParseDump(tqReadFile(m_startDump))
                                                                       : tqGuiDump();
}

bool tqGuiSession::screenshot(const std::string& path, int timeoutMs)
{
    // An old picture at this path would end the wait at once.
    fs::remove(path);
    send("screenshot\t" + path);
    return waitForFile(path, timeoutMs);
}

bool tqGuiSession::grab(const std::string& path, int timeoutMs)
{
    fs::remove(path);
    fs::remove(path + ".objects");
    send("grab\t" + path);
    // Waits for the ".objects" file, then requires the picture to be there already, without a
    // second wait.
    return waitForFile(path + ".objects", timeoutMs) && fs::exists(path);
}

int tqGuiSession::quit(int timeoutMs)
{
    if (m_pid <= 0)
    {
        return -1;
    }
    send("quit");
    // Here -1 means still running after the time-out. reportHang() then stops the program, so
    // after quit() no process is left in either case.
    const int status = waitChild(m_pid, timeoutMs);
    if (status != -1)
    {
        m_pid = -1;
        return status;
    }
    reportHang();
    return -1;
}

// Like quit(), but sends nothing: for a program that something else ends, such as a close request
// to its frame.
int tqGuiSession::waitExit(int timeoutMs)
{
    if (m_pid <= 0)
    {
        return -1;
    }
    const int status = waitChild(m_pid, timeoutMs);
    if (status != -1)
    {
        m_pid = -1;
        return status;
    }
    reportHang();
    return -1;
}

void tqGuiSession::reportHang()
{
    const std::string stacks = m_folder + "/hang-stacks.txt";
    // gdb needs the process alive, so the stacks are taken before stopChild.
    runToFile({"gdb", "-p", std::to_string(m_pid), "-batch", "-nx", "-ex", "thread apply all bt"}, stacks,
              tqGuiHangMs);
    std::cerr << "The program (process " << m_pid << ") did not end; its threads:\n"
              << tqReadFile(stacks) << "Its output:\n"
              << tqReadFile(m_folder + "/program.log");
    stopChild(m_pid);
    m_pid = -1;
}

// Returns xdotool's exit status, 0 on success, or -1 if it could not be started or was stopped
// after tqGuiHangMs.
int tqGuiSession::xdotool(const std::vector<std::string>& arguments) const
{
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0)
    {
        dieWithParent(parent);
        ::setenv("DISPLAY", m_display.c_str(), 1);
        std::vector<std::string> words = {"xdotool"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        // Programs of other tests share the X server: a search finds this session's windows only.
        if (words.size() > 1 && words[1] == "search" && m_pid > 0)
        {
            // Inserted right after "search", so "search --name X" becomes "search --all --pid 123
            // --name X". Without --all, xdotool accepts a window that meets any one of the
            // conditions.
            words.insert(words.begin() + 2, {"--all", "--pid", std::to_string(m_pid)});
        }
        std::vector<char*> argv = argvOf(words);
        ::execvp("xdotool", argv.data());
        ::_exit(127);
    }
    const int status = waitChild(child, tqGuiHangMs);
    if (status == -1)
    {
        stopChild(child);
    }
    return status;
}

// The "wait-idle" line is sent even when xdotool failed, and this does not wait for the program to
// act on it.
bool tqGuiSession::input(const std::vector<std::string>& arguments)
{
    const bool done = xdotool(arguments) == 0;
    send("wait-idle");
    return done;
}

size_t tqCountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // The search goes on one character after each match, so overlapping ones count: "aa" is found
    // twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++count;
    }
    return count;
}

std::string tqUndumpText(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // One pass from left to right, so an escaped backslash followed by n stays a backslash and
        // an n, not a line break. Other escaped characters stand for themselves, and a lone
        // backslash at the end is kept.
        if (text[i] == '\\' && i + 1 < text.size())
        {
            const char c = text[++i];
            out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
        else
        {
            out += text[i];
        }
    }
    return out;
}

int tqGuiSession::clickBarClose(const tqGuiDump& dump, int barId) const
{
    const tqDumpPane bar = tqDumpPane::find(dump, barId);
    if (!bar.complete())
    {
        return -1;
    }
    const tqScreenRect place = bar.rect();
    const int right = place.x + place.width;
    const int top = place.y;
    // The close button lies in the caption above the pane's rectangle, near its right end. For a
    // pane at 100,200 that is 300 wide, the click goes to 390,190.
    return xdotool(
        {"mousemove", "--sync", std::to_string(right - 10), std::to_string(top - 10), "click", "1"});
}
