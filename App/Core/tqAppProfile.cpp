/*
 * Reads and writes program settings held in a registry tree that is loaded from and saved to one
 * file. The get methods fall back to a default quietly, while the read methods also check type and
 * range, and on a bad value report it, write the default over it and return that default. Writes
 * and deletions compare the registry's change count before and after, so the change callback fires
 * only when something moved. Reports are kept, so a sink attached late still receives the earlier
 * ones. The functions at the end judge texts, returning null to accept or a phrase saying what is
 * wrong.
 */
#include "App/Core/tqAppProfile.h"

#include <climits>
#include <cstdio>
#include <cstring>

// Every lookup and write goes through this prefix, so after a change here values stored under the
// old one are no longer found.
const char* const tqAppProfile::ROOT_KEY = "Software\\Tarqo\\TarqoLumoscope";

namespace
{
// Enough of a text to recognise it in a report, with what cannot be shown escaped.
std::string quoted(const std::string& text)
{
    // Counts bytes of the source text, not of the escaped result, which can be up to four times as
    // long.
    const size_t shown = 48;
    std::string out = "\"";
    for (size_t i = 0; i < text.size() && i < shown; ++i)
    {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, pass through as they are; as
        // negative chars they would fall below 0x20 and be escaped. A tab comes out as \x09.
        const unsigned char c = static_cast<unsigned char>(text[i]);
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

// Words a default for the replacement part of reportReplaced's sentence.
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
    // An unreadable file may still hold the user's settings, so save() then refuses to overwrite
    // it with what little is in memory.
    m_mayReplaceFile = status != tqRegistryFile::LOAD_UNREADABLE;
    // Loading itself counts as saved: only changes made after this point differ from the file.
    m_savedChanges = m_registry.getChangeCount();
    return status;
}

tqBool tqAppProfile::save()
{
    // On failure m_savedChanges stays as it was, so the changes still count as unsaved.
    if (!m_mayReplaceFile || !tqRegistryFile::save(m_path, m_registry))
    {
        return false;
    }
    m_savedChanges = m_registry.getChangeCount();
    return true;
}

// Takes the change count read before a write. A write that leaves the count alone stays silent,
// and so does one made with no callback set.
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

tqUint32 tqAppProfile::getInt(const char* section, const char* entry, tqUint32 defaultValue) const
{
    tqUint32 value = defaultValue;
    m_registry.getDword(keyOf(section), entry, value);
    return value;
}

std::string tqAppProfile::getString(const char* section, const char* entry,
                                    const std::string& defaultValue) const
{
    std::string value = defaultValue;
    m_registry.getString(keyOf(section), entry, value);
    return value;
}

double tqAppProfile::getDouble(const char* section, const char* entry, double defaultValue) const
{
    std::vector<tqUint8> bytes;
    // A value of any other length cannot be a double, and copying from it could read past its end.
    if (!m_registry.getBinary(keyOf(section), entry, bytes) || bytes.size() != sizeof(double))
    {
        return defaultValue;
    }
    double value;
    // Copied rather than cast, since a byte buffer promises no alignment for a double. The bytes
    // are in the machine's own order, as writeDouble stores them.
    std::memcpy(&value, bytes.data(), sizeof(value));
    return value;
}

tqBool tqAppProfile::getBinary(const char* section, const char* entry, std::vector<tqUint8>& out) const
{
    return m_registry.getBinary(keyOf(section), entry, out);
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

void tqAppProfile::deleteValue(const char* section, const char* entry)
{
    const tqUint64 before = m_registry.getChangeCount();
    m_registry.deleteValue(keyOf(section), entry);
    changed(before);
}

// Gives the middle of a report sentence, to which callers add the reason, as in "holds the number
// 9, outside 1 to 5".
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
    return "holds a value of an unknown form";
}

std::string tqAppProfile::numberText(double value)
{
    char text[64];
    // Nine significant digits keep reports short: a float's 0.1 widened to double shows as
    // 0.100000001.
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
}

// Returns an empty text when the value is good, otherwise the problem. The out parameter is left
// unset if the type or size is wrong, so callers read it only after an empty result.
std::string tqAppProfile::checkDouble(const tqRegistryValue& value, double low, double high, double& out)
{
    if (value.m_type != TQ_REG_BINARY || value.m_bytes.size() != sizeof(double))
    {
        return describe(value) + ", not a floating-point number (8 bytes)";
    }
    std::memcpy(&out, value.m_bytes.data(), sizeof(out));
    // Both bounds are inclusive. A NaN fails either comparison and is therefore refused.
    if (out >= low && out <= high)
    {
        return std::string();
    }
    return "holds " + numberText(out) + ", outside " + numberText(low) + " to " + numberText(high);
}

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
        // Replays everything reported so far, so problems found before there was a place to show
        // them are not lost. A second sink gets the whole list again.
        for (const std::string& line : m_reports)
        {
            m_reportSink(line);
        }
    }
}

// A missing entry yields the default with no report and no write; only a present but bad one is
// replaced. With range 1 to 5 and default 3, a stored 9 is reported, overwritten with 3, and 3 is
// returned. That write can fire the change callback, so even a read may do so. The default itself
// is not checked against the range.
tqUint32 tqAppProfile::readUnsigned(const char* section, const char* entry, tqUint32 defaultValue,
                                    tqUint32 min, tqUint32 max)
{
    const tqRegistryValue* value = find(section, entry);
    if (value == nullptr)
    {
        return defaultValue;
    }
    if (value->m_type == TQ_REG_DWORD && value->m_dword >= min && value->m_dword <= max)
    {
        return value->m_dword;
    }
    // Worded before the write below, while the entry still holds the old value.
    const std::string problem =
        value->m_type != TQ_REG_DWORD
            ? describe(*value) + ", not a number"
            : describe(*value) + ", outside " + std::to_string(min) + " to " + std::to_string(max);
    reportReplaced(section, entry, problem, its(std::to_string(defaultValue)));
    writeInt(section, entry, defaultValue);
    return defaultValue;
}

tqInt32 tqAppProfile::readSigned(const char* section, const char* entry, tqInt32 defaultValue, tqInt32 min,
                                 tqInt32 max)
{
    const tqRegistryValue* value = find(section, entry);
    if (value == nullptr)
    {
        return defaultValue;
    }
    // The registry keeps only unsigned numbers, so a negative one is stored as its 32-bit pattern:
    // 0xFFFFFFFF reads back as -1.
    const tqInt32 read = tqInt32(value->m_dword);
    if (value->m_type == TQ_REG_DWORD && read >= min && read <= max)
    {
        return read;
    }
    // Words the number itself, since describe() would show -1 as 4294967295.
    const std::string problem = value->m_type != TQ_REG_DWORD
                                    ? describe(*value) + ", not a number"
                                    : "holds the number " + std::to_string(read) + ", outside " +
                                          std::to_string(min) + " to " + std::to_string(max);
    reportReplaced(section, entry, problem, its(std::to_string(defaultValue)));
    writeInt(section, entry, tqUint32(defaultValue));
    return defaultValue;
}

tqBool tqAppProfile::readBool(const char* section, const char* entry, tqBool defaultValue)
{
    // The full range lets any number through, so 2 also reads as true; only an entry that is not a
    // number is replaced, by 1 or 0.
    return readUnsigned(section, entry, defaultValue ? 1 : 0, 0, 0xFFFFFFFFu) != 0;
}

double tqAppProfile::readDouble(const char* section, const char* entry, double defaultValue, double min,
                                double max)
{
    const tqRegistryValue* value = find(section, entry);
    if (value == nullptr)
    {
        return defaultValue;
    }
    double read;
    const std::string problem = checkDouble(*value, min, max, read);
    if (problem.empty())
    {
        return read;
    }
    reportReplaced(section, entry, problem, its(numberText(defaultValue)));
    writeDouble(section, entry, defaultValue);
    return defaultValue;
}

// For numbers kept as four raw bytes, lowest first whatever the machine's order: 01 02 00 00 is 1
// + 2 * 256 = 513.
tqUint32 tqAppProfile::readDwordBytes(const char* section, const char* entry, tqUint32 defaultValue,
                                      tqUint32 max)
{
    const tqRegistryValue* value = find(section, entry);
    if (value == nullptr)
    {
        return defaultValue;
    }
    std::string problem;
    if (value->m_type != TQ_REG_BINARY || value->m_bytes.size() != 4)
    {
        problem = describe(*value) + ", not a 4-byte value";
    }
    else
    {
        const tqUint8* b = value->m_bytes.data();
        const tqUint32 read =
            tqUint32(b[0]) | tqUint32(b[1]) << 8 | tqUint32(b[2]) << 16 | tqUint32(b[3]) << 24;
        if (read <= max)
        {
            return read;
        }
        problem = "holds the number " + std::to_string(read) + ", above " + std::to_string(max);
    }
    reportReplaced(section, entry, problem, its(std::to_string(defaultValue)));
    // Split in the same lowest-first order as the read above, so the default reads back unchanged.
    const tqUint8 bytes[4] = {tqUint8(defaultValue), tqUint8(defaultValue >> 8), tqUint8(defaultValue >> 16),
                              tqUint8(defaultValue >> 24)};
    writeBinary(section, entry, bytes, sizeof(bytes));
    return defaultValue;
}

std::string tqAppProfile::readText(const char* section, const char* entry, const std::string& defaultValue,
                                   TextCheck check)
{
    const tqRegistryValue* value = find(section, entry);
    if (value == nullptr)
    {
        return defaultValue;
    }
    // The check runs only on real texts. Its phrase follows a comma in the report, so it must read
    // on from there.
    const char* refusal = value->m_type != TQ_REG_SZ ? "not a text" : check(value->m_text);
    if (refusal == nullptr)
    {
        return value->m_text;
    }
    reportReplaced(section, entry, describe(*value) + ", " + refusal, its(quoted(defaultValue)));
    writeString(section, entry, defaultValue);
    return defaultValue;
}

const char* tqSettingsText::path(const std::string& text)
{
    // A std::string can carry a NUL, but C file functions would stop at it and open a different,
    // shorter name.
    if (text.find('\0') != std::string::npos)
    {
        return "a file name with a NUL byte in it";
    }
    // PATH_MAX includes the terminating NUL, hence strictly less. An empty path is accepted.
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
        // The cast keeps bytes from 0x80 up from counting as control characters.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
        {
            return "a host name with a blank or a control character in it";
        }
    }
    return nullptr;
}

namespace
{
// Shared by name and nameList; the limit is inclusive and counts bytes.
const char* namesWithin(const std::string& text, size_t most, const char* tooLong)
{
    // The explicit length 3 is needed: without it the literal would end at its leading NUL and the
    // set would be empty.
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

// Line breaks are refused here too, so a list cannot use them to separate its names.
const char* tqSettingsText::nameList(const std::string& text)
{
    return namesWithin(text, 65536, "longer than 64 KiB");
}
