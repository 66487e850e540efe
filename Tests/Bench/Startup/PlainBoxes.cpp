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
// seconds and prints "frames <n> seconds <s> rss_kb <resident kilobytes after the set-up> rss_end_kb
// <the same at the end> boxes <n> inview <m>", m being the boxes whose every corner, wherever the box bobs,
// is inside the camera's frustum: the benchmark checks that the plain program draws the very boxes the viewer
// shows.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PlainGl.h"

namespace
{
using PlainGl::Vertex;

// The server's layout: a square grid 1.5 apart from y = 8, each box bobbing 0.05 a frame over 20
// frames; half extents 0.4.
const float SPACING = 1.5f;
const float HALF = 0.4f;
const float HIGHEST_BOB = 0.95f;

int gridSide(int count)
{
    int s = 1;
    while (s * s < count)
    {
        ++s;
    }
    return s;
}

void placeOf(int side, int i, int frame, float out[3])
{
    out[0] = float(i % side - side / 2) * SPACING;
    out[1] = 8.0f + float(i / side) * SPACING;
    out[2] = 0.05f * float((frame + i) % 20);
}

// The boxes that stay wholly inside the frustum however they bob.
int boxesInView(int count, const float view[16], const float projection[16])
{
    const PlainGl::Frustum frustum(view, projection);
    const int side = gridSide(count);
    int inside = 0;
    for (int i = 0; i < count; ++i)
    {
        float centre[3];
        placeOf(side, i, 0, centre);
        bool all = true;
        for (int corner = 0; corner < 8 && all; ++corner)
        {
            const float point[3] = {centre[0] + ((corner & 1) != 0 ? HALF : -HALF),
                                    centre[1] + ((corner & 2) != 0 ? HALF : -HALF),
                                    (corner & 4) != 0 ? HIGHEST_BOB + HALF : -HALF};
            all = frustum.holds(point);
        }
        inside += all ? 1 : 0;
    }
    return inside;
}

// The boxes' buffers: one vertex and one index buffer each, or one of each for all of them.
struct Boxes
{
    std::vector<GLuint> m_buffers;
    std::vector<Vertex> m_unitVertices;
    std::vector<GLushort> m_unitIndices;
    std::vector<float> m_colours;
    std::vector<Vertex> m_all;
    std::vector<GLuint> m_allIndices;
    std::vector<float> m_vertexColours;
};

void makeBuffers(const PlainGl::Entry& gl, int count, bool batched, Boxes& boxes)
{
    boxes.m_colours.resize(size_t(count) * 3);
    for (float& c : boxes.m_colours)
    {
        c = float(std::rand()) / float(RAND_MAX);
    }
    const float origin[3] = {0, 0, 0};
    const float half[3] = {HALF, HALF, HALF};
    PlainGl::cubeFaces(boxes.m_unitVertices, boxes.m_unitIndices, origin, half);
    const size_t corners = boxes.m_unitVertices.size();
    boxes.m_buffers.resize(batched ? 2 : size_t(count) * 2);
    gl.genBuffers(GLsizei(boxes.m_buffers.size()), boxes.m_buffers.data());
    if (batched)
    {
        boxes.m_all.resize(size_t(count) * corners);
        boxes.m_vertexColours.resize(boxes.m_all.size() * 3);
        for (int i = 0; i < count; ++i)
        {
            for (size_t v = 0; v < corners; ++v)
            {
                std::memcpy(&boxes.m_vertexColours[(size_t(i) * corners + v) * 3],
                            &boxes.m_colours[size_t(i) * 3], 3 * sizeof(float));
            }
            for (GLushort index : boxes.m_unitIndices)
            {
                boxes.m_allIndices.push_back(GLuint(size_t(i) * corners + index));
            }
        }
        gl.bindBuffer(GL_ARRAY_BUFFER, boxes.m_buffers[0]);
        gl.bufferData(GL_ARRAY_BUFFER, GLsizeiptr(boxes.m_all.size() * sizeof(Vertex)), nullptr,
                      GL_STREAM_DRAW);
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, boxes.m_buffers[1]);
        gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(boxes.m_allIndices.size() * sizeof(GLuint)),
                      boxes.m_allIndices.data(), GL_STATIC_DRAW);
        glEnableClientState(GL_COLOR_ARRAY);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        gl.bindBuffer(GL_ARRAY_BUFFER, boxes.m_buffers[size_t(i) * 2]);
        gl.bufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners * sizeof(Vertex)), boxes.m_unitVertices.data(),
                      GL_STATIC_DRAW);
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, boxes.m_buffers[size_t(i) * 2 + 1]);
        gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(boxes.m_unitIndices.size() * sizeof(GLushort)),
                      boxes.m_unitIndices.data(), GL_STATIC_DRAW);
    }
}

void drawBatched(const PlainGl::Entry& gl, int count, int frame, Boxes& boxes)
{
    const int side = gridSide(count);
    const size_t corners = boxes.m_unitVertices.size();
    float place[3];
    for (int i = 0; i < count; ++i)
    {
        placeOf(side, i, frame, place);
        Vertex* out = &boxes.m_all[size_t(i) * corners];
        for (size_t v = 0; v < corners; ++v)
        {
            out[v] = boxes.m_unitVertices[v];
            for (int k = 0; k < 3; ++k)
            {
                out[v].m_position[k] += place[k];
            }
        }
    }
    gl.bindBuffer(GL_ARRAY_BUFFER, boxes.m_buffers[0]);
    gl.bufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(boxes.m_all.size() * sizeof(Vertex)), boxes.m_all.data());
    PlainGl::pointAt(sizeof(Vertex));
    // The colours stay in memory: the pointer is read as an address only with no buffer bound.
    gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    glColorPointer(3, GL_FLOAT, 0, boxes.m_vertexColours.data());
    glDrawElements(GL_TRIANGLES, GLsizei(boxes.m_allIndices.size()), GL_UNSIGNED_INT, nullptr);
}

void drawEach(const PlainGl::Entry& gl, int count, int frame, const Boxes& boxes)
{
    const int side = gridSide(count);
    float place[3];
    for (int i = 0; i < count; ++i)
    {
        placeOf(side, i, frame, place);
        glPushMatrix();
        glTranslatef(place[0], place[1], place[2]);
        glColor3fv(&boxes.m_colours[size_t(i) * 3]);
        gl.bindBuffer(GL_ARRAY_BUFFER, boxes.m_buffers[size_t(i) * 2]);
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, boxes.m_buffers[size_t(i) * 2 + 1]);
        PlainGl::pointAt(sizeof(Vertex));
        glDrawElements(GL_TRIANGLES, GLsizei(boxes.m_unitIndices.size()), GL_UNSIGNED_SHORT, nullptr);
        glPopMatrix();
    }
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
    float view[16];
    float projection[16];
    PlainGl::readCamera(argc, argv, 6, view, projection);

    PlainGl::Window window;
    if (!window.open(width, height))
    {
        std::fprintf(stderr, "no X server or no visual\n");
        return 1;
    }
    PlainGl::setUpState(width, height, view, projection);
    Boxes boxes;
    makeBuffers(window.gl(), count, batched, boxes);
    glFinish();
    const long rssKb = PlainGl::residentKb();

    const auto start = std::chrono::steady_clock::now();
    double elapsed = 0.0;
    int frames = 0;
    while (elapsed < seconds)
    {
        glClearColor(0.2f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (batched)
        {
            drawBatched(window.gl(), count, frames, boxes);
        }
        else
        {
            drawEach(window.gl(), count, frames, boxes);
        }
        window.swap();
        ++frames;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    glFinish();
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("frames %d seconds %.4f rss_kb %ld rss_end_kb %ld boxes %d inview %d\n", frames, elapsed,
                rssKb, PlainGl::residentKb(), count, boxesInView(count, view, projection));
    return 0;
}
