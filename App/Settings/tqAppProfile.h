#pragma once
// The application's profile: the values of "Software\Tarqo\TarqoLumoscope\<section>" in the current
// user's hive, in the four forms the program uses. Integers, booleans and 4-byte values are
// REG_DWORD, texts REG_SZ, and floating-point values the 8 bytes of a little-endian double in a
// REG_BINARY value. A value that is missing or of another form gives the caller's default.
// Sections may name subkeys with a backslash ("Display\Light0").
//
// What the file holds is outside input: it may have been edited, damaged or written by a program with
// other limits. The read* operations check a value before the program uses it; one that is present
// but of another form, of another size or outside what the program can use is replaced: its default
// is written in its place (so that the next save holds a sound value) and a line saying what was
// replaced goes to the report sink, once, since the value is sound from then on.

#include <functional>
#include <string>
#include <vector>

#include "Common/Base/tqBaseTypes.h"
#include "Platform/Registry/tqRegistry.h"
#include "Platform/Registry/tqRegistryFile.h"

class tqAppProfile
{
public:
    // The key of SetRegistryKey("Tarqo") and the application name.
    static const char* const ROOT_KEY;

    explicit tqAppProfile(std::string path = tqRegistryFile::getDefaultPath());

    // Reads the file. A damaged file is set aside (or, failing that, left alone and never saved over);
    // getLoadReport() then holds the sentence to show the user.
    tqRegistryFile::LoadStatus load();
    const std::string& getLoadReport() const { return m_loadReport; }

    // Writes the hive; false when it cannot be written or when load() found a file it must not replace.
    tqBool save();
    // False when load() found a file it must not replace.
    tqBool mayReplaceFile() const { return m_mayReplaceFile; }
    // True while the hive holds changes that the file does not have yet.
    tqBool hasUnsavedChanges() const { return m_registry.getChangeCount() != m_savedChanges; }
    // Called after every write that leaves the hive different (none while the listener is empty).
    void setChangeListener(std::function<void()> listener) { m_onChange = std::move(listener); }

    // The value as stored, or null: for values checked together (below), whose caller checks them,
    // reports what it replaces and writes the replacement.
    const tqRegistryValue* find(const char* section, const char* entry) const;

    void writeInt(const char* section, const char* entry, tqUint32 value);
    void writeString(const char* section, const char* entry, const std::string& value);
    void writeDouble(const char* section, const char* entry, double value);
    void writeBinary(const char* section, const char* entry, const tqUint8* data, size_t size);
    void deleteValue(const char* section, const char* entry);

    // Checked reading (see the top of this file). A DWORD within [min, max], read as unsigned or as a
    // two's-complement signed number.
    tqUint32 readUnsigned(const char* section, const char* entry, tqUint32 defaultValue, tqUint32 min,
                          tqUint32 max);
    tqInt32 readSigned(const char* section, const char* entry, tqInt32 defaultValue, tqInt32 min,
                       tqInt32 max);
    // Any DWORD: not 0 is on.
    tqBool readBool(const char* section, const char* entry, tqBool defaultValue);
    // An 8-byte double within [min, max] (so never NaN).
    double readDouble(const char* section, const char* entry, double defaultValue, double min, double max);
    // Four bytes of a REG_BINARY value as a little-endian number within [0, max].
    tqUint32 readDwordBytes(const char* section, const char* entry, tqUint32 defaultValue, tqUint32 max);
    // A text that check accepts; check gives the reason for refusing it, or null.
    typedef const char* (*TextCheck)(const std::string& text);
    std::string readText(const char* section, const char* entry, const std::string& defaultValue,
                         TextCheck check);

    // For values checked together (a group, a pair, a layout): says that the value was replaced by
    // what replacement names ("its default 0.5", "the default layout"); the caller writes the value.
    void reportReplaced(const char* section, const char* entry, const std::string& problem,
                        const std::string& replacement);
    // "holds the number 4294967295", "holds the text "abc"", "holds 3 bytes": for the report.
    static std::string describe(const tqRegistryValue& value);
    // Reads an 8-byte double within [low, high] into out; else the problem, for the report.
    static std::string checkDouble(const tqRegistryValue& value, double low, double high, double& out);
    // A number as the reports print it ("0.5", "nan", "1e+18").
    static std::string numberText(double value);
    // Every report line is delivered to sink, those made before it was set first.
    void setReportSink(std::function<void(const std::string&)> sink);
    const std::vector<std::string>& getReports() const { return m_reports; }

    const std::string& getPath() const { return m_path; }
    tqRegistry& getRegistry() { return m_registry; }

private:
    static std::string keyOf(const char* section);
    // Runs a write and tells the listener when the hive changed.
    void changed(tqUint64 before);

    std::string m_path;
    tqRegistry m_registry;
    std::string m_loadReport;
    tqBool m_mayReplaceFile = true;
    tqUint64 m_savedChanges = 0;
    std::function<void()> m_onChange;
    std::vector<std::string> m_reports;
    std::function<void(const std::string&)> m_reportSink;
};

// Text checks for readText.
namespace tqSettingsText
{
// A file name: no NUL byte, at most PATH_MAX - 1 bytes.
const char* path(const std::string& text);
// A host name or address to connect to: 1 to 255 bytes, no blank or control character.
const char* hostName(const std::string& text);
// A name the server gives (a camera, a statistic): no NUL or line break, at most 1024 bytes.
const char* name(const std::string& text);
// Such names, each followed by ';': no NUL or line break, at most 64 KiB.
const char* nameList(const std::string& text);
} // namespace tqSettingsText
