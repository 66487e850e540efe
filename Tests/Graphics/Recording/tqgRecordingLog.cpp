/*
 * Holds the log lines, the table of live names and the counters that number them, all guarded by
 * one mutex. A recorded name enters the table when built and leaves it when destroyed; in between,
 * its record joins name, operation and arguments into a line and appends it. The mutex is not
 * recursive, so no function here may call another locking one while it holds the lock.
 */
#include "Tests/Graphics/Recording/tqgRecordingLog.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace
{
// Function-local statics are built on first use, so objects made during static initialisation in
// other source files can already record.
std::mutex& logMutex()
{
    static std::mutex m;
    return m;
}

std::vector<std::string>& logLines()
{
    static std::vector<std::string> lines;
    return lines;
}

// Live recorded names by object address, so that arguments can be written by name.
std::map<const void*, const tqgRecordedName*>& namesByObject()
{
    static std::map<const void*, const tqgRecordedName*> names;
    return names;
}

std::map<std::string, int>& kindCounters()
{
    static std::map<std::string, int> counters;
    return counters;
}
} // namespace

void tqgRecordingLog::record(const std::string& line)
{
    std::lock_guard<std::mutex> guard(logMutex());
    logLines().push_back(line);
}

std::vector<std::string> tqgRecordingLog::lines()
{
    std::lock_guard<std::mutex> guard(logMutex());
    return logLines();
}

std::vector<std::string> tqgRecordingLog::take()
{
    std::lock_guard<std::mutex> guard(logMutex());
    std::vector<std::string> taken;
    // Swapping under a single lock means that no line from another thread can be lost between
    // reading and clearing.
    taken.swap(logLines());
    return taken;
}

void tqgRecordingLog::clear()
{
    std::lock_guard<std::mutex> guard(logMutex());
    logLines().clear();
}

std::string tqgRecordingLog::number(tqInt64 value)
{
    return std::to_string(value);
}

std::string tqgRecordingLog::real(float value)
{
    char text[32];
    // %g keeps six significant digits: 45.0f gives "45" and 1234567.0f gives "1.23457e+06", so
    // floats that differ only beyond that look alike in the log.
    std::snprintf(text, sizeof(text), "%g", double(value));
    return text;
}

std::string tqgRecordingLog::hex(tqUint32 value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", value);
    return text;
}

std::string tqgRecordingLog::reals(const float* values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        text += (i > 0 ? "," : "") + real(values[i]);
    }
    return text;
}

tqgRecordedName::tqgRecordedName(const char* kind, const void* owner) : m_owner(owner)
{
    std::lock_guard<std::mutex> guard(logMutex());
    // Each kind counts from 1 on its own, and neither destroying an object nor clearing the log
    // turns the counter back.
    m_name = std::string(kind) + std::to_string(++kindCounters()[kind]);
    namesByObject()[owner] = this;
}

tqgRecordedName::~tqgRecordedName()
{
    std::lock_guard<std::mutex> guard(logMutex());
    namesByObject().erase(m_owner);
}

void tqgRecordedName::record(const char* operation, const std::string& arguments) const
{
    tqgRecordingLog::record(m_name + "." + operation + "(" + arguments + ")");
}

std::string tqgRecordedNameOf(const void* object)
{
    if (object == nullptr)
    {
        return "null";
    }
    std::lock_guard<std::mutex> guard(logMutex());
    // Compares plain addresses, so a base pointer finds the name only if the base part starts
    // where the owner does.
    auto it = namesByObject().find(object);
    return it != namesByObject().end() ? it->second->get() : "?";
}
