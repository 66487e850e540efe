#pragma once
// Reference counting of the recording device's objects. Every object logs its calls, AddRef and Release
// included, into the graphics recording log, so that core, back-end and device calls read as one
// sequence. The number of live objects lets a fixture fail a test that leaves a reference behind.

#include <atomic>
#include <string>

#include "Graphics/Dx9/Device/tqgDX9Interfaces.h"
#include "Tests/Graphics/Recording/tqgRecordingLog.h"

class tqgDX9RecordingLive
{
public:
    static int count() { return counter().load(); }
    static void add() { ++counter(); }
    static void remove() { --counter(); }

private:
    static std::atomic<int>& counter()
    {
        static std::atomic<int> live{0};
        return live;
    }
};

// The counting every recording object shares, reached from any of its interfaces by dynamic_cast.
class tqgDX9RecordedBase
{
public:
    tqgDX9RecordedBase() { tqgDX9RecordingLive::add(); }
    virtual ~tqgDX9RecordedBase() { tqgDX9RecordingLive::remove(); }

    // References the recording objects hold on each other: not device calls, so not logged.
    void hold() { ++m_references; }
    tqUint32 drop()
    {
        const tqUint32 left = --m_references;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }
    tqUint32 references() const { return m_references; }

private:
    tqUint32 m_references = 1;
};

// Base of every recording object; Interface is the device interface the object implements.
template <typename Interface> class tqgDX9Recorded : public Interface, public tqgDX9RecordedBase
{
public:
    explicit tqgDX9Recorded(const char* kind) : m_name(kind, this) {}

    tqUint32 AddRef() override
    {
        m_name.record("AddRef");
        hold();
        return references();
    }
    tqUint32 Release() override
    {
        m_name.record("Release");
        return drop();
    }

    tqgRecordedName m_name;

protected:
    void record(const char* operation, const std::string& arguments = std::string()) const
    {
        m_name.record(operation, arguments);
    }
};

// Puts object into a slot that holds one unlogged reference, dropping what it held.
inline void tqgDX9Rebind(IUnknown*& slot, IUnknown* object)
{
    if (object != nullptr)
    {
        dynamic_cast<tqgDX9RecordedBase*>(object)->hold();
    }
    if (slot != nullptr)
    {
        dynamic_cast<tqgDX9RecordedBase*>(slot)->drop();
    }
    slot = object;
}

// Log text of a device result: "ok" or the code.
inline std::string tqgDX9ResultText(HRESULT result)
{
    return result == 0 ? "ok" : tqgRecordingLog::hex(tqUint32(result));
}
