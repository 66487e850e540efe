#pragma once
// The most recently used movie files, newest first, kept in the profile section "Recent File List"
// as "File1" to "File<n>" (numbered from 1 as MFC's CRecentFileList::WriteList numbers them). Paths compare
// exactly: Linux file names are case-sensitive.

#include <string>
#include <vector>

#include "App/Settings/tqAppProfile.h"

class CRecentFileList
{
public:
    CRecentFileList(tqUint32 firstIndex, const char* section, const char* entryFormat, tqUint32 size,
                    tqUint32 maxDisplayLength);

    // Puts the file first, as its full path (a relative name is taken from the working folder); an
    // entry already holding it moves up instead of appearing twice.
    void Add(const std::string& name);
    // Drops entry index, moving the later ones up; an index past the end changes nothing.
    void Remove(tqUint32 index);

    void ReadList(tqAppProfile& profile);
    void WriteList(tqAppProfile& profile) const;
    // From now on each change writes the list to profile (null: no more).
    void WriteChangesTo(tqAppProfile* profile) { m_writeTo = profile; }

    tqUint32 GetSize() const { return m_size; }
    const std::vector<std::string>& GetEntries() const { return m_entries; }
    // The entry as a menu shows it: at most the display length, cut in front of the file name.
    std::string GetDisplayName(tqUint32 index) const;

    // name from the working folder, without "." and ".." parts.
    static std::string FullPath(const std::string& name);

private:
    std::string EntryName(tqUint32 index) const;

    tqUint32 m_firstIndex;
    std::string m_section;
    std::string m_entryFormat;
    tqUint32 m_size;
    tqUint32 m_maxDisplayLength;
    std::vector<std::string> m_entries;
    tqAppProfile* m_writeTo = nullptr;
};
