#pragma once
// The frames that the program's "grab" command writes: 24-bit bitmaps as the back end writes them, rows
// bottom-up (the graphics window's own y), padded to 4 bytes, blue-green-red.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct tqGuiBitmap
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;
    size_t offset = 0;

    // False for anything but a whole 24-bit bitmap (a grab not yet written, or cut short).
    bool read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        {
            return false;
        }
        offset = le32(10);
        width = int(le32(18));
        height = int(le32(22));
        return le16(28) == 24 && width > 0 && height > 0 &&
               offset + rowSize() * size_t(height) <= bytes.size();
    }
    size_t rowSize() const { return (size_t(width) * 3 + 3) & ~size_t(3); }
    // (red, green, blue) at x from the left, y from the bottom.
    std::vector<int> at(int x, int y) const
    {
        const size_t i = offset + size_t(y) * rowSize() + size_t(x) * 3;
        return {bytes[i + 2], bytes[i + 1], bytes[i]};
    }
    // The pixel as 0xRRGGBB.
    uint32_t rgb(int x, int y) const
    {
        const size_t i = offset + size_t(y) * rowSize() + size_t(x) * 3;
        return uint32_t(bytes[i + 2]) << 16 | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i]);
    }
    uint32_t le32(size_t i) const
    {
        return uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16 |
               uint32_t(bytes[i + 3]) << 24;
    }
    uint32_t le16(size_t i) const { return uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8; }
};
