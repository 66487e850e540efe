#pragma once
// Command line of the test debug server.

#include <string>

struct tqLumoTestServerOptions
{
    int m_port = 25001;
    // The version handshake: what the server claims, and the oldest client it works with.
    long long m_version = 4510;
    long long m_minimumCompatible = 4510;
    std::string m_platform = "Linux x86-64";
    // The scene stops after this many frames, and the whole program after this many seconds, whatever
    // the client does.
    int m_frames = 600;
    double m_seconds = 60.0;
    // Milliseconds between frames, and the frame time sent with each step.
    int m_intervalMs = 16;
    float m_frameTime = 16.6666f;
    // Wait for the client's acknowledgement of each frame before the next one.
    bool m_waitForAck = false;
    // After the last frame, how long to go on printing the client's messages (until it disconnects).
    int m_lingerMs = 500;

    // False with a message in error when an argument is unknown or out of range; help is set for -h.
    bool parse(int argc, char** argv, std::string& error);
    bool m_help = false;

    static const char* usage();
};
