#pragma once
// What the X server shows, read straight from the screen by the test and not through the program, so
// that a frame the program forgot to draw shows as it is (the automation's screenshot makes the
// frame paint what it owes first). PNG files of a grab are for looking at.

#include <cstdint>
#include <string>
#include <vector>

struct tqScreenRect
{
    int x = 0, y = 0, width = 0, height = 0;
};

struct tqScreenImage
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, rows from the top

    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    bool empty() const { return pixels.empty(); }
    // The pixels where the two differ, outside the rectangles of skip (in this image's coordinates);
    // every pixel when the sizes differ.
    size_t countDifferences(const tqScreenImage& other, const std::vector<tqScreenRect>& skip = {}) const;
    bool writePng(const std::string& path) const;
};

// The rectangle of the screen of display (root coordinates); empty when the display cannot be read.
tqScreenImage tqGrabScreen(const std::string& display, const tqScreenRect& rect);
