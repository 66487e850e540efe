#pragma once
// The three save buttons of the display object dialog, apart from its file dialog and message boxes:
// the selected object to one file, every object of the display world to one file each ("%s_%d%s":
// base path, running number of the objects with geometry, extension), or every object into one binary
// scene. Each gives the message the dialog shows; a name that is not a regular file is refused, and
// the message names it on a line of its own.

#include <string>

#include "App/Export/tqTtkWriter.h"
#include "Common/Base/tqBaseTypes.h"

class tqgDisplayObject;
class tqgDisplayWorld;

enum tqExportFormat
{
    TQ_EXPORT_TTK = 0,
    TQ_EXPORT_TQX = 1,
    TQ_EXPORT_XML = 2
};

struct tqSaveMessage
{
    std::string m_text;
    bool m_warning; // a warning box, else a plain one
};

// ".ttk", ".tqx" or ".xml".
const char* tqExportExtension(int format);

// The chosen path without its extension (the last four characters), unless its first "." is its
// first character.
std::string tqSaveAllBasePath(const std::string& path);

tqSaveMessage tqSaveSelectedObject(const tqgDisplayObject* object, const std::string& path, int format,
                                   const tqExportWarning& warn);
tqSaveMessage tqSaveAllObjects(const tqgDisplayWorld& world, const std::string& path, int format,
                               const tqExportWarning& warn);
// With onlySelectedColour, only objects whose first material has exactly selectedColour go in; the
// message still counts every object of the world.
tqSaveMessage tqSaveAllToOneFile(const tqgDisplayWorld& world, const std::string& path,
                                 bool onlySelectedColour, tqInt64 selectedColour);
