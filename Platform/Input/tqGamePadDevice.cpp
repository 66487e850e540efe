/*
 * Finds controllers among the event nodes of /dev/input and delivers their key and axis events
 * unscaled. Counting rescans the folder and stores the paths that qualify; opening indexes that
 * stored list, so a count has to come first. Each opened device owns its descriptor and lists its
 * axes and buttons once, at construction; later movement arrives through readEvents alone. A
 * replaceable pointer decides whether callers get this source or an installed one.
 */
#include "Platform/Input/tqGamePadDevice.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace
{
constexpr size_t BITS_PER_WORD = 8 * sizeof(unsigned long);

// Sized for key codes, the larger set, and used for axes as well. With 64-bit words, 767 / 64 + 1
// gives 12 words, or 768 bits. The bit passed to has is not range-checked, so callers must stay
// below that.
struct BitSet
{
    unsigned long words[KEY_MAX / BITS_PER_WORD + 1] = {};
    bool has(unsigned bit) const { return (words[bit / BITS_PER_WORD] >> (bit % BITS_PER_WORD)) & 1; }
};

bool readBits(int fd, unsigned type, BitSet& bits)
{
    return ioctl(fd, EVIOCGBIT(type, sizeof(bits.words)), bits.words) >= 0;
}

// Takes ownership of the descriptor it is given and closes it on destruction.
class tqEvdevGamePad : public tqGamePadDevice
{
public:
    explicit tqEvdevGamePad(int fd) : m_fd(fd)
    {
        char name[256] = {};
        // The last byte is held back from the ioctl and stays zero, so a name that fills the
        // buffer is still terminated.
        if (ioctl(fd, EVIOCGNAME(sizeof(name) - 1), name) >= 0)
        {
            m_name = name;
        }
        BitSet abs, keys;
        if (readBits(fd, EV_ABS, abs))
        {
            for (unsigned code = 0; code < TQ_GAMEPAD_ABS_COUNT; ++code)
            {
                input_absinfo info = {};
                if (abs.has(code) && ioctl(fd, EVIOCGABS(code), &info) >= 0)
                {
                    m_axes.push_back({tqUint16(code), info.minimum, info.maximum, info.value});
                }
            }
        }
        if (readBits(fd, EV_KEY, keys))
        {
            for (unsigned code = TQ_GAMEPAD_FIRST_BUTTON; code < TQ_GAMEPAD_KEY_COUNT; ++code)
            {
                if (keys.has(code))
                {
                    m_buttons.push_back(tqUint16(code));
                }
            }
        }
    }
    ~tqEvdevGamePad() override { close(m_fd); }

    // Two stick axes and at least one controller button.
    bool isController() const
    {
        auto hasAxis = [&](tqUint16 code) {
            return std::any_of(m_axes.begin(), m_axes.end(),
                               [&](const tqGamePadAxis& a) { return a.code == code; });
        };
        // The button list starts at 0x100 and so can include mouse buttons, which begin at 0x110.
        // Only the joystick and gamepad codes, 0x120 to 0x13F, and the extra trigger keys count
        // here.
        return hasAxis(TQ_GAMEPAD_ABS_X) && hasAxis(TQ_GAMEPAD_ABS_Y) &&
               std::any_of(m_buttons.begin(), m_buttons.end(),
                           [](tqUint16 c)
                           { return (c >= BTN_JOYSTICK && c < BTN_DIGI) || c >= BTN_TRIGGER_HAPPY; });
    }

    std::string getName() const override { return m_name; }
    std::vector<tqGamePadAxis> getAxes() const override { return m_axes; }
    std::vector<tqUint16> getButtons() const override { return m_buttons; }

    // Appends to out without clearing it. Events read before a failure stay in out even when the
    // result is false.
    tqBool readEvents(std::vector<tqGamePadEvent>& out) override
    {
        input_event events[64];
        for (;;)
        {
            const ssize_t got = read(m_fd, events, sizeof(events));
            if (got < 0)
            {
                return errno == EAGAIN || errno == EINTR; // ENODEV: unplugged
            }
            if (got == 0)
            {
                return false;
            }
            for (size_t i = 0; i < size_t(got) / sizeof(input_event); ++i)
            {
                if (events[i].type == EV_KEY || events[i].type == EV_ABS)
                {
                    out.push_back({events[i].type, events[i].code, events[i].value});
                }
            }
        }
    }

private:
    int m_fd;
    std::string m_name;
    std::vector<tqGamePadAxis> m_axes;
    std::vector<tqUint16> m_buttons;
};

class tqSystemGamePadSource : public tqGamePadSource
{
public:
    tqInt32 getCount() override
    {
        scan();
        return tqInt32(m_paths.size());
    }
    // The index refers to the list of the latest getCount; before any count the list is empty and
    // the result is null. A later count may give the same index to another device.
    std::unique_ptr<tqGamePadDevice> open(tqInt32 index) override
    {
        if (index < 0 || size_t(index) >= m_paths.size())
        {
            return nullptr;
        }
        return openPath(m_paths[size_t(index)]);
    }

private:
    static std::unique_ptr<tqEvdevGamePad> openPath(const std::string& path)
    {
        // The qualified name is needed: inside this class a plain open would find the member
        // function.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
        {
            return nullptr;
        }
        std::unique_ptr<tqEvdevGamePad> pad(new tqEvdevGamePad(fd));
        // A device that fails the test is destroyed on return, which closes its descriptor.
        return pad->isController() ? std::move(pad) : nullptr;
    }
    void scan()
    {
        m_paths.clear();
        DIR* folder = opendir("/dev/input");
        if (folder == nullptr)
        {
            return;
        }
        std::vector<std::string> names;
        while (dirent* entry = readdir(folder))
        {
            if (std::strncmp(entry->d_name, "event", 5) == 0)
            {
                names.push_back(entry->d_name);
            }
        }
        closedir(folder);
        // event2 before event10.
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b)
                  { return a.size() != b.size() ? a.size() < b.size() : a < b; });
        for (const std::string& name : names)
        {
            // The device opened for the test is a temporary, closed again at once; only its path
            // is kept.
            if (openPath("/dev/input/" + name) != nullptr)
            {
                m_paths.push_back("/dev/input/" + name);
            }
        }
    }

    std::vector<std::string> m_paths;
};

// Null selects the system's source.
tqGamePadSource* s_source = nullptr;
} // namespace

tqGamePadSource* tqGetSystemGamePadSource()
{
    // Built on the first call and shared by all callers, so a count made by one replaces the path
    // list the others index.
    static tqSystemGamePadSource source;
    return &source;
}

tqGamePadSource* tqGetGamePadSource()
{
    return s_source != nullptr ? s_source : tqGetSystemGamePadSource();
}

void tqSetGamePadSource(tqGamePadSource* source)
{
    // Only the pointer is stored, so an installed source must stay alive until another, or null,
    // takes its place.
    s_source = source;
}
