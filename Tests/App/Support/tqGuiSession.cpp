#include "App/Support/tqGuiSession.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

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

// Waits for a child for at most timeoutMs; its exit status, or -1 when it is still running.
int waitChild(pid_t pid, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += 10)
    {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
        {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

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
} // namespace

tqXvfb::tqXvfb(const std::vector<std::string>& extraArguments)
{
    int fds[2];
    if (::pipe(fds) != 0)
    {
        return;
    }
    std::vector<std::string> words = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp"};
    const std::vector<std::string> screens =
        extraArguments.empty() ? std::vector<std::string>{"-screen", "0", "1280x1024x24"} : extraArguments;
    words.insert(words.end(), screens.begin(), screens.end());
    m_pid = ::fork();
    if (m_pid == 0)
    {
        ::close(fds[0]);
        std::vector<char*> argv = argvOf(words);
        ::execvp("Xvfb", argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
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
    static std::unique_ptr<tqXvfb> own = std::make_unique<tqXvfb>();
    return own->display();
}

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

bool tqGuiSession::start(const Options& options)
{
    m_display = options.display.empty() ? tqTestDisplay() : options.display;
    if (m_display.empty())
    {
        return false;
    }
    std::vector<std::string> words = options.prefix;
    words.push_back(LUMO_APP);
    words.insert(words.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string variable(*entry);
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

    m_pid = ::fork();
    if (m_pid == 0)
    {
        std::vector<char*> argv = argvOf(words);
        std::vector<char*> envp = argvOf(environment);
        if (::chdir(cwd.c_str()) != 0 || !std::freopen(log.c_str(), "w", stdout) ||
            !std::freopen(log.c_str(), "a", stderr))
        {
            ::_exit(126);
        }
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return m_pid > 0;
}

void tqGuiSession::send(const std::string& line)
{
    std::ofstream out(m_folder + "/automation", std::ios::app | std::ios::binary);
    out << line << '\n';
}

bool tqGuiSession::waitForFile(const std::string& path, int timeoutMs) const
{
    for (int waited = 0; waited <= timeoutMs; waited += 20)
    {
        if (fs::exists(path))
        {
            return true;
        }
        if (waitChild(m_pid, 0) != -1)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

tqGuiDump tqGuiSession::waitDump(const std::function<bool(const tqGuiDump&)>& ok, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    tqGuiDump last = dump();
    while (!ok(last) && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        last = dump();
    }
    return last;
}

tqGuiDump tqGuiSession::dump(int timeoutMs)
{
    const std::string path = m_folder + "/dump" + std::to_string(++m_dumps);
    send("dump\t" + path);
    tqGuiDump result;
    if (!waitForFile(path, timeoutMs))
    {
        return result;
    }
    std::istringstream lines(tqReadFile(path));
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

bool tqGuiSession::screenshot(const std::string& path, int timeoutMs)
{
    fs::remove(path);
    send("screenshot\t" + path);
    return waitForFile(path, timeoutMs);
}

int tqGuiSession::quit(int timeoutMs)
{
    send("quit");
    const int status = waitChild(m_pid, timeoutMs);
    if (status != -1)
    {
        m_pid = -1;
    }
    return status;
}

int tqGuiSession::xdotool(const std::vector<std::string>& arguments) const
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::setenv("DISPLAY", m_display.c_str(), 1);
        std::vector<std::string> words = {"xdotool"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv = argvOf(words);
        ::execvp("xdotool", argv.data());
        ::_exit(127);
    }
    return waitChild(child, 10000);
}

int tqGuiSession::clickBarClose(const tqGuiDump& dump, const std::string& barId) const
{
    const tqDumpLine* bar = dump.find("pane", barId);
    if (bar == nullptr || bar->size() != 9)
    {
        return -1;
    }
    const int right = std::stoi((*bar)[5]) + std::stoi((*bar)[7]);
    const int top = std::stoi((*bar)[6]);
    return xdotool({"mousemove", std::to_string(right - 10), std::to_string(top - 10), "click", "1"});
}
