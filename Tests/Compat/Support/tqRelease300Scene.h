#pragma once
// A scene as release 3.0.0 saved it in an XML packfile, written out by hand with that release's member
// names: a root-level container naming a scene whose root node (one key frame) holds three nodes for a
// camera, a spot light and a mesh of one section with a vertex buffer, its vertex format and an index
// buffer of three 16-bit indices. Thirteen objects. The file names no contents version: its class version
// 1 alone makes it a 3.0.0 file. It lies with the other packfiles of older releases, which also seed the
// conversion fuzz target; a program that reads it defines LUMO_COMPAT_PACKFILES as their folder.

#include <fstream>
#include <sstream>
#include <string>

namespace tqRelease300Scene
{
// The bytes of a file of that folder; empty when it cannot be read.
inline std::string packfile(const char* name)
{
    std::ifstream in(std::string(LUMO_COMPAT_PACKFILES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline const std::string& fileText()
{
    static const std::string text = packfile("scene-3.0.0.tqx");
    return text;
}
} // namespace tqRelease300Scene
