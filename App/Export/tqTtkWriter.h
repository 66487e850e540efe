#pragma once
// The ".ttk" text triangle file of one display object: the vertex count and "\n", one "x y z \r\n"
// line per vertex (object space), the triangle count and "\n", one "3 a b c \r\n" line per triangle
// (0-based vertex numbers) and the 16 floats of the object's column-major transform, blank-separated,
// then "\r\n". Integers are written "%i", floats "%f".
//
// The file name comes from the user: whatever happens on the way to the disk is reported as a failure,
// never a file cut short as a success.

#include <functional>
#include <string>

class tqFileRefusal;
class tqgDisplayObject;

// Where the exports report to the user; a warning box in the program.
typedef std::function<void(const std::string&)> tqExportWarning;

// 0 on success, 1 on failure. Without vertices it warns "Cannot find vertices to output." unless quiet.
// A name that is not a regular file is refused, refusal (when given) saying so.
int WriteTtkFile(const tqgDisplayObject* object, const char* fileName, bool quiet,
                 const tqExportWarning& warn, tqFileRefusal* refusal = nullptr);
