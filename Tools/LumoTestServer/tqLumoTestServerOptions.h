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
    // After this many frames, a length field that breaks the packet rule in place of the next packet;
    // then only the client's messages, until it closes the connection. -1 for none.
    int m_badLengthAfter = -1;

    // Clients served one after another, each from frame 0; 0 for any number (until the time is up).
    // Each new client is marked by a line when the option was given.
    int m_clients = 1;
    bool m_markClients = false;
    // Persistent boxes added to the scene, moved every frame.
    int m_objects = 0;
    // The boxes stay where they were added, and commands from standard input change them all at once.
    bool m_boxCommands = false;
    // Lines of console text sent after each frame's own text line, for figures of a busy console.
    int m_textLines = 0;
    // Timers and memory statistics every frame; the inspection objects; one snapshot at that frame (-1
    // for none).
    bool m_stats = false;
    bool m_inspect = false;
    // Commands from standard input change the inspection objects (implies m_inspect).
    bool m_inspectCommands = false;
    int m_snapshotFrame = -1;
    // Long-running defaults for a person trying the viewer, never past an hour.
    bool m_demo = false;

    // For the benchmarks' load figures (tqLumoTestServerLoad.h): the boxes alone, without the scripted
    // scene; boxes that stay where they were added; a last frame that removes nothing.
    bool m_objectsOnly = false;
    bool m_stillObjects = false;
    bool m_keepScene = false;
    // From frame m_recolourFrom on, m_recolourPerFrame of the boxes recoloured in every frame, in turn.
    int m_recolourPerFrame = 0;
    int m_recolourFrom = 0;
    // Objects added in one frame, recoloured all in another and removed all in a third.
    int m_bulkObjects = 0;
    // A line for each acknowledged frame: the milliseconds from its first byte to its acknowledgement.
    bool m_frameTimes = false;
    // How long a send may wait for a client that reads nothing before the connection is closed.
    int m_sendTimeoutMs = 1000;

    // False with a message in error when an argument is unknown or out of range; help is set for -h.
    bool parse(int argc, char** argv, std::string& error);
    bool m_help = false;

    static const char* usage();

private:
    void setDemoDefaults();
    bool parseEach(int argc, char** argv, std::string& error);
    // The options that take a value, ok cleared for a value out of range; false when name is none of
    // them.
    bool parseValueOption(const char* name, const char* value, bool& ok);
    // The options of the load figures that take a value; false when name is none of them.
    bool parseLoadOption(const char* name, const char* value, bool& ok);
};
