#include "App/Support/tqScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>

namespace
{
void appendBigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        out += char((value >> shift) & 0xFF);
    }
}

void appendChunk(std::string& out, const char* type, const std::string& data)
{
    appendBigEndian(out, uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    appendBigEndian(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}
} // namespace

size_t tqScreenImage::countDifferences(const tqScreenImage& other,
                                       const std::vector<tqScreenRect>& skip) const
{
    if (width != other.width || height != other.height)
    {
        return pixels.size() + other.pixels.size() + 1;
    }
    size_t count = 0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const bool skipped =
                std::any_of(skip.begin(), skip.end(),
                            [x, y](const tqScreenRect& r)
                            { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; });
            if (!skipped && at(x, y) != other.at(x, y))
            {
                ++count;
            }
        }
    }
    return count;
}

bool tqScreenImage::writePng(const std::string& path) const
{
    if (empty())
    {
        return false;
    }
    std::string raw;
    raw.reserve(size_t(height) * (size_t(width) * 3 + 1));
    for (int y = 0; y < height; ++y)
    {
        raw += '\0';
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = at(x, y);
            raw += char((p >> 16) & 0xFF);
            raw += char((p >> 8) & 0xFF);
            raw += char(p & 0xFF);
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                 reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size())) != Z_OK)
    {
        return false;
    }
    packed.resize(packedSize);
    std::string header;
    appendBigEndian(header, uint32_t(width));
    appendBigEndian(header, uint32_t(height));
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlace
    std::string file = "\x89PNG\r\n\x1a\n";
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", packed);
    appendChunk(file, "IEND", "");
    std::ofstream out(path, std::ios::binary);
    out << file;
    return bool(out);
}

tqScreenImage tqGrabScreen(const std::string& display, const tqScreenRect& rect)
{
    tqScreenImage image;
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr)
    {
        return image;
    }
    XWindowAttributes root = {};
    XGetWindowAttributes(connection, DefaultRootWindow(connection), &root);
    const int x0 = std::max(0, rect.x);
    const int y0 = std::max(0, rect.y);
    const int x1 = std::min(root.width, rect.x + rect.width);
    const int y1 = std::min(root.height, rect.y + rect.height);
    XImage* grabbed = x1 > x0 && y1 > y0 ? XGetImage(connection, DefaultRootWindow(connection), x0, y0,
                                                     unsigned(x1 - x0), unsigned(y1 - y0), AllPlanes, ZPixmap)
                                         : nullptr;
    if (grabbed != nullptr)
    {
        image.width = x1 - x0;
        image.height = y1 - y0;
        image.pixels.resize(size_t(image.width) * size_t(image.height));
        for (int y = 0; y < image.height; ++y)
        {
            for (int x = 0; x < image.width; ++x)
            {
                image.pixels[size_t(y) * size_t(image.width) + size_t(x)] =
                    uint32_t(XGetPixel(grabbed, x, y) & 0xFFFFFF);
            }
        }
        XDestroyImage(grabbed);
    }
    XCloseDisplay(connection);
    return image;
}

tqScreenRect tqRectOfFields(const std::vector<std::string>& line, size_t first)
{
    tqScreenRect rect;
    if (line.size() >= first + 4)
    {
        rect.x = std::stoi(line[first]);
        rect.y = std::stoi(line[first + 1]);
        rect.width = std::stoi(line[first + 2]);
        rect.height = std::stoi(line[first + 3]);
    }
    return rect;
}
