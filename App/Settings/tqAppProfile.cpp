/*
 * Keeps the program's settings in an in-memory registry hive that load() fills from a file and
 * save() writes back, and hands them out as checked, typed values. A checked read finds the stored
 * value, tests its form and range, and on refusal files a report line and writes the default
 * through the ordinary write methods. Writes and deletions compare the hive's change count before
 * and after, which is how the change listener hears of them, so a read that repairs a value can
 * call the listener too. The same count, remembered at load and save, tells whether the file is
 * behind the hive.
 */
#include "App/Settings/tqAppProfile.h"

#include <climits>
#include <cstdio>
#include <cstring>

const char* const tqAppProfile::ROOT_KEY = "Software\\Tarqo\\TarqoLumoscope";

namespace
{
// Enough of a text to recognise it in a report, with what cannot be shown escaped.
std::string quoted(const std::string& text)
{
    // Counts bytes of the input, not of the result: an escaped byte takes four characters, so the
    // quoted text can be longer than 48.
    const size_t shown = 48;
    std::string out = "\"";
    for (size_t i = 0; i < text.size() && i < shown; ++i)
    {
        // Without the cast, a byte from 0x80 up would be negative where char is signed, pass as
        // below 0x20 and be escaped.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The backslash is escaped as well, so a "\x" in the report stands for an escape and not
        // for text that happened to contain it.
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\')
        {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\x%02X", c);
            out += escape;
        }
        else
        {
            out += char(c);
        }
    }
    return out + (text.size() > shown ? "...\"" : "\"");
}

// Worded to fit the sentence that reportReplaced builds: "...; its default 5 is used instead."
std::string its(const std::string& value)
{
    return "its default " + value;
}
} // namespace

tqAppProfile::tqAppProfile(std::string path) : m_path(std::move(path)) {}

std::string tqAppProfile::keyOf(const char* section)
{
    return std::string(ROOT_KEY) + "\\" + section;
}

tqRegistryFile::LoadStatus tqAppProfile::load()
{
    const tqRegistryFile::LoadStatus status = tqRegistryFile::load(m_path, m_registry, m_loadReport);
    // A status other than LOAD_UNREADABLE leaves saving allowed; after that one, save() refuses
    // until a later load() gives another status.
    m_mayReplaceFile = status != tqRegistryFile::LOAD_UNREADABLE;
    // Taken after the load, so whatever the load itself did to the count is not taken for an
    // unsaved change.
    m_savedChanges = m_registry.getChangeCount();
    return status;
}

tqBool tqAppProfile::save()
{
    // The flag is tested first, so a file that must not be replaced is not touched. On either
    // failure m_savedChanges keeps its old value and the changes still count as unsaved.
    if (!m_mayReplaceFile || !tqRegistryFile::save(m_path, m_registry))
    {
        return false;
    }
    m_savedChanges = m_registry.getChangeCount();
    return true;
}

// Takes the count read before the write. A write that leaves the count as it was stays silent, and
// the listener runs inside the call, when the hive already holds the new value.
void tqAppProfile::changed(tqUint64 before)
{
    if (m_registry.getChangeCount() != before && m_onChange)
    {
        m_onChange();
    }
}

const tqRegistryValue* tqAppProfile::find(const char* section, const char* entry) const
{
    return m_registry.findValue(keyOf(section), entry);
}

void tqAppProfile::writeInt(const char* section, const char* entry, tqUint32 value)
{
    const tqUint64 before = m_registry.getChangeCount();
    m_registry.setDword(keyOf(section), entry, value);
    changed(before);
}

void tqAppProfile::writeString(const char* section, const char* entry, const std::string& value)
{
    const tqUint64 before = m_registry.getChangeCount();
    m_registry.setString(keyOf(section), entry, value);
    changed(before);
}

void tqAppProfile::writeDouble(const char* section, const char* entry, double value)
{
    // The bytes are copied in memory order and checkDouble copies them back the same way, so a
    // double returns bit for bit, without rounding through text.
    tqUint8 bytes[sizeof(double)];
    std::memcpy(bytes, &value, sizeof(value));
    writeBinary(section, entry, bytes, sizeof(bytes));
}

void tqAppProfile::writeBinary(const char* section, const char* entry, const tqUint8* data, size_t size)
{
    const tqUint64 before = m_registry.getChangeCount();
    m_registry.setBinary(keyOf(section), entry, data, size);
    changed(before);
}

// Afterwards the checked reads find nothing under this entry and give the caller's default without
// a report.
void tqAppProfile::deleteValue(const char* section, const char* entry)
{
    const tqUint64 before = m_registry.getChangeCount();
    m_registry.deleteValue(keyOf(section), entry);
    changed(before);
}

std::string tqAppProfile::describe(const tqRegistryValue& value)
{
    switch (value.m_type)
    {
    case TQ_REG_DWORD:
        return "holds the number " + std::to_string(value.m_dword);
    case TQ_REG_SZ:
        return "holds the text " + quoted(value.m_text);
    case TQ_REG_BINARY:
        return "holds " + std::to_string(value.m_bytes.size()) + " bytes";
    }
    // Reached when m_type is none of the three forms above, so the report still gets a sentence.
    return "holds a value of an unknown form";
}

std::string tqAppProfile::numberText(double value)
{
    char text[64];
    // Nine significant digits keep reports short, but a value just past a limit can look equal to
    // it: 1.00000000001 prints as "1".
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
}

std::string tqAppProfile::checkDouble(const tqRegistryValue& value, double low, double high, double& out)
{
    // The size must be tested before the copy below, which reads sizeof(double) bytes whatever the
    // value holds. On this refusal out stays untouched.
    if (value.m_type != TQ_REG_BINARY || value.m_bytes.size() != sizeof(double))
    {
        return describe(value) + ", not a floating-point number (8 bytes)";
    }
    std::memcpy(&out, value.m_bytes.data(), sizeof(out));
    // Both comparisons are false for NaN, so it is refused. Turned round into "out < low || out >
    // high", the test would let NaN through. A number refused here has already been stored in out,
    // so callers must go by the returned text.
    if (out >= low && out <= high)
    {
        return std::string();
    }
    return "holds " + numberText(out) + ", outside " + numberText(low) + " to " + numberText(high);
}

// A finished line reads: Settings: "Network\Port" holds the number 70000, outside 1 to 65535; its
// default 80 is used instead. The line is kept in m_reports even when a sink takes it, so a sink
// set later receives it too.
void tqAppProfile::reportReplaced(const char* section, const char* entry, const std::string& problem,
                                  const std::string& replacement)
{
    std::string line = "Settings: \"" + std::string(section) + "\\" + entry + "\" " + problem + "; " +
                       replacement + " is used instead.";
    m_reports.push_back(line);
    if (m_reportSink)
    {
        m_reportSink(line);
    }
}

void tqAppProfile::setReportSink(std::function<void(const std::string&)> sink)
{
    m_reportSink = std::move(sink);
    if (m_reportSink)
    {
        // Replays the whole list to each new sink, including lines an earlier sink has had. The
        // sink must not cause a new report meanwhile, since that would add to the vector being
        // walked.
        for (const std::string& line : m_reports)
        {
            m_reportSink(line);
        }
    }
}

namespace
{
// The tail that every checked reading shares. A missing value gives the default without a word; one
// that check refuses (check returns the problem, else stores the value in read) is reported, the
// default is written in its place and given.
template <typename T, typename Check, typename WriteDefault>
T readChecked(tqAppProfile& profile, const char* section, const char* entry, const T& defaultValue,
              const std::string& defaultText, Check check, WriteDefault writeDefault)
{
    const tqRegistryValue* value = profile.find(section, entry);
    if (value == nullptr)
    {
        return defaultValue;
    }
    T read = defaultValue;
    // An empty text from check means accepted. The problem is worded now, while the refused value
    // is still in the hive; writeDefault replaces it below.
    const std::string problem = check(*value, read);
    if (problem.empty())
    {
        return read;
    }
    profile.reportReplaced(section, entry, problem, its(defaultText));
    // The default has to pass the same check. With a default of 0 and a minimum of 1, the next
    // read would refuse the 0 written here and report again.
    writeDefault();
    return defaultValue;
}

std::string notANumber(const tqRegistryValue& value)
{
    return tqAppProfile::describe(value) + ", not a number";
}
} // namespace

// Both limits are included. The lambdas capture by reference, which holds because readChecked runs
// them before this call returns.
tqUint32 tqAppProfile::readUnsigned(const char* section, const char* entry, tqUint32 defaultValue,
                                    tqUint32 min, tqUint32 max)
{
    const auto check = [&](const tqRegistryValue& value, tqUint32& read)
    {
        if (value.m_type != TQ_REG_DWORD)
        {
            return notANumber(value);
        }
        read = value.m_dword;
        return read >= min && read <= max
                   ? std::string()
                   : describe(value) + ", outside " + std::to_string(min) + " to " + std::to_string(max);
    };
    return readChecked(*this, section, entry, defaultValue, std::to_string(defaultValue), check,
                       [&] { writeInt(section, entry, defaultValue); });
}

tqInt32 tqAppProfile::readSigned(const char* section, const char* entry, tqInt32 defaultValue, tqInt32 min,
                                 tqInt32 max)
{
    const auto check = [&](const tqRegistryValue& value, tqInt32& read)
    {
        if (value.m_type != TQ_REG_DWORD)
        {
            return notANumber(value);
        }
        // Converted before the range test, so a stored 0xFFFFFFFF is compared as -1.
        read = tqInt32(value.m_dword);
        // Prints the converted number itself, because describe() would show a stored -1 as
        // 4294967295.
        return read >= min && read <= max ? std::string()
                                          : "holds the number " + std::to_string(read) + ", outside " +
                                                std::to_string(min) + " to " + std::to_string(max);
    };
    return readChecked(*this, section, entry, defaultValue, std::to_string(defaultValue), check,
                       [&] { writeInt(section, entry, tqUint32(defaultValue)); });
}

tqBool tqAppProfile::readBool(const char* section, const char* entry, tqBool defaultValue)
{
    // The range covers all DWORDs, so a value is refused for its form alone; a stored 2 reads as
    // true. A report names the default as 0 or 1.
    return readUnsigned(section, entry, defaultValue ? 1 : 0, 0, 0xFFFFFFFFu) != 0;
}

double tqAppProfile::readDouble(const char* section, const char* entry, double defaultValue, double min,
                                double max)
{
    // checkDouble may leave a refused number in read; readChecked then returns the default and
    // ignores it.
    const auto check = [&](const tqRegistryValue& value, double& read)
    { return checkDouble(value, min, max, read); };
    return readChecked(*this, section, entry, defaultValue, numberText(defaultValue), check,
                       [&] { writeDouble(section, entry, defaultValue); });
}

tqUint32 tqAppProfile::readDwordBytes(const char* section, const char* entry, tqUint32 defaultValue,
                                      tqUint32 max)
{
    const auto check = [&](const tqRegistryValue& value, tqUint32& read)
    {
        if (value.m_type != TQ_REG_BINARY || value.m_bytes.size() != 4)
        {
            return describe(value) + ", not a 4-byte value";
        }
        const tqUint8* b = value.m_bytes.data();
        // The lowest byte comes first: 01 02 00 00 gives 1 + 2 * 256 = 513. Each byte is widened
        // to unsigned before the shift, as a top byte of 0x80 or more would not fit a signed int
        // shifted by 24.
        read = tqUint32(b[0]) | tqUint32(b[1]) << 8 | tqUint32(b[2]) << 16 | tqUint32(b[3]) << 24;
        return read <= max ? std::string()
                           : "holds the number " + std::to_string(read) + ", above " + std::to_string(max);
    };
    const auto writeDefault = [&]
    {
        // The reverse of the reading above, so the default 513 is stored as 01 02 00 00 and read
        // back as 513.
        const tqUint8 bytes[4] = {tqUint8(defaultValue), tqUint8(defaultValue >> 8),
                                  tqUint8(defaultValue >> 16), tqUint8(defaultValue >> 24)};
        writeBinary(section, entry, bytes, sizeof(bytes));
    };
    return readChecked(*this, section, entry, defaultValue, std::to_string(defaultValue), check,
                       writeDefault);
}

std::string tqAppProfile::readText(const char* section, const char* entry, const std::string& defaultValue,
                                   TextCheck check)
{
    const auto checkText = [&](const tqRegistryValue& value, std::string& read)
    {
        // The form is tested first, so check is run on texts alone. Its reason is joined after a
        // comma, as in: holds 3 bytes, not a text.
        const char* refusal = value.m_type != TQ_REG_SZ ? "not a text" : check(value.m_text);
        if (refusal != nullptr)
        {
            return describe(value) + ", " + refusal;
        }
        read = value.m_text;
        return std::string();
    };
    // The report shows the default cut to what quoted() allows, while the full default is written.
    return readChecked(*this, section, entry, defaultValue, quoted(defaultValue), checkText,
                       [&] { writeString(section, entry, defaultValue); });
}

const char* tqSettingsText::path(const std::string& text)
{
    // C file functions stop at the first NUL, so such a text would name another file than the one
    // stored.
    if (text.find('\0') != std::string::npos)
    {
        return "a file name with a NUL byte in it";
    }
    // PATH_MAX counts the closing NUL, hence less than and not equal. An empty text is accepted.
    return text.size() < PATH_MAX ? nullptr : "longer than a file name can be";
}

const char* tqSettingsText::hostName(const std::string& text)
{
    if (text.empty() || text.size() > 255)
    {
        return "not 1 to 255 characters long, as a host name is";
    }
    for (const char c : text)
    {
        // The cast keeps bytes from 0x80 up out of the control range where char is signed, so they
        // are accepted.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
        {
            return "a host name with a blank or a control character in it";
        }
    }
    return nullptr;
}

namespace
{
const char* namesWithin(const std::string& text, size_t most, const char* tooLong)
{
    // The length 3 is needed: built from the literal alone, the set would end at its leading NUL,
    // be empty and match nothing.
    if (text.find_first_of(std::string("\0\r\n", 3)) != std::string::npos)
    {
        return "a name with a NUL byte or a line break in it";
    }
    return text.size() <= most ? nullptr : tooLong;
}
} // namespace

const char* tqSettingsText::name(const std::string& text)
{
    return namesWithin(text, 1024, "longer than 1024 bytes");
}

const char* tqSettingsText::nameList(const std::string& text)
{
    // The limit is for the whole list with its separators, not for a single name in it.
    return namesWithin(text, 65536, "longer than 64 KiB");
}
