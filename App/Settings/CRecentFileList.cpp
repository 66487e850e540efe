/*
 * Keeps a bounded list of file paths in memory and mirrors it to numbered values of a profile
 * section. Add and Remove change the list and, once WriteChangesTo has set a profile, write all of
 * it back at once; that profile is held by pointer and must outlive its use here. ReadList
 * replaces the list and writes nothing.
 */
#include "App/Settings/CRecentFileList.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

CRecentFileList::CRecentFileList(tqUint32 firstIndex, const char* section, const char* entryFormat,
                                 tqUint32 size, tqUint32 maxDisplayLength)
    : m_firstIndex(firstIndex), m_section(section), m_entryFormat(entryFormat), m_size(size),
      m_maxDisplayLength(maxDisplayLength)
{
}

std::string CRecentFileList::EntryName(tqUint32 index) const
{
    // The format holds exactly one "%d", fixed by the program.
    char name[64];
    // Indexes count from 0 and stored names from 1: with "File%d", index 0 gives "File1".
    std::snprintf(name, sizeof(name), m_entryFormat.c_str(), int(index + 1));
    return name;
}

std::string CRecentFileList::FullPath(const std::string& path)
{
    // "." and ".." are taken away as written, as MFC's CRecentFileList::Add does (AfxFullPath): a link
    // in the way is not looked up.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    // If the working folder cannot be found the path is kept as given.
    return error ? path : full.lexically_normal().string();
}

void CRecentFileList::Add(const std::string& name)
{
    if (name.empty())
    {
        return;
    }
    // The name of another start's working folder means nothing to the next one.
    const std::string path = FullPath(name);
    // path is a string of its own, so name may refer to an element of m_entries: it is not read
    // after this erase.
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > m_size)
    {
        m_entries.resize(m_size);
    }
    if (m_writeTo != nullptr)
    {
        WriteList(*m_writeTo);
    }
}

void CRecentFileList::Remove(tqUint32 index)
{
    if (index < m_entries.size())
    {
        m_entries.erase(m_entries.begin() + index);
        if (m_writeTo != nullptr)
        {
            WriteList(*m_writeTo);
        }
    }
}

void CRecentFileList::ReadList(tqAppProfile& profile)
{
    m_entries.clear();
    for (tqUint32 i = 0; i < m_size; ++i)
    {
        const std::string path =
            profile.readText(m_section.c_str(), EntryName(i).c_str(), std::string(), tqSettingsText::path);
        // Gaps close up: with only "File1" and "File3" stored, they become entries 0 and 1, and
        // the next WriteList numbers them 1 and 2.
        if (!path.empty())
        {
            m_entries.push_back(path);
        }
    }
}

void CRecentFileList::WriteList(tqAppProfile& profile) const
{
    for (tqUint32 i = 0; i < m_size; ++i)
    {
        if (i < m_entries.size())
        {
            profile.writeString(m_section.c_str(), EntryName(i).c_str(), m_entries[i]);
        }
        else
        {
            // Values past the end are deleted, or a removed entry would return with the next
            // ReadList.
            profile.deleteValue(m_section.c_str(), EntryName(i).c_str());
        }
    }
}

std::string CRecentFileList::GetDisplayName(tqUint32 index) const
{
    if (index >= m_entries.size())
    {
        return std::string();
    }
    const std::string& path = m_entries[index];
    if (path.size() <= m_maxDisplayLength)
    {
        return path;
    }
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Also keeps the unsigned subtraction below from wrapping; such a name is returned uncut.
    if (name.size() + 4 >= m_maxDisplayLength)
    {
        return name;
    }
    // With a limit of 20, "/home/me/movies/run.tqm" keeps 20 - 7 - 4 = 9 characters in front and
    // becomes "/home/me/.../run.tqm", exactly 20 long.
    return path.substr(0, m_maxDisplayLength - name.size() - 4) + ".../" + name;
}
