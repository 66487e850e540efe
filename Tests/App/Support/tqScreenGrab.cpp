/*
 * Copies part of an X display's root window into a row-by-row array of 24-bit pixels, and compares
 * or saves such arrays. tqGrabScreen fills the image and closes its connection before returning,
 * so counting differences and writing a PNG need no X server. Both read pixels by image
 * coordinates, which start at the corner of the grabbed part, not of the screen.
 */
#include "App/Support/tqScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <cstdio>

namespace
{
// libpng leaves a failed write through longjmp to the setjmp here, so this frame holds no object with
// a destructor.
bool writeRows(png_structp png, png_infop info, FILE* file, int width, int height, png_bytep* rows)
{
    // A libpng error in the calls below returns here with a nonzero value. The caller frees png
    // and info and closes the file either way.
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}
} // namespace

size_t tqScreenImage::countDifferences(const tqScreenImage& other,
                                       const std::vector<tqScreenRect>& skip) const
{
    if (width != other.width || height != other.height)
    {
        // More than the pixels of both images together, so a size mismatch never passes for a
        // small difference: 2x2 against 2x3 gives 4 + 6 + 1 = 11.
        return pixels.size() + other.pixels.size() + 1;
    }
    size_t count = 0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // The right and bottom edges are exclusive: x 10 with width 5 skips columns 10 to 14.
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
    std::vector<png_byte> rgb(pixels.size() * 3);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
    {
        // Rows point into rgb without padding, so rgb must keep its size until the write ends. At
        // width 4, row 2 starts at byte 24.
        rows[size_t(y)] = rgb.data() + size_t(y) * size_t(width) * 3;
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = at(x, y);
            png_bytep out = rows[size_t(y)] + size_t(x) * 3;
            out[0] = png_byte(p >> 16);
            out[1] = png_byte(p >> 8);
            out[2] = png_byte(p);
        }
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool written = info != nullptr && writeRows(png, info, file, width, height, rows.data());
    png_destroy_write_struct(&png, &info);
    // fclose comes first so that the file is closed even after a failed write; it also flushes, so
    // a late disk error counts as failure.
    return std::fclose(file) == 0 && written;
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
    // XGetImage fails with an X error for an area outside the root window, hence the clipping: x
    // -10 with width 50 becomes columns 0 to 39.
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
                // The mask drops bits above the low 24, so they can't make equal colours differ.
                image.pixels[size_t(y) * size_t(image.width) + size_t(x)] =
                    uint32_t(XGetPixel(grabbed, x, y) & 0xFFFFFF);
            }
        }
        XDestroyImage(grabbed);
    }
    XCloseDisplay(connection);
    return image;
}
