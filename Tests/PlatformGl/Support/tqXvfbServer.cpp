/*
 * Runs Xvfb as a child process and learns its display from it. start finds the program, forks with
 * a pipe whose write end the child inherits, and blocks until a whole line with the display number
 * has arrived. stop ends the child and reaps it; the destructor, a repeated start and a start that
 * fails while waiting all go through it. A positive m_pid therefore means a child that still has
 * to be reaped.
 */
#include "PlatformGl/Support/tqXvfbServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

tqXvfbServer::~tqXvfbServer()
{
    stop();
}

std::string tqXvfbServer::findProgram()
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size())
    {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
        {
            end = folders.size();
        }
        const std::string folder = folders.substr(start, end - start);
        // Empty and relative entries depend on the current folder and are passed over.
        if (!folder.empty() && folder[0] == '/')
        {
            const std::string candidate = folder + "/Xvfb";
            struct stat info;
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
            {
                return candidate;
            }
        }
        start = end + 1;
    }
    return std::string();
}

bool tqXvfbServer::start(const std::vector<std::string>& arguments)
{
    stop();
    const std::string program = findProgram();
    int pipeEnds[2];
    if (program.empty() || ::pipe(pipeEnds) != 0)
    {
        return false;
    }
    // Never reset: an X server resets as its last client leaves, and refuses one that comes meanwhile.
    std::vector<std::string> words = {program,     "-displayfd", std::to_string(pipeEnds[1]),
                                      "-nolisten", "tcp",        "-noreset"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
    {
        // These pointers lead into the strings of words, so words must not change from here until
        // the exec.
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        // The server dies with the test program, also when a time-out kills it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal is not sent for a parent that was gone before prctl ran; a changed
        // parent id reveals that case.
        if (::getppid() != parent)
        {
            ::_exit(125);
        }
        ::close(pipeEnds[0]);
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0)
        {
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    if (pid < 0)
    {
        ::close(pipeEnds[0]);
        return false;
    }
    m_pid = pid;

    // The display number and a newline arrive once the server accepts connections.
    std::string number;
    pollfd wait = {pipeEnds[0], POLLIN, 0};
    // Read byte by byte up to the newline, so a number that arrives in pieces is not cut short.
    while (number.empty() || number.back() != '\n')
    {
        char c;
        // A bound that only a server that hangs reaches, however busy the machine.
        if (::poll(&wait, 1, 60000) <= 0 || ::read(pipeEnds[0], &c, 1) != 1 || number.size() > 16)
        {
            ::close(pipeEnds[0]);
            stop();
            return false;
        }
        number += c;
    }
    ::close(pipeEnds[0]);
    number.pop_back();
    m_displayName = ":" + number;
    return true;
}

void tqXvfbServer::stop()
{
    // Without this check, kill with -1 would signal every process the user may signal.
    if (m_pid > 0)
    {
        ::kill(m_pid, SIGTERM);
        int status;
        // A signal can interrupt the wait; giving up then would leave a zombie.
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        m_pid = -1;
    }
    m_displayName.clear();
}
