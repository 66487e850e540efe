/*
 * Parses a line-based text file into nested vectors and looks classes up by name. The first word
 * of a line selects its kind, and a line belongs to what came before it: items go to the enum
 * opened last, members and class enums to the class opened last. A lone "-" marks an absent field
 * and is turned into an empty string or a cleared flag. A helper splits a joined string of paths.
 */
#pragma once
// The tests' own reading of a class-list data file (format: Common/Compat/ClassLists/README.md), kept
// apart from the converter's so that a fault in one does not hide in the other. It trusts the file:
// the converter has accepted it before any test runs.

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct tqClassListFile
{
    struct Item
    {
        std::int32_t m_value;
        std::string m_name;
    };
    struct Enum
    {
        std::string m_name;
        // False when the count column is "-", which means that the enum's items are not given.
        bool m_known = false;
        std::vector<Item> m_items;
    };
    struct Member
    {
        // m_class and m_enum are empty where the member names none. An enum is written
        // "Owner::Name", or "::Name" for a free one.
        std::string m_name, m_type, m_subtype, m_class, m_enum, m_default;
        int m_arraySize = 0;
        int m_flags = 0;
    };
    struct Class
    {
        std::string m_name, m_parent;
        int m_interfaces = 0;
        int m_describedVersion = 0;
        bool m_hasSignature = false;
        // Meaningful only with m_hasSignature set; otherwise it is 0.
        std::uint32_t m_signature = 0;
        bool m_nameOnly = false;
        std::vector<Enum> m_enums;
        std::vector<Member> m_members;
    };

    std::string m_tag;
    int m_classVersion = 0;
    std::vector<Enum> m_freeEnums;
    std::vector<Class> m_classes;

    // Returns null for an unknown name. The pointer leads into m_classes and is valid only until
    // that vector grows.
    const Class* find(const std::string& name) const
    {
        for (const Class& c : m_classes)
        {
            if (c.m_name == name)
            {
                return &c;
            }
        }
        return nullptr;
    }

    // Clears nothing first, so each file needs a fresh object. A file that cannot be opened yields
    // no lines and thus no tag, which makes the result false.
    bool read(const std::string& path)
    {
        std::ifstream in(path);
        std::string line;
        Enum* currentEnum = nullptr;
        while (std::getline(in, line))
        {
            std::istringstream s(line);
            std::string kind;
            // On a blank line the extraction fails and kind[0] is not looked at.
            if (!(s >> kind) || kind[0] == '#')
            {
                continue;
            }
            if (kind == "release")
            {
                s >> m_tag >> m_classVersion;
            }
            else if (kind == "freeenum" || kind == "enum")
            {
                // An "enum" line needs a class before it, as it is added to the last one.
                std::vector<Enum>& list = kind == "enum" ? m_classes.back().m_enums : m_freeEnums;
                std::string count;
                list.push_back(Enum());
                s >> list.back().m_name >> count;
                list.back().m_known = count != "-";
                // Taken again after each push_back, since growing the vector may move the enums.
                currentEnum = &list.back();
            }
            else if (kind == "item")
            {
                Item item;
                s >> item.m_value >> item.m_name;
                currentEnum->m_items.push_back(item);
            }
            else if (kind == "class")
            {
                Class c;
                std::string signature, state;
                s >> c.m_name >> c.m_parent >> c.m_interfaces >> c.m_describedVersion >> signature >> state;
                c.m_parent = c.m_parent == "-" ? "" : c.m_parent;
                c.m_hasSignature = signature != "-";
                // Read as hexadecimal: "1f" gives 31.
                c.m_signature = c.m_hasSignature ? std::uint32_t(std::stoul(signature, nullptr, 16)) : 0;
                c.m_nameOnly = state == "nameonly";
                m_classes.push_back(c);
            }
            else if (kind == "member")
            {
                Member m;
                s >> m.m_name >> m.m_type >> m.m_subtype >> m.m_arraySize >> m.m_class >> m.m_enum >>
                    m.m_flags;
                // Takes the rest of the line, so a default that contains spaces stays whole.
                std::getline(s >> std::ws, m.m_default);
                m.m_class = m.m_class == "-" ? "" : m.m_class;
                m.m_enum = m.m_enum == "-" ? "" : m.m_enum;
                m.m_default = m.m_default == "-" ? "" : m.m_default;
                m_classes.back().m_members.push_back(m);
            }
        }
        return !m_tag.empty();
    }
};

// The lists named in a '|'-separated compile definition.
inline std::vector<std::string> tqSplitListPaths(const std::string& joined)
{
    std::vector<std::string> paths;
    std::istringstream s(joined);
    std::string path;
    // Empty pieces are dropped: "a||b|" gives "a" and "b".
    while (std::getline(s, path, '|'))
    {
        if (!path.empty())
        {
            paths.push_back(path);
        }
    }
    return paths;
}
