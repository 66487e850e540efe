#pragma once
// The application's profile: the values of "Software\Tarqo\TarqoLumoscope\<section>" in the current
// user's hive, in the four forms the program uses. Integers, booleans and 4-byte values are
// REG_DWORD, texts REG_SZ, and floating-point values the 8 bytes of a little-endian double in a
// REG_BINARY value. A value that is missing or of another form gives the caller's default.
// Sections may name subkeys with a backslash ("Display\Light0").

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
    tqBool save() const;

    tqUint32 getInt(const char* section, const char* entry, tqUint32 defaultValue) const;
    std::string getString(const char* section, const char* entry, const std::string& defaultValue) const;
    double getDouble(const char* section, const char* entry, double defaultValue) const;
    tqBool getBinary(const char* section, const char* entry, std::vector<tqUint8>& out) const;

    void writeInt(const char* section, const char* entry, tqUint32 value);
    void writeString(const char* section, const char* entry, const std::string& value);
    void writeDouble(const char* section, const char* entry, double value);
    void writeBinary(const char* section, const char* entry, const tqUint8* data, size_t size);

    const std::string& getPath() const { return m_path; }
    tqRegistry& getRegistry() { return m_registry; }

private:
    static std::string keyOf(const char* section);

    std::string m_path;
    tqRegistry m_registry;
    std::string m_loadReport;
    tqBool m_mayReplaceFile = true;
};
