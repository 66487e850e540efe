#include "App/StatisticsModel/tqScopeLayer.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

void tqScopeLayer::resize(int width, int height)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_pixels.assign(size_t(m_width) * size_t(m_height), 0);
}

tqColorRef tqScopeLayer::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
    {
        return 0;
    }
    return m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
}

void tqScopeLayer::setPixel(int x, int y, tqColorRef colour)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
    {
        return;
    }
    m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = colour;
}

void tqScopeLayer::fillRect(int left, int top, int right, int bottom, tqColorRef colour)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_width);
    bottom = std::min(bottom, m_height);
    for (int y = top; y < bottom; ++y)
    {
        std::fill_n(m_pixels.begin() + std::ptrdiff_t(size_t(y) * size_t(m_width) + size_t(left)),
                    std::max(right - left, 0), colour);
    }
}

void tqScopeLayer::line(int x0, int y0, int x1, int y1, tqColorRef colour)
{
    // Bresenham over 64-bit sums: the graph's coordinates stay small, but a far-off end point from a
    // degenerate size must not overflow the error term.
    const long long dx = std::llabs((long long)x1 - x0);
    const long long dy = -std::llabs((long long)y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    long long err = dx + dy;
    long long x = x0;
    long long y = y0;
    while (x != x1 || y != y1)
    {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        {
            m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = colour;
        }
        const long long e2 = 2 * err;
        if (e2 >= dy)
        {
            err += dy;
            x += sx;
        }
        if (e2 <= dx)
        {
            err += dx;
            y += sy;
        }
    }
}

void tqScopeLayer::copyBlock(int srcX, int srcY, int width, int height, int dstX, int dstY)
{
    // Clip the block to both rectangles at once: what falls outside either is neither read nor
    // written.
    const long long left = std::max({0LL, -(long long)srcX, -(long long)dstX});
    const long long top = std::max({0LL, -(long long)srcY, -(long long)dstY});
    const long long right =
        std::min({(long long)width, (long long)m_width - srcX, (long long)m_width - dstX});
    const long long bottom =
        std::min({(long long)height, (long long)m_height - srcY, (long long)m_height - dstY});
    if (left >= right || top >= bottom)
    {
        return;
    }
    // Rows in the order that reads each source row before it is overwritten; memmove within a row.
    const bool upward = dstY > srcY;
    for (long long i = top; i < bottom; ++i)
    {
        const long long y = upward ? bottom - 1 - (i - top) : i;
        const size_t from = size_t(srcY + y) * size_t(m_width) + size_t(srcX + left);
        const size_t to = size_t(dstY + y) * size_t(m_width) + size_t(dstX + left);
        std::memmove(&m_pixels[to], &m_pixels[from], size_t(right - left) * sizeof(tqColorRef));
    }
}
