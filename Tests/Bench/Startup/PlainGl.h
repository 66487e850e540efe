#pragma once
// What the plain OpenGL anchors of the view figures share, with no library of ours: an X window with a
// double-buffered GLX context, the buffer entry points, the fixed-function state the viewer's boxes
// are drawn with (one light, a small checker texture, back faces culled), the box's 24 corners, and
// the six planes of a view-projection matrix for culling a bounding sphere as the viewer does.

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace PlainGl
{
struct Vertex
{
    float m_position[3];
    float m_normal[3];
    float m_uv[2];
};

// Four corners for each of the six faces of a box of these half extents around centre, outward
// normals, counter-clockwise seen from outside; 36 indices.
inline void cubeFaces(std::vector<Vertex>& vertices, std::vector<GLushort>& indices, const float centre[3],
                      const float half[3])
{
    static const int axes[6][3] = {{0, 1, 2}, {0, 1, 2}, {1, 2, 0}, {1, 2, 0}, {2, 0, 1}, {2, 0, 1}};
    for (int face = 0; face < 6; ++face)
    {
        const int normalAxis = axes[face][2];
        const float sign = (face & 1) != 0 ? -1.0f : 1.0f;
        const GLushort first = GLushort(vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int c = 0; c < 4; ++c)
        {
            Vertex v = {};
            const float a = corners[c][0] * sign;
            const float b = corners[c][1];
            v.m_position[axes[face][0]] = centre[axes[face][0]] + a * half[axes[face][0]];
            v.m_position[axes[face][1]] = centre[axes[face][1]] + b * half[axes[face][1]];
            v.m_position[normalAxis] = centre[normalAxis] + sign * half[normalAxis];
            v.m_normal[normalAxis] = sign;
            v.m_uv[0] = 0.5f + 0.5f * corners[c][0];
            v.m_uv[1] = 0.5f + 0.5f * corners[c][1];
            vertices.push_back(v);
        }
        for (GLushort i : {0, 1, 2, 0, 2, 3})
        {
            indices.push_back(GLushort(first + i));
        }
    }
}

inline long residentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
    {
        if (line.rfind("VmRSS:", 0) == 0)
        {
            return std::atol(line.c_str() + 6);
        }
    }
    return 0;
}

struct Entry
{
    PFNGLGENBUFFERSPROC genBuffers = nullptr;
    PFNGLDELETEBUFFERSPROC deleteBuffers = nullptr;
    PFNGLBINDBUFFERPROC bindBuffer = nullptr;
    PFNGLBUFFERDATAPROC bufferData = nullptr;
    PFNGLBUFFERSUBDATAPROC bufferSubData = nullptr;
};

template <typename F> F entry(const char* name)
{
    return reinterpret_cast<F>(glXGetProcAddress(reinterpret_cast<const GLubyte*>(name)));
}

// A mapped window of the given size with a current context; false without an X server or a visual.
class Window
{
public:
    bool open(int width, int height)
    {
        m_display = XOpenDisplay(nullptr);
        if (m_display == nullptr)
        {
            return false;
        }
        int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 24, GLX_RED_SIZE, 8, None};
        XVisualInfo* visual = glXChooseVisual(m_display, DefaultScreen(m_display), attributes);
        if (visual == nullptr)
        {
            return false;
        }
        XSetWindowAttributes windowAttributes = {};
        windowAttributes.colormap =
            XCreateColormap(m_display, RootWindow(m_display, visual->screen), visual->visual, AllocNone);
        m_window = XCreateWindow(m_display, RootWindow(m_display, visual->screen), 0, 0, unsigned(width),
                                 unsigned(height), 0, visual->depth, InputOutput, visual->visual, CWColormap,
                                 &windowAttributes);
        XMapWindow(m_display, m_window);
        m_context = glXCreateContext(m_display, visual, nullptr, True);
        XFree(visual);
        glXMakeCurrent(m_display, m_window, m_context);
        m_gl.genBuffers = entry<PFNGLGENBUFFERSPROC>("glGenBuffers");
        m_gl.deleteBuffers = entry<PFNGLDELETEBUFFERSPROC>("glDeleteBuffers");
        m_gl.bindBuffer = entry<PFNGLBINDBUFFERPROC>("glBindBuffer");
        m_gl.bufferData = entry<PFNGLBUFFERDATAPROC>("glBufferData");
        m_gl.bufferSubData = entry<PFNGLBUFFERSUBDATAPROC>("glBufferSubData");
        return true;
    }

    ~Window()
    {
        if (m_display != nullptr)
        {
            glXMakeCurrent(m_display, None, nullptr);
            if (m_context != nullptr)
            {
                glXDestroyContext(m_display, m_context);
            }
            if (m_window != 0)
            {
                XDestroyWindow(m_display, m_window);
            }
            XCloseDisplay(m_display);
        }
    }

    void swap() { glXSwapBuffers(m_display, m_window); }
    const Entry& gl() const { return m_gl; }

private:
    Display* m_display = nullptr;
    ::Window m_window = 0;
    GLXContext m_context = nullptr;
    Entry m_gl;
};

// The viewer's look: a checker texture, depth test, back faces culled, one directional light with the
// colour as ambient and diffuse material, the camera's matrices, vertex, normal and texture arrays on.
inline void setUpState(int width, int height, const float view[16], const float projection[16])
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    unsigned char texels[8 * 8 * 4];
    for (int i = 0; i < 64; ++i)
    {
        const unsigned char v = ((i % 8) / 4 + (i / 32)) % 2 != 0 ? 255 : 200;
        texels[4 * i] = texels[4 * i + 1] = texels[4 * i + 2] = v;
        texels[4 * i + 3] = 255;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view);
    const float lightDirection[4] = {0.3f, -0.4f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lightDirection);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

inline void pointAt(GLsizei stride)
{
    glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(Vertex, m_position)));
    glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(Vertex, m_normal)));
    glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(Vertex, m_uv)));
}

// The camera from the command line: 16 view then 16 projection numbers (column-major, as OpenGL takes
// them) at argv[first]; a camera looking down -z from 50 units away when they are not there.
inline void readCamera(int argc, char** argv, int first, float view[16], float projection[16])
{
    const float defaultView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -50, 1};
    const float defaultProjection[16] = {1.3f, 0, 0, 0, 0, 2.4f, 0, 0, 0, 0, -1, -1, 0, 0, -1, 0};
    for (int i = 0; i < 16; ++i)
    {
        view[i] = argc >= first + 32 ? float(std::atof(argv[first + i])) : defaultView[i];
        projection[i] = argc >= first + 32 ? float(std::atof(argv[first + 16 + i])) : defaultProjection[i];
    }
}

// The six planes (a, b, c, d with a unit normal pointing inside) of the frustum of projection * view.
class Frustum
{
public:
    Frustum(const float view[16], const float projection[16])
    {
        float m[16];
        for (int c = 0; c < 4; ++c)
        {
            for (int r = 0; r < 4; ++r)
            {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                {
                    sum += projection[k * 4 + r] * view[c * 4 + k];
                }
                m[c * 4 + r] = sum;
            }
        }
        // Row r of the column-major matrix is m[r], m[4 + r], m[8 + r], m[12 + r].
        for (int p = 0; p < 6; ++p)
        {
            const int row = p / 2;
            const float sign = (p & 1) != 0 ? -1.0f : 1.0f;
            float* plane = m_planes[p];
            for (int k = 0; k < 4; ++k)
            {
                plane[k] = m[k * 4 + 3] + sign * m[k * 4 + row];
            }
            const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
            for (int k = 0; k < 4; ++k)
            {
                plane[k] /= length;
            }
        }
    }

    // Whether any of the sphere is inside every plane.
    bool touches(const float centre[3], float radius) const
    {
        for (const float* plane : m_planes)
        {
            if (plane[0] * centre[0] + plane[1] * centre[1] + plane[2] * centre[2] + plane[3] < -radius)
            {
                return false;
            }
        }
        return true;
    }

    // Whether the point is inside every plane.
    bool holds(const float point[3]) const { return touches(point, 0.0f); }

private:
    float m_planes[6][4];
};
} // namespace PlainGl
