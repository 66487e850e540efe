/*
 * Turns the command line into the settings of the test server. Each argument is either a flag,
 * which sets a bool, or a name followed by a value, which is checked against a range and stored;
 * the first bad argument ends parsing with a message in error. Value options are looked up in one
 * function and then in a second one for load figures. A demonstration is parsed twice, so that its
 * defaults lie beneath the options given.
 */
#include "Tools/LumoTestServer/tqLumoTestServerOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{
// Accepts a whole decimal number within low and high, both included. Text such as "12x" or an
// empty string is refused, and out then keeps its old value.
bool toInteger(const char* text, long long low, long long high, long long& out)
{
    char* end = nullptr;
    // strtoll reports overflow through errno but never clears it, so an earlier error would
    // otherwise make a good number fail.
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high)
    {
        return false;
    }
    out = v;
    return true;
}

bool toNumber(const char* text, double low, double high, double& out)
{
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    // The range test is written as a negated "inside" because strtod also reads "nan", for which
    // every comparison is false: this form refuses it, while v < low || v > high would let it
    // through.
    if (errno != 0 || end == text || *end != '\0' || !(v >= low && v <= high))
    {
        return false;
    }
    out = v;
    return true;
}
// The longest a demonstration runs.
const double DEMO_SECONDS = 3600.0;

bool isFlag(const char* name, const char* flag)
{
    return std::strcmp(name, flag) == 0;
}
} // namespace

// The ranges in this text are written by hand and not taken from the parsing code, so a changed
// limit has to be changed in both places.
const char* tqLumoTestServerOptions::usage()
{
    return "usage: lumo-test-server [options]\n"
           "Listens on 127.0.0.1, plays a scripted scene to the first client and prints each message the\n"
           "client sends, one per line.\n"
           "  --port N          port to listen on, 0 for any free one (default 25001)\n"
           "  --version N       protocol version sent in the handshake (default 4510)\n"
           "  --minimum N       oldest client version the server works with (default 4510)\n"
           "  --platform TEXT   platform text of the handshake (default \"Linux x86-64\")\n"
           "  --frames N        frames to play, 1 to 1000000 (default 600)\n"
           "  --seconds S       the program ends after S seconds whatever happens (default 60)\n"
           "  --interval MS     milliseconds between frames (default 16)\n"
           "  --frame-time MS   frame time sent with each step (default 16.6666)\n"
           "  --wait-ack        wait for the client's acknowledgement of each frame\n"
           "  --linger MS       go on printing messages this long after the last frame (default 500)\n"
           "  --bad-length-after N  after N frames (0 to 1000000) send a packet length that no packet may\n"
           "                    have (134217729) and a line \"bad-length\", then print the client's\n"
           "                    messages until it closes the connection\n"
           "  --clients N       serve N clients one after another, 1 to 1000, each from frame 0; a line\n"
           "                    \"client <n>\" marks each; --seconds still bounds the whole program\n"
           "  --objects N       N more boxes in a grid, moved every frame, 0 to 1000000 (default 0)\n"
           "  --box-commands    the boxes stay where they were added; commands from standard input, one\n"
           "                    a line, change them all in the next frame: recolour AARRGGBB (every box\n"
           "                    takes that colour), remove (every box leaves the scene); printed back as\n"
           "                    with --inspect-commands\n"
           "  --text-lines N    N more lines of console text in every frame, 0 to 10000 (default 0)\n"
           "  --stats           performance timers of two threads and memory statistics every frame\n"
           "  --inspect         announce a small object graph and answer inspection requests with it\n"
           "  --inspect-commands  --inspect, and commands from standard input, one a line, that change\n"
           "                    the objects: hold (answers to requests wait from then on), release (sends\n"
           "                    them), remove N (the N-th announced object is removed), history K (the\n"
           "                    first body's array gets K entries and the body is sent), unlink N (the\n"
           "                    N-th body's pointer becomes null); \"command <line>\" is printed for each\n"
           "                    one done, \"command-refused <line>\" for any other line\n"
           "  --snapshot F      send one snapshot (a small packfile) at frame F\n"
           "  --demo            for trying the viewer: 1000000 frames, an hour at most (--seconds may only\n"
           "                    shorten it), any number of clients, --stats and --inspect; other options\n"
           "                    still apply\n"
           "Options for load figures:\n"
           "  --objects-only    send only the --objects boxes (and the viewers and steps), no scripted "
           "scene\n"
           "  --still-objects   the --objects boxes stay where the first frame adds them\n"
           "  --keep-scene      the last frame removes nothing, so with --linger the scene stays shown\n"
           "  --recolour-per-frame K  K of the --objects boxes recoloured in every frame but a last one\n"
           "                    that removes them, in turn, 0 to 100000 (default 0)\n"
           "  --recolour-from F the first frame that recolours (default 0)\n"
           "  --bulk-objects N  N objects added in frame 10, all recoloured in frame 20 and all removed in\n"
           "                    frame 30, 0 to 1000000 (default 0)\n"
           "  --frame-times     with --wait-ack, a line \"frame-ms <n> <ms>\" for each frame: from its\n"
           "                    first byte to its acknowledgement\n"
           "  --send-timeout MS how long one send waits for a client that reads nothing before it looks at\n"
           "                    the deadline again, 1 to 3600000 (default 1000); a send gives up only when\n"
           "                    the client goes away or the deadline passes\n";
}

// Sets only what a demonstration changes; the other members keep the values they have, so parse
// resets the object first.
void tqLumoTestServerOptions::setDemoDefaults()
{
    m_demo = true;
    m_frames = 1000000;
    m_seconds = DEMO_SECONDS;
    // Stands for any number of clients. The --clients option accepts 1 to 1000, so it cannot ask
    // for this value itself.
    m_clients = 0;
    m_markClients = true;
    m_stats = true;
    m_inspect = true;
}

// The first pass checks every argument and finds out whether --demo is among them. With "--frames
// 100 --demo" the second pass starts from 1000000 frames and sets 100 again, just as it would with
// the two swapped.
bool tqLumoTestServerOptions::parse(int argc, char** argv, std::string& error)
{
    if (!parseEach(argc, argv, error))
    {
        return false;
    }
    // After a help request the first pass has stopped early, and the settings need no second pass.
    if (m_demo && !m_help)
    {
        // The demonstration's defaults come first, so that the options given change them whatever the
        // order: read again over them.
        *this = tqLumoTestServerOptions();
        // The reset has cleared m_demo as well; this sets it again, along with the other defaults.
        setDemoDefaults();
        // The result needs no test: the same arguments passed the first time, and whether one is
        // accepted does not depend on the settings already stored.
        parseEach(argc, argv, error);
    }
    // The --seconds option by itself allows up to 86400, so the tighter limit of a demonstration
    // is applied here, after both passes: 1800 is accepted, 7200 refused.
    if (m_demo && m_seconds > DEMO_SECONDS)
    {
        error = "a demonstration runs an hour at most: --seconds " + std::to_string(m_seconds);
        return false;
    }
    return true;
}

// Settings are stored as the arguments are read, so after a failure those before the bad one have
// already taken effect. An option given twice keeps its last value.
bool tqLumoTestServerOptions::parseEach(int argc, char** argv, std::string& error)
{
    for (int i = 1; i < argc; i++)
    {
        const char* name = argv[i];
        if (isFlag(name, "-h") || isFlag(name, "--help"))
        {
            // Returns at once, so arguments after the help option are not looked at, while a bad
            // one before it has already failed.
            m_help = true;
            return true;
        }
        // Points at the member a flag sets. Null means the name is no flag, and it is then treated
        // as an option with a value; a new flag therefore needs an entry here, or it would swallow
        // the argument after it.
        bool* const flag = isFlag(name, "--wait-ack")           ? &m_waitForAck
                           : isFlag(name, "--stats")            ? &m_stats
                           : isFlag(name, "--inspect")          ? &m_inspect
                           : isFlag(name, "--inspect-commands") ? &m_inspectCommands
                           : isFlag(name, "--box-commands")     ? &m_boxCommands
                           : isFlag(name, "--demo")             ? &m_demo
                           : isFlag(name, "--objects-only")     ? &m_objectsOnly
                           : isFlag(name, "--still-objects")    ? &m_stillObjects
                           : isFlag(name, "--keep-scene")       ? &m_keepScene
                           : isFlag(name, "--frame-times")      ? &m_frameTimes
                                                                : nullptr;
        if (flag != nullptr)
        {
            *flag = true;
            // Commands that change the objects need those objects announced, so --inspect-commands
            // turns inspection on too, in whichever order the two are given.
            m_inspect = m_inspect || m_inspectCommands;
            continue;
        }
        // Checked before the name is looked up, so an unknown name at the very end is reported as
        // missing its value.
        if (i + 1 >= argc)
        {
            error = std::string("missing value after ") + name;
            return false;
        }
        // Takes the next argument as it stands, even when it starts with a dash, which lets
        // negative numbers through, as in "--version -1". The increment keeps the loop from
        // reading the value as an option.
        const char* value = argv[++i];
        bool ok = true;
        // Two answers come back: the return value tells whether the name is known, and ok whether
        // its value was accepted, so that each gets its own message.
        if (!parseValueOption(name, value, ok))
        {
            error = std::string("unknown option ") + name;
            return false;
        }
        if (!ok)
        {
            error = std::string("bad value for ") + name + ": " + value;
            return false;
        }
    }
    return true;
}

// Tries the names one by one and leaves those it does not have to parseLoadOption. ok starts as
// true in the caller and changes only where a value is checked.
bool tqLumoTestServerOptions::parseValueOption(const char* name, const char* value, bool& ok)
{
    long long n = 0;
    double d = 0.0;
    if (std::strcmp(name, "--port") == 0)
    {
        ok = toInteger(value, 0, 65535, n);
        // On a refused value n is still 0 and is stored all the same; this does no harm only
        // because parseEach then fails as a whole. The int cast cannot lose anything, as the range
        // has bounded n.
        m_port = int(n);
    }
    else if (std::strcmp(name, "--version") == 0)
    {
        // The range joins those of signed and unsigned 32-bit numbers, so the same 32 bits can be
        // written as -1 or as 4294967295. The value goes straight into the member, which a refused
        // one leaves unchanged.
        ok = toInteger(value, -2147483648LL, 4294967295LL, m_version);
    }
    else if (std::strcmp(name, "--minimum") == 0)
    {
        ok = toInteger(value, -2147483648LL, 4294967295LL, m_minimumCompatible);
    }
    else if (std::strcmp(name, "--platform") == 0)
    {
        // Any text is accepted, an empty one included, so ok stays true.
        m_platform = value;
    }
    else if (std::strcmp(name, "--frames") == 0)
    {
        ok = toInteger(value, 1, 1000000, n);
        m_frames = int(n);
    }
    else if (std::strcmp(name, "--seconds") == 0)
    {
        // Fractions are allowed, as in 0.5, up to a whole day.
        ok = toNumber(value, 0.0, 86400.0, m_seconds);
    }
    else if (std::strcmp(name, "--interval") == 0)
    {
        ok = toInteger(value, 0, 60000, n);
        m_intervalMs = int(n);
    }
    else if (std::strcmp(name, "--frame-time") == 0)
    {
        // Read as a double and narrowed afterwards, because toNumber writes a double; the bounds
        // lie well within what a float can hold.
        ok = toNumber(value, -1e9, 1e9, d);
        m_frameTime = float(d);
    }
    else if (std::strcmp(name, "--linger") == 0)
    {
        ok = toInteger(value, 0, 600000, n);
        m_lingerMs = int(n);
    }
    else if (std::strcmp(name, "--bad-length-after") == 0)
    {
        ok = toInteger(value, 0, 1000000, n);
        m_badLengthAfter = int(n);
    }
    else if (std::strcmp(name, "--clients") == 0)
    {
        ok = toInteger(value, 1, 1000, n);
        m_clients = int(n);
        // Asking for a number of clients also turns on the marker lines, even for "--clients 1".
        m_markClients = true;
    }
    else if (std::strcmp(name, "--objects") == 0)
    {
        ok = toInteger(value, 0, 1000000, n);
        m_objects = int(n);
    }
    else if (std::strcmp(name, "--text-lines") == 0)
    {
        ok = toInteger(value, 0, 10000, n);
        m_textLines = int(n);
    }
    else if (std::strcmp(name, "--snapshot") == 0)
    {
        ok = toInteger(value, 0, 1000000, n);
        m_snapshotFrame = int(n);
    }
    else
    {
        // The result is passed on as it is, so a name unknown to both functions reaches parseEach
        // as false.
        return parseLoadOption(name, value, ok);
    }
    return true;
}

bool tqLumoTestServerOptions::parseLoadOption(const char* name, const char* value, bool& ok)
{
    long long n = 0;
    if (std::strcmp(name, "--recolour-per-frame") == 0)
    {
        ok = toInteger(value, 0, 100000, n);
        m_recolourPerFrame = int(n);
    }
    else if (std::strcmp(name, "--recolour-from") == 0)
    {
        ok = toInteger(value, 0, 1000000, n);
        m_recolourFrom = int(n);
    }
    else if (std::strcmp(name, "--bulk-objects") == 0)
    {
        ok = toInteger(value, 0, 1000000, n);
        m_bulkObjects = int(n);
    }
    else if (std::strcmp(name, "--send-timeout") == 0)
    {
        // The lower bound is 1, unlike the other options here, so a timeout of zero is refused.
        ok = toInteger(value, 1, 3600000, n);
        m_sendTimeoutMs = int(n);
    }
    else
    {
        // ok is left alone here; parseEach looks at the return value first and reports the name,
        // not the value.
        return false;
    }
    return true;
}
