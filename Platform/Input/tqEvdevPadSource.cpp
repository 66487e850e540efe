// The pads of /dev/input/event*: every device that can be opened for reading and has a joystick or
// gamepad button, in the order of its event number. Devices are never grabbed, so other programs keep
// their input. A device that goes away reads ENODEV and is reported lost; acquiring it again opens
// its path anew.

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

#include "Platform/Input/tqEvdevPad.h"
#include "Platform/Input/tqPadDevice.h"

namespace
{
const char s_folder[] = "/dev/input";

// False when either bit set cannot be read. An axis whose range query fails still counts as
// present, but keeps the range 0 to 0.
tqBool readCapabilities(int fd, tqEvdevCapabilities& capabilities)
{
    // On success EVIOCGBIT returns the number of bytes it copied, so only a negative result is a
    // failure.
    if (ioctl(fd, EVIOCGBIT(EV_KEY, sizeof(capabilities.m_keys)), capabilities.m_keys) < 0 ||
        ioctl(fd, EVIOCGBIT(EV_ABS, sizeof(capabilities.m_axes)), capabilities.m_axes) < 0)
    {
        return false;
    }
    for (tqUint32 axis = 0; axis < ABS_CNT; ++axis)
    {
        input_absinfo info = {};
        if (capabilities.hasAxis(axis) && ioctl(fd, EVIOCGABS(axis), &info) == 0)
        {
            capabilities.m_ranges[axis] = {info.minimum, info.maximum};
        }
    }
    return true;
}

// One pad, read through its own descriptor; m_fd is -1 whenever it is not acquired. The kernel
// reports changes only, so m_current carries the whole state from one poll to the next.
class EvdevDevice : public tqPadDevice
{
public:
    EvdevDevice(const std::string& path, const tqEvdevCapabilities& capabilities)
        : m_path(path), m_capabilities(capabilities), m_translator(capabilities), m_current(tqPadRestState())
    {
    }
    ~EvdevDevice() override { unacquire(); }

    tqPadCapabilities getCapabilities() const override { return m_translator.getCapabilities(); }

    tqBool acquire() override
    {
        if (m_fd >= 0)
        {
            return true;
        }
        m_fd = open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
        {
            return false;
        }
        // Opening delivers no events for a button already held or a stick already pushed, so the
        // present values are fetched before the first poll. After a loss this also replaces what
        // m_current still held.
        resynchronise();
        return true;
    }

    void unacquire() override
    {
        if (m_fd >= 0)
        {
            close(m_fd);
            m_fd = -1;
        }
    }

    // Empties the event queue into m_current, then copies that out. The caller's state is left
    // untouched unless the result is TQ_PAD_POLL_OK.
    tqPadPollResult poll(tqPadState& state) override
    {
        if (m_fd < 0)
        {
            return TQ_PAD_POLL_LOST;
        }
        input_event events[64];
        for (;;)
        {
            const ssize_t got = read(m_fd, events, sizeof(events));
            if (got < 0)
            {
                if (errno == EINTR)
                {
                    continue;
                }
                // The descriptor is non-blocking, so this is the normal sign that the queue is
                // empty.
                if (errno == EAGAIN)
                {
                    break;
                }
                unacquire();
                return errno == ENODEV ? TQ_PAD_POLL_LOST : TQ_PAD_POLL_FAILED;
            }
            const size_t count = size_t(got) / sizeof(input_event);
            for (size_t i = 0; i < count; ++i)
            {
                if (events[i].type == EV_SYN && events[i].code == SYN_DROPPED)
                {
                    // The kernel's buffer overflowed: what it still holds is unreliable, so read the
                    // device's present state instead.
                    resynchronise();
                    continue;
                }
                m_translator.apply(events[i].type, events[i].code, events[i].value, m_current);
            }
            // A batch short of 64 events means the queue was drained, which spares one more read.
            // A full batch may have left events behind, so the loop reads again.
            if (count < sizeof(events) / sizeof(events[0]))
            {
                break;
            }
        }
        state = m_current;
        return TQ_PAD_POLL_OK;
    }

private:
    // The present values of every axis and button, as events that set them.
    void resynchronise()
    {
        tqUint8 keys[KEY_CNT / 8] = {};
        if (ioctl(m_fd, EVIOCGKEY(sizeof(keys)), keys) >= 0)
        {
            // Released buttons are applied too; otherwise one let go while events were missed
            // would stay pressed. Code 305, for example, is bit 1 of byte 38.
            for (tqUint32 code = 0; code < KEY_CNT; ++code)
            {
                if (m_capabilities.hasKey(code))
                {
                    m_translator.apply(EV_KEY, tqUint16(code), (keys[code / 8] >> (code % 8)) & 1, m_current);
                }
            }
        }
        for (tqUint32 axis = 0; axis < ABS_CNT; ++axis)
        {
            // An axis that cannot be queried keeps its last value in m_current.
            input_absinfo info = {};
            if (m_capabilities.hasAxis(axis) && ioctl(m_fd, EVIOCGABS(axis), &info) == 0)
            {
                m_translator.apply(EV_ABS, tqUint16(axis), info.value, m_current);
            }
        }
    }

    std::string m_path;
    tqEvdevCapabilities m_capabilities;
    tqEvdevPadTranslator m_translator;
    tqPadState m_current;
    int m_fd = -1;
};

// The event numbers of the folder's "eventN" entries, ascending.
std::vector<int> eventNumbers()
{
    std::vector<int> numbers;
    DIR* folder = opendir(s_folder);
    if (folder == nullptr)
    {
        return numbers;
    }
    while (const dirent* entry = readdir(folder))
    {
        const char* name = entry->d_name;
        // At most five digits may follow "event", so the number is 99999 at the highest and atoi
        // cannot overflow.
        if (std::strncmp(name, "event", 5) != 0 || name[5] < '0' || name[5] > '9' || std::strlen(name) > 10)
        {
            continue;
        }
        numbers.push_back(std::atoi(name + 5));
    }
    closedir(folder);
    // readdir promises no order. Sorting numbers rather than names puts event2 before event10.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

class EvdevSource : public tqPadSource
{
public:
    std::vector<std::unique_ptr<tqPadDevice>> enumerate() override
    {
        std::vector<std::unique_ptr<tqPadDevice>> devices;
        for (int number : eventNumbers())
        {
            const std::string path = std::string(s_folder) + "/event" + std::to_string(number);
            const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
            {
                continue;
            }
            tqEvdevCapabilities capabilities;
            const tqBool pad =
                readCapabilities(fd, capabilities) && tqEvdevPadTranslator::isPad(capabilities);
            // This descriptor served only to read the capabilities. The device opens the path for
            // itself in acquire, so the pads returned hold no descriptor yet.
            close(fd);
            if (pad)
            {
                devices.push_back(tqPadMakeEvdevDevice(path.c_str(), capabilities));
            }
        }
        return devices;
    }
};
} // namespace

std::unique_ptr<tqPadDevice> tqPadMakeEvdevDevice(const char* path, const tqEvdevCapabilities& capabilities)
{
    // The path becomes a std::string here, so the device does not depend on the caller's buffer,
    // which in enumerate lasts for one turn of the loop.
    return std::make_unique<EvdevDevice>(path, capabilities);
}

std::unique_ptr<tqPadSource> tqPadCreateEvdevSource()
{
    return std::make_unique<EvdevSource>();
}
