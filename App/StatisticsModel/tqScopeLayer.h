#pragma once
// One off-screen layer of the scrolling graph: a client-sized raster of 0x00BBGGRR colours with the
// few drawing operations the graph needs. Every operation clips to the raster, so coordinates
// worked out from outside settings (a range, a size) never reach memory outside it.
//
// Rectangles are half-open as the Windows drawing calls take them (left and top inside, right and
// bottom outside); a line leaves out its end point, so a closed polyline sets every corner once.

#include <cstdint>
#include <vector>

using tqColorRef = uint32_t; // 0x00BBGGRR

class tqScopeLayer
{
public:
    void resize(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool exists() const { return m_width > 0 && m_height > 0; }

    tqColorRef pixel(int x, int y) const;
    void setPixel(int x, int y, tqColorRef colour);
    void fillRect(int left, int top, int right, int bottom, tqColorRef colour);
    // From (x0, y0) toward (x1, y1), the end point left out.
    void line(int x0, int y0, int x1, int y1, tqColorRef colour);
    // Copies a width x height block from (srcX, srcY) to (dstX, dstY); the two may overlap.
    void copyBlock(int srcX, int srcY, int width, int height, int dstX, int dstY);

    const std::vector<tqColorRef>& pixels() const { return m_pixels; }
    std::vector<tqColorRef>& pixels() { return m_pixels; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<tqColorRef> m_pixels;
};
