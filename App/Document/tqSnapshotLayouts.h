#pragma once
// The structure layouts a snapshot may come in, by name, and the text that tells the user which one
// a snapshot has. Layout bytes: bytes in a pointer, little-endian, reuse-padding, empty-base-class.

#include <string>

#include "Common/Base/tqBaseTypes.h"

namespace tqSnapshotLayouts
{
struct Layout
{
    const char* name;
    tqUint8 bytes[4];
};

// The known layouts in the order the text lists them.
const Layout* Table(int& count);

// "Snapshot has the following layout:\r\n [a-b-c-d] \r\n" and " <name>" for every known layout
// with these bytes.
std::string Text(const tqUint8 layout[4]);
} // namespace tqSnapshotLayouts
