/*
 * Compares a snapshot's four layout bytes with a fixed table and writes them out, followed by the
 * names that match. Bytes that match no entry leave just the heading and the numbers.
 */
#include "App/Document/tqSnapshotLayouts.h"

#include <cstdio>

#include <iterator>

namespace
{
// Entries may share their bytes, so a match is not unique: {4, 1, 0, 1} lists MSWin32, Xbox,
// PS2-CW and PSP-SN-10, in table order.
const tqSnapshotLayouts::Layout s_layouts[] = {
    {"MSWin32", {4, 1, 0, 1}},     {"Xbox", {4, 1, 0, 1}},          {"MSAmd64", {8, 1, 0, 1}},
    {"PS2-CW", {4, 1, 0, 1}},      {"NGC-CW", {4, 0, 0, 1}},        {"PS2-GCC-320", {4, 1, 1, 1}},
    {"PSP-GCC-151", {4, 1, 1, 1}}, {"Linux-GCC-295", {4, 1, 0, 0}}, {"Linux-GCC-330", {4, 1, 1, 1}},
    {"PS2-SN-310", {4, 1, 0, 0}},  {"PSP-SN-10", {4, 1, 0, 1}},     {"NGC-SN-393", {4, 0, 0, 0}},
    {"Xbox360", {4, 0, 0, 1}},     {"PS3-GCC", {4, 0, 1, 1}},
};
} // namespace

const tqSnapshotLayouts::Layout* tqSnapshotLayouts::Table(int& count)
{
    count = int(std::size(s_layouts));
    return s_layouts;
}

std::string tqSnapshotLayouts::Text(const tqUint8 layout[4])
{
    char head[96];
    std::snprintf(head, sizeof(head), "Snapshot has the following layout:\r\n [%d-%d-%d-%d] \r\n",
                  int(layout[0]), int(layout[1]), int(layout[2]), int(layout[3]));
    std::string text = head;
    // The loop runs on after a match, because later entries can have the same bytes.
    for (const Layout& known : s_layouts)
    {
        if (known.bytes[0] == layout[0] && known.bytes[1] == layout[1] && known.bytes[2] == layout[2] &&
            known.bytes[3] == layout[3])
        {
            text += std::string(" ") + known.name;
        }
    }
    return text;
}
