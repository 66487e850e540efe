#pragma once
// An X server of a test's own, for screens the test command's display does not have (two monitors,
// an 8-bit screen). Xvfb picks a free display itself and reports it through a pipe, so tests running
// side by side never race for a number. The server is stopped by its process id.

#include <string>
#include <sys/types.h>
#include <vector>

class tqXvfbServer
{
public:
    ~tqXvfbServer();

    // The Xvfb program on PATH; empty when there is none.
    static std::string findProgram();

    // Starts Xvfb with the given arguments (screens, extensions) and waits until it accepts clients.
    // False when it is missing or does not come up. It never resets, and dies with the test program.
    bool start(const std::vector<std::string>& arguments);
    void stop();

    // ":N" of the running server.
    const std::string& getDisplayName() const { return m_displayName; }

private:
    pid_t m_pid = -1;
    std::string m_displayName;
};
