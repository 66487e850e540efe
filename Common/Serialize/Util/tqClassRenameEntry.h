#pragma once
// One class rename between two releases: the class's name in the older release and in the newer one.
// Lists of renames end with an entry whose old name is null.

struct tqClassRenameEntry
{
    const char* m_oldName;
    const char* m_newName;
};
