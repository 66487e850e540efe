// The anchor of the 3-D view figures: a plain fixed-function OpenGL program with no library of ours,
// drawing the boxes the test server's --objects N sends, placed and moved as it moves them, lit by one
// light and textured, into an X window of the given size with the camera the program's view uses
// (its view and projection matrices, given on the command line).
//
//   bench_plain_boxes <count> <each|batched> <seconds> <width> <height> [16 view + 16 projection floats]
//
// "each" gives every box a vertex and an index buffer of its own and draws it with one glDrawElements,
// as a viewer that keeps one drawable per shape must; "batched" writes the moved corners of all the
// boxes into one buffer every frame and draws them with one call. It draws frames for the given
// seconds and prints "frames <n> seconds <s> rss_kb <resident kilobytes after the set-up>".

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The server's layout: a square grid 1.5 apart from y = 8, each box bobbing 0.05 a frame over 20
// frames; half extents 0.4.
const float SPACING = 1.5f;
const float HALF = 0.4f;

struct Vertex
{
    float m_position[3];
    float m_normal[3];
    float m_uv[2];
};

// Four corners for each of the six faces, outward normals, counter-clockwise seen from outside.
void cubeFaces(std::vector<Vertex>& vertices, std::vector<GLushort>& indices, const float centre[3])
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
            v.m_position[axes[face][0]] = centre[axes[face][0]] + a * HALF;
            v.m_position[axes[face][1]] = centre[axes[face][1]] + b * HALF;
            v.m_position[normalAxis] = centre[normalAxis] + sign * HALF;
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

long residentKb()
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

PFNGLGENBUFFERSPROC genBuffers;
PFNGLBINDBUFFERPROC bindBuffer;
PFNGLBUFFERDATAPROC bufferData;
PFNGLBUFFERSUBDATAPROC bufferSubData;

void loadEntryPoints()
{
    genBuffers = reinterpret_cast<PFNGLGENBUFFERSPROC>(
        glXGetProcAddress(reinterpret_cast<const GLubyte*>("glGenBuffers")));
    bindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(
        glXGetProcAddress(reinterpret_cast<const GLubyte*>("glBindBuffer")));
    bufferData = reinterpret_cast<PFNGLBUFFERDATAPROC>(
        glXGetProcAddress(reinterpret_cast<const GLubyte*>("glBufferData")));
    bufferSubData = reinterpret_cast<PFNGLBUFFERSUBDATAPROC>(
        glXGetProcAddress(reinterpret_cast<const GLubyte*>("glBufferSubData")));
}

void pointAt(GLsizei stride)
{
    glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(Vertex, m_position)));
    glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(Vertex, m_normal)));
    glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(Vertex, m_uv)));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 6 && argc != 6 + 32)
    {
        std::fprintf(stderr, "usage: %s count each|batched seconds width height [32 matrix floats]\n",
                     argv[0]);
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const bool batched = std::strcmp(argv[2], "batched") == 0;
    const double seconds = std::atof(argv[3]);
    const int width = std::atoi(argv[4]);
    const int height = std::atoi(argv[5]);
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -50, 1};
    float projection[16] = {1.3f, 0, 0, 0, 0, 2.4f, 0, 0, 0, 0, -1, -1, 0, 0, -1, 0};
    for (int i = 0; argc > 6 && i < 16; ++i)
    {
        view[i] = float(std::atof(argv[6 + i]));
        projection[i] = float(std::atof(argv[22 + i]));
    }

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 24, GLX_RED_SIZE, 8, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (visual == nullptr)
    {
        return 1;
    }
    XSetWindowAttributes windowAttributes = {};
    windowAttributes.colormap =
        XCreateColormap(display, RootWindow(display, visual->screen), visual->visual, AllocNone);
    const Window window =
        XCreateWindow(display, RootWindow(display, visual->screen), 0, 0, unsigned(width), unsigned(height),
                      0, visual->depth, InputOutput, visual->visual, CWColormap, &windowAttributes);
    XMapWindow(display, window);
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    glXMakeCurrent(display, window, context);
    loadEntryPoints();

    const int side = [count]
    {
        int s = 1;
        while (s * s < count)
        {
            ++s;
        }
        return s;
    }();
    auto placeOf = [side](int i, int frame, float out[3])
    {
        out[0] = float(i % side - side / 2) * SPACING;
        out[1] = 8.0f + float(i / side) * SPACING;
        out[2] = 0.05f * float((frame + i) % 20);
    };

    // A small checker texture, as the viewer's materials carry one.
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

    std::vector<float> colours(size_t(count) * 3);
    for (float& c : colours)
    {
        c = float(std::rand()) / float(RAND_MAX);
    }
    const float origin[3] = {0, 0, 0};
    std::vector<Vertex> unitVertices;
    std::vector<GLushort> unitIndices;
    cubeFaces(unitVertices, unitIndices, origin);

    std::vector<GLuint> buffers(batched ? 2 : size_t(count) * 2);
    genBuffers(GLsizei(buffers.size()), buffers.data());
    std::vector<Vertex> all;
    std::vector<GLuint> allIndices;
    std::vector<float> vertexColours;
    if (batched)
    {
        all.resize(size_t(count) * unitVertices.size());
        vertexColours.resize(all.size() * 3);
        for (int i = 0; i < count; ++i)
        {
            for (size_t v = 0; v < unitVertices.size(); ++v)
            {
                std::memcpy(&vertexColours[(size_t(i) * unitVertices.size() + v) * 3],
                            &colours[size_t(i) * 3], 3 * sizeof(float));
            }
            for (GLushort index : unitIndices)
            {
                allIndices.push_back(GLuint(size_t(i) * unitVertices.size() + index));
            }
        }
        bindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        bufferData(GL_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
        bindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        bufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(allIndices.size() * sizeof(GLuint)), allIndices.data(),
                   GL_STATIC_DRAW);
        glEnableClientState(GL_COLOR_ARRAY);
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            bindBuffer(GL_ARRAY_BUFFER, buffers[size_t(i) * 2]);
            bufferData(GL_ARRAY_BUFFER, GLsizeiptr(unitVertices.size() * sizeof(Vertex)), unitVertices.data(),
                       GL_STATIC_DRAW);
            bindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[size_t(i) * 2 + 1]);
            bufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(unitIndices.size() * sizeof(GLushort)),
                       unitIndices.data(), GL_STATIC_DRAW);
        }
    }
    glFinish();
    const long rssKb = residentKb();

    const auto start = std::chrono::steady_clock::now();
    double elapsed = 0.0;
    int frames = 0;
    while (elapsed < seconds)
    {
        glClearColor(0.2f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        float place[3];
        if (batched)
        {
            for (int i = 0; i < count; ++i)
            {
                placeOf(i, frames, place);
                Vertex* out = &all[size_t(i) * unitVertices.size()];
                for (size_t v = 0; v < unitVertices.size(); ++v)
                {
                    out[v] = unitVertices[v];
                    for (int k = 0; k < 3; ++k)
                    {
                        out[v].m_position[k] += place[k];
                    }
                }
            }
            bindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            bufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(all.size() * sizeof(Vertex)), all.data());
            pointAt(sizeof(Vertex));
            // The colours stay in memory: the pointer is read as an address only with no buffer bound.
            bindBuffer(GL_ARRAY_BUFFER, 0);
            glColorPointer(3, GL_FLOAT, 0, vertexColours.data());
            glDrawElements(GL_TRIANGLES, GLsizei(allIndices.size()), GL_UNSIGNED_INT, nullptr);
        }
        else
        {
            for (int i = 0; i < count; ++i)
            {
                placeOf(i, frames, place);
                glPushMatrix();
                glTranslatef(place[0], place[1], place[2]);
                glColor3fv(&colours[size_t(i) * 3]);
                bindBuffer(GL_ARRAY_BUFFER, buffers[size_t(i) * 2]);
                bindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[size_t(i) * 2 + 1]);
                pointAt(sizeof(Vertex));
                glDrawElements(GL_TRIANGLES, GLsizei(unitIndices.size()), GL_UNSIGNED_SHORT, nullptr);
                glPopMatrix();
            }
        }
        glXSwapBuffers(display, window);
        ++frames;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    glFinish();
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("frames %d seconds %.4f rss_kb %ld\n", frames, elapsed, rssKb);
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, context);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}
