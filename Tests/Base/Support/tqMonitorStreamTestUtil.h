#pragma once
// Builds monitor streams as a remote writer sends them: command words are the writer's string ids,
// in little- or big-endian byte order, together with the string map that translates them.

#include <cstring>
#include <string>
#include <vector>

#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"
#include "Common/Base/Monitor/tqMonitorStreamNameTable.h"

class tqTestMonitorStream
{
public:
    explicit tqTestMonitorStream(bool bigEndian = false) : m_bigEndian(bigEndian) {}

    // The writer's id of a command string (a new one per distinct string).
    tqUint32 id(const char* command)
    {
        for (std::size_t i = 0; i < m_strings.size(); i++)
        {
            if (m_strings[i] == command)
            {
                return m_ids[i];
            }
        }
        // Ids look like the writer's addresses: large and 4-aligned.
        const tqUint32 newId = 0x00401000u + 0x40u * tqUint32(m_ids.size());
        m_strings.push_back(command);
        m_ids.push_back(newId);
        return newId;
    }

    tqTestMonitorStream& word(tqUint32 w)
    {
        if (m_bigEndian)
        {
            w = __builtin_bswap32(w);
        }
        const std::size_t at = m_bytes.size();
        m_bytes.resize(at + 4);
        std::memcpy(&m_bytes[at], &w, 4);
        return *this;
    }

    tqTestMonitorStream& timer(const char* command, tqUint32 t0, tqUint32 t1 = 0)
    {
        return word(id(command)).word(t0).word(t1);
    }
    tqTestMonitorStream& list(const char* command, tqUint32 t0, tqUint32 t1, const char* firstSplit)
    {
        return word(id(command)).word(t0).word(t1).word(id(firstSplit));
    }
    tqTestMonitorStream& value(const char* command, float v)
    {
        tqUint32 bits;
        std::memcpy(&bits, &v, 4);
        return word(id(command)).word(bits);
    }
    tqTestMonitorStream& command(const char* command) { return word(id(command)); }

    // Fills the name table and the id map as a receiver learns them from the string map.
    void learnNames(tqMonitorStreamNameTable& names, tqPtrHashMap& map) const
    {
        for (std::size_t i = 0; i < m_strings.size(); i++)
        {
            map.insert(m_ids[i], names.addName(m_strings[i].c_str()));
        }
    }

    char* begin() { return m_bytes.data(); }
    char* end() { return m_bytes.data() + m_bytes.size(); }
    std::size_t size() const { return m_bytes.size(); }
    std::vector<char>& bytes() { return m_bytes; }

private:
    bool m_bigEndian;
    std::vector<std::string> m_strings;
    std::vector<tqUint32> m_ids;
    std::vector<char> m_bytes;
};

// A received stream translated for analysis, with the names it refers to.
struct tqTranslatedMonitorStream
{
    explicit tqTranslatedMonitorStream(tqTestMonitorStream& stream, bool bigEndian = false)
    {
        stream.learnNames(m_names, m_map);
        m_bytes = stream.bytes();
        m_end = tqMonitorStreamAnalyzer::applyStringMap(m_bytes.data(), m_bytes.data() + m_bytes.size(),
                                                        m_map, m_names, bigEndian);
    }

    tqMonitorStreamAnalyzer::Node* makeTree(const tqMonitorStreamFrameInfo& info, bool merge = false,
                                            const char* rootName = "/")
    {
        return tqMonitorStreamAnalyzer::makeTreeForFrame(m_bytes.data(), m_end, info, rootName, merge,
                                                         m_names);
    }

    const char* begin() const { return m_bytes.data(); }
    std::size_t translatedSize() const { return std::size_t(m_end - m_bytes.data()); }

    tqMonitorStreamNameTable m_names;
    tqPtrHashMap m_map;
    std::vector<char> m_bytes;
    char* m_end;
};
