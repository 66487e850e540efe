#include "App/Core/tqAppProfile.h"

#include <cstring>

const char* const tqAppProfile::ROOT_KEY = "Software\\Tarqo\\TarqoLumoscope";

tqAppProfile::tqAppProfile(std::string path) : m_path(std::move(path)) {}

std::string tqAppProfile::keyOf(const char* section)
{
    return std::string(ROOT_KEY) + "\\" + section;
}

tqRegistryFile::LoadStatus tqAppProfile::load()
{
    const tqRegistryFile::LoadStatus status = tqRegistryFile::load(m_path, m_registry, m_loadReport);
    m_mayReplaceFile = status != tqRegistryFile::LOAD_UNREADABLE;
    return status;
}

tqBool tqAppProfile::save() const
{
    return m_mayReplaceFile && tqRegistryFile::save(m_path, m_registry);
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
    if (!m_registry.getBinary(keyOf(section), entry, bytes) || bytes.size() != sizeof(double))
    {
        return defaultValue;
    }
    double value;
    std::memcpy(&value, bytes.data(), sizeof(value));
    return value;
}

tqBool tqAppProfile::getBinary(const char* section, const char* entry, std::vector<tqUint8>& out) const
{
    return m_registry.getBinary(keyOf(section), entry, out);
}

void tqAppProfile::writeInt(const char* section, const char* entry, tqUint32 value)
{
    m_registry.setDword(keyOf(section), entry, value);
}

void tqAppProfile::writeString(const char* section, const char* entry, const std::string& value)
{
    m_registry.setString(keyOf(section), entry, value);
}

void tqAppProfile::writeDouble(const char* section, const char* entry, double value)
{
    tqUint8 bytes[sizeof(double)];
    std::memcpy(bytes, &value, sizeof(value));
    m_registry.setBinary(keyOf(section), entry, bytes, sizeof(bytes));
}

void tqAppProfile::writeBinary(const char* section, const char* entry, const tqUint8* data, size_t size)
{
    m_registry.setBinary(keyOf(section), entry, data, size);
}
