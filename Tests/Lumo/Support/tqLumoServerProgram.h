#pragma once
// Runs the test debug server program for a client test: standard output on a pipe read line by line
// with bounded waits (so that a test never blocks on a server that says nothing), killed at the end if
// it is still running, and killed by the kernel with the test program. The program path comes from the
// build (LUMO_TEST_SERVER). With withInput its standard input is a pipe that writeLine feeds.

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class tqLumoServerProgram
{
public:
    tqLumoServerProgram(const char* program, const std::vector<std::string>& arguments,
                        bool withInput = false)
    {
        int fds[2];
        int input[2] = {-1, -1};
        if (::pipe2(fds, O_CLOEXEC) != 0 || (withInput && ::pipe2(input, O_CLOEXEC) != 0))
        {
            return;
        }
        std::vector<std::string> all = {program};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : all)
        {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0)
        {
            // The server dies with the test program, also when a time-out kills that one.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int quiet = ::open("/dev/null", O_WRONLY);
            if (::getppid() != parent || ::dup2(fds[1], 1) < 0 || (withInput && ::dup2(input[0], 0) < 0) ||
                quiet < 0 || ::dup2(quiet, 2) < 0)
            {
                ::_exit(126);
            }
            ::execv(program, argv.data());
            ::_exit(127);
        }
        m_pid = m_pid > 0 ? m_pid : -1;
        ::close(fds[1]);
        m_output = fds[0];
        if (withInput)
        {
            ::close(input[0]);
            m_input = input[1];
            // A program that ended early must fail the write, not end the test.
            ::signal(SIGPIPE, SIG_IGN);
        }
    }

    ~tqLumoServerProgram()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0)
        {
            ::close(m_output);
        }
        if (m_input >= 0)
        {
            ::close(m_input);
        }
    }

    tqLumoServerProgram(const tqLumoServerProgram&) = delete;
    tqLumoServerProgram& operator=(const tqLumoServerProgram&) = delete;

    bool started() const { return m_pid > 0 && m_output >= 0; }

    // Writes one line to the program's standard input (a program started withInput); false when it
    // cannot.
    bool writeLine(const std::string& line)
    {
        const std::string text = line + "\n";
        return m_input >= 0 && ::write(m_input, text.data(), text.size()) == ssize_t(text.size());
    }

    // The next output line, waiting at most timeoutMs; false at the end of the output or on time-out.
    bool readLine(std::string& line, int timeoutMs = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;)
        {
            const size_t newline = m_pending.find('\n');
            if (newline != std::string::npos)
            {
                line = m_pending.substr(0, newline);
                m_pending.erase(0, newline + 1);
                m_lines.push_back(line);
                return true;
            }
            const int left = int(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
            if (left <= 0 || m_output < 0)
            {
                return false;
            }
            pollfd waiting{m_output, POLLIN, 0};
            if (::poll(&waiting, 1, left) <= 0)
            {
                return false;
            }
            char buffer[4096];
            const ssize_t n = ::read(m_output, buffer, sizeof(buffer));
            if (n < 0 && errno == EINTR)
            {
                continue;
            }
            if (n <= 0)
            {
                return false;
            }
            m_pending.append(buffer, size_t(n));
        }
    }

    // The port of the first line, "listening <port>"; -1 when it does not come.
    int readPort()
    {
        std::string line;
        if (!readLine(line) || line.compare(0, 10, "listening ") != 0)
        {
            return -1;
        }
        return std::atoi(line.c_str() + 10);
    }

    // Reads lines until one equals line (or starts with it, when prefix is set).
    bool waitFor(const std::string& wanted, bool prefix = false, int timeoutMs = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::string line;
        while (std::chrono::steady_clock::now() < end)
        {
            const int left = int(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
            if (!readLine(line, left > 0 ? left : 1))
            {
                return false;
            }
            if (line == wanted || (prefix && line.compare(0, wanted.size(), wanted) == 0))
            {
                return true;
            }
        }
        return false;
    }

    // Reads on until the acknowledgements among every line read number at least count; the lines
    // read on the way. A client acknowledges each frame once it has processed it, on the stream that
    // carries its other messages: so once the acknowledgement of a frame is read, so is every message
    // it sent before processing that frame.
    std::vector<std::string> readUntilAcks(size_t count, int timeoutMs = 10000)
    {
        size_t acks = 0;
        for (const std::string& seen : m_lines)
        {
            acks += seen == "ack" ? 1 : 0;
        }
        std::vector<std::string> read;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::string line;
        while (acks < count && std::chrono::steady_clock::now() < end)
        {
            const int left = int(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
            if (!readLine(line, left > 0 ? left : 1))
            {
                break;
            }
            read.push_back(line);
            acks += line == "ack" ? 1 : 0;
        }
        return read;
    }

    // Reads and drops whatever output is waiting, so that a long run never fills the pipe and stalls the
    // program; lines read before are kept.
    void discardOutput()
    {
        char buffer[4096];
        pollfd waiting{m_output, POLLIN, 0};
        while (m_output >= 0 && ::poll(&waiting, 1, 0) > 0 && ::read(m_output, buffer, sizeof(buffer)) > 0)
        {
        }
        m_pending.clear();
    }

    // Every line read so far.
    const std::vector<std::string>& lines() const { return m_lines; }

    // The exit status once the program has ended by itself within timeoutMs (its output is read on the
    // way); -1 when it did not end, or ended by a signal.
    int exitStatus(int timeoutMs = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_pid > 0)
        {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
            {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() > end)
            {
                return -1;
            }
            std::string line;
            readLine(line, 10);
        }
        return -1;
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    int m_input = -1;
    std::string m_pending;
    std::vector<std::string> m_lines;
};
