#pragma once
// The call log of the recording back end: every virtual operation of a recording object appends one
// line "<object name>.<operation>(<arguments>)". Tests compare the log with the sequence of device
// operations the core must make; the same recordings check any back end that drives the core through
// these operations.
//
// Arguments are written as decimal integers, floats in %g form, packed colours as 0x%08X, objects by
// name and a missing object as "null". One log per process, guarded so that threads may record.

#include <string>
#include <vector>

#include "Common/Base/tqBaseTypes.h"

class tqgRecordingLog
{
public:
    static void record(const std::string& line);
    // The lines recorded since the last clear or take.
    static std::vector<std::string> lines();
    // The lines recorded since the last clear or take, clearing them.
    static std::vector<std::string> take();
    static void clear();

    // Formatting helpers for the recording objects.
    static std::string number(tqInt64 value);
    static std::string real(float value);
    static std::string hex(tqUint32 value);
    static std::string reals(const float* values, int count);
};

// A name for a recorded object; objects of the recording back end carry one, "<kind><n>" until a test
// renames them. While it lives, the owner's address is known by that name.
class tqgRecordedName
{
public:
    tqgRecordedName(const char* kind, const void* owner);
    ~tqgRecordedName();
    tqgRecordedName(const tqgRecordedName&) = delete;
    tqgRecordedName& operator=(const tqgRecordedName&) = delete;

    const std::string& get() const { return m_name; }
    void set(const std::string& name) { m_name = name; }

    // Records "<name>.<operation>(<arguments>)".
    void record(const char* operation, const std::string& arguments = std::string()) const;

private:
    std::string m_name;
    const void* m_owner;
};

// The name of any recording object, or "null"; objects of other back ends are "?".
std::string tqgRecordedNameOf(const void* object);
