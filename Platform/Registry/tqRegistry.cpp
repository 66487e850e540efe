/*
 * Stores the hive as a map of keys, each a map of named values, both ordered by a comparison that
 * folds ASCII case. Typed getters go through findValue and then check the stored form. Typed
 * setters build a value and pass it to setValue, which alone decides whether a write is a change
 * worth counting.
 */
#include "Platform/Registry/tqRegistry.h"

#include <algorithm>

namespace
{
// Bytes outside A to Z pass through unchanged, whatever the locale.
char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Compares only the member that belongs to the form; the other members do not matter.
tqBool sameValue(const tqRegistryValue& a, const tqRegistryValue& b)
{
    if (a.m_type != b.m_type)
    {
        return false;
    }
    switch (a.m_type)
    {
    case TQ_REG_DWORD:
        return a.m_dword == b.m_dword;
    case TQ_REG_SZ:
        return a.m_text == b.m_text;
    case TQ_REG_BINARY:
        return a.m_bytes == b.m_bytes;
    }
    return false;
}
} // namespace

bool tqRegistryNameLess::operator()(const std::string& a, const std::string& b) const
{
    // Names that differ only in case are neither less nor greater, so the maps treat them as one
    // entry. Comparing as unsigned puts bytes above 127 after ASCII on every platform.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y)
                                        { return tqUint8(lowerAscii(x)) < tqUint8(lowerAscii(y)); });
}

// The pointer stays good until the value is deleted or the hive cleared; a later setValue
// overwrites the value in place.
const tqRegistryValue* tqRegistry::findValue(const std::string& key, const std::string& name) const
{
    const Keys::const_iterator k = m_keys.find(key);
    if (k == m_keys.end())
    {
        return nullptr;
    }
    const Values::const_iterator v = k->second.find(name);
    return v == k->second.end() ? nullptr : &v->second;
}

tqBool tqRegistry::getDword(const std::string& key, const std::string& name, tqUint32& out) const
{
    const tqRegistryValue* value = findValue(key, name);
    if (value == nullptr || value->m_type != TQ_REG_DWORD)
    {
        return false;
    }
    out = value->m_dword;
    return true;
}

tqBool tqRegistry::getString(const std::string& key, const std::string& name, std::string& out) const
{
    const tqRegistryValue* value = findValue(key, name);
    if (value == nullptr || value->m_type != TQ_REG_SZ)
    {
        return false;
    }
    out = value->m_text;
    return true;
}

tqBool tqRegistry::getBinary(const std::string& key, const std::string& name, std::vector<tqUint8>& out) const
{
    const tqRegistryValue* value = findValue(key, name);
    if (value == nullptr || value->m_type != TQ_REG_BINARY)
    {
        return false;
    }
    out = value->m_bytes;
    return true;
}

void tqRegistry::setValue(const std::string& key, const std::string& name, const tqRegistryValue& value)
{
    // This creates a missing key. The value is then missing too, so the early return cannot be
    // taken and the new key is covered by the count below.
    Values& values = m_keys[key];
    const Values::iterator held = values.find(name);
    if (held != values.end() && sameValue(held->second, value))
    {
        return;
    }
    // An existing entry keeps the name it was first written with; only its value is replaced.
    values[name] = value;
    ++m_changes;
}

void tqRegistry::setDword(const std::string& key, const std::string& name, tqUint32 dword)
{
    tqRegistryValue value;
    value.m_type = TQ_REG_DWORD;
    value.m_dword = dword;
    setValue(key, name, value);
}

void tqRegistry::setString(const std::string& key, const std::string& name, const std::string& text)
{
    tqRegistryValue value;
    value.m_type = TQ_REG_SZ;
    value.m_text = text;
    setValue(key, name, value);
}

void tqRegistry::setBinary(const std::string& key, const std::string& name, const tqUint8* data, size_t size)
{
    tqRegistryValue value;
    value.m_type = TQ_REG_BINARY;
    value.m_bytes.assign(data, data + size);
    setValue(key, name, value);
}

void tqRegistry::createKey(const std::string& key)
{
    if (m_keys.emplace(key, Values()).second)
    {
        ++m_changes;
    }
}

// Removing the last value leaves the key in place, empty.
tqBool tqRegistry::deleteValue(const std::string& key, const std::string& name)
{
    const Keys::iterator k = m_keys.find(key);
    if (k == m_keys.end() || k->second.erase(name) == 0)
    {
        return false;
    }
    ++m_changes;
    return true;
}

tqBool tqRegistry::hasKey(const std::string& key) const
{
    return m_keys.find(key) != m_keys.end();
}

void tqRegistry::clear()
{
    if (!m_keys.empty())
    {
        // However many keys go, this counts as one change.
        m_keys.clear();
        ++m_changes;
    }
}
