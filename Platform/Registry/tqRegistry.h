#pragma once
// The current user's registry hive as the program and the renderer back ends use it: keys named by
// paths with backslashes ("Software\Tarqo\TarqoLumoscope\Settings"), each holding named values of
// three forms, REG_DWORD (32-bit), REG_SZ (text) and REG_BINARY (bytes). Key and value names compare
// without regard to ASCII case, as the registry's do, and keep the case they were first written in.
// The hive lives in memory; tqRegistryFile reads and writes it. Every change that leaves the hive
// different counts once, so a writer can tell whether there is anything new to save; setting a value
// to what it already holds changes nothing.

#include <map>
#include <string>
#include <vector>

#include "Common/Base/tqBaseTypes.h"

enum tqRegistryType : tqUint32
{
    TQ_REG_SZ = 1,
    TQ_REG_BINARY = 3,
    TQ_REG_DWORD = 4
};

struct tqRegistryValue
{
    tqRegistryType m_type = TQ_REG_DWORD;
    tqUint32 m_dword = 0;
    std::string m_text;
    std::vector<tqUint8> m_bytes;
};

struct tqRegistryNameLess
{
    bool operator()(const std::string& a, const std::string& b) const;
};

class tqRegistry
{
public:
    typedef std::map<std::string, tqRegistryValue, tqRegistryNameLess> Values;
    typedef std::map<std::string, Values, tqRegistryNameLess> Keys;

    // Each getter is false, and leaves out alone, when the value is missing or of another form.
    tqBool getDword(const std::string& key, const std::string& name, tqUint32& out) const;
    tqBool getString(const std::string& key, const std::string& name, std::string& out) const;
    tqBool getBinary(const std::string& key, const std::string& name, std::vector<tqUint8>& out) const;
    const tqRegistryValue* findValue(const std::string& key, const std::string& name) const;

    void setDword(const std::string& key, const std::string& name, tqUint32 value);
    void setString(const std::string& key, const std::string& name, const std::string& value);
    void setBinary(const std::string& key, const std::string& name, const tqUint8* data, size_t size);
    void setValue(const std::string& key, const std::string& name, const tqRegistryValue& value);

    void createKey(const std::string& key);
    tqBool deleteValue(const std::string& key, const std::string& name);
    tqBool hasKey(const std::string& key) const;
    void clear();

    const Keys& getKeys() const { return m_keys; }
    // How many changes the hive has seen since it was made.
    tqUint64 getChangeCount() const { return m_changes; }

private:
    Keys m_keys;
    tqUint64 m_changes = 0;
};
