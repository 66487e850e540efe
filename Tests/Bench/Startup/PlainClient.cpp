// The anchor of the view figures that read a server: a plain client with no library of ours (the wire
// constants aside) that does the visible work a viewer must do with the same stream. It reads the
// test server's packets, keeps the persistent objects by id in a std::unordered_map, each with a
// vertex and an index buffer of its own made as it comes, follows their moves, recolours and removals,
// acknowledges each step as it reads it, then culls every object's bounding sphere against the camera's
// frustum and draws those inside, one glDrawElements each, with the viewer's camera into a window of
// the viewer's size.
//
//   bench_plain_client <port> <seconds> <width> <height> [16 view + 16 projection floats]
//
// It runs for the given seconds after its first drawn frame (0: until the server closes) and prints
// "frames <n> seconds <s> first_frame_s <f> drawn_min <a> drawn_max <b> objects <k>": frames drawn
// after the first and the seconds they took, the seconds from the connection to the end of the first
// frame, the fewest and the most objects a frame drew, and the objects kept at the end.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "Lumo/Protocol/tqLumoCommand.h"
#include "PlainGl.h"

namespace
{
typedef std::chrono::steady_clock Clock;

// The geometry type of a box on the wire (the display geometry kinds count from a sphere at 1).
const uint8_t GEOMETRY_BOX = 2;
// An add packet ends with the object's transform, id and tag; a transform is a translation and a
// rotation quaternion (x, y, z, w), all 32-bit floats.
const size_t TRANSFORM_SIZE = 28;
const size_t ADD_TAIL_SIZE = TRANSFORM_SIZE + 8 + 4;

struct Transform
{
    float m_translation[3] = {0, 0, 0};
    float m_rotation[4] = {0, 0, 0, 1};
};

struct Object
{
    Transform m_place;
    Transform m_local;
    float m_half[3] = {0.5f, 0.5f, 0.5f};
    float m_colour[3] = {1, 1, 1};
    GLuint m_buffers[2] = {0, 0};
};

// Little-endian fields of a packet's body; a read past the end gives zeros and marks it failed.
class Fields
{
public:
    Fields(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint64_t unsignedOf(int n)
    {
        uint64_t v = 0;
        if (m_at + size_t(n) > m_size)
        {
            m_failed = true;
            return 0;
        }
        for (int i = n - 1; i >= 0; i--)
        {
            v = (v << 8) | m_data[m_at + size_t(i)];
        }
        m_at += size_t(n);
        return v;
    }
    float floatOf()
    {
        const uint32_t bits = uint32_t(unsignedOf(4));
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    void transform(Transform& t)
    {
        for (float& v : t.m_translation)
        {
            v = floatOf();
        }
        for (float& v : t.m_rotation)
        {
            v = floatOf();
        }
    }
    void seek(size_t at) { m_at = at; }
    size_t size() const { return m_size; }
    bool failed() const { return m_failed; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    bool m_failed = false;
};

// Rotates v by the unit quaternion q.
void rotate(const float q[4], const float v[3], float out[3])
{
    const float t[3] = {2 * (q[1] * v[2] - q[2] * v[1]), 2 * (q[2] * v[0] - q[0] * v[2]),
                        2 * (q[0] * v[1] - q[1] * v[0])};
    out[0] = v[0] + q[3] * t[0] + (q[1] * t[2] - q[2] * t[1]);
    out[1] = v[1] + q[3] * t[1] + (q[2] * t[0] - q[0] * t[2]);
    out[2] = v[2] + q[3] * t[2] + (q[0] * t[1] - q[1] * t[0]);
}

// The column-major matrix of a transform.
void matrixOf(const Transform& t, float m[16])
{
    const float* q = t.m_rotation;
    const float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int c = 0; c < 3; ++c)
    {
        rotate(q, axes[c], &m[c * 4]);
        m[c * 4 + 3] = 0.0f;
    }
    m[12] = t.m_translation[0];
    m[13] = t.m_translation[1];
    m[14] = t.m_translation[2];
    m[15] = 1.0f;
}

class Client
{
public:
    Client(const PlainGl::Entry& gl, const float view[16], const float projection[16])
        : m_gl(gl), m_frustum(view, projection)
    {
    }

    ~Client()
    {
        for (auto& entry : m_objects)
        {
            m_gl.deleteBuffers(2, entry.second.m_buffers);
        }
    }

    // Handles one packet (command byte first); true for a step.
    bool handle(const uint8_t* body, size_t size)
    {
        Fields in(body + 1, size - 1);
        switch (body[0])
        {
        case TQ_LUMO_ADD_GEOMETRY:
            add(in);
            return false;
        case TQ_LUMO_UPDATE_TRANSFORM:
        {
            Transform t;
            in.transform(t);
            const auto found = m_objects.find(in.unsignedOf(8));
            if (!in.failed() && found != m_objects.end())
            {
                found->second.m_place = t;
            }
            return false;
        }
        case TQ_LUMO_UPDATE_COLOR:
        {
            const uint32_t colour = uint32_t(in.unsignedOf(4));
            const auto found = m_objects.find(in.unsignedOf(8));
            if (!in.failed() && found != m_objects.end())
            {
                for (int k = 0; k < 3; ++k)
                {
                    found->second.m_colour[k] = float((colour >> (16 - 8 * k)) & 0xFF) / 255.0f;
                }
            }
            return false;
        }
        case TQ_LUMO_REMOVE_GEOMETRY:
        {
            const auto found = m_objects.find(in.unsignedOf(8));
            if (!in.failed() && found != m_objects.end())
            {
                m_gl.deleteBuffers(2, found->second.m_buffers);
                m_objects.erase(found);
            }
            return false;
        }
        case TQ_LUMO_STEP:
            return true;
        default:
            return false;
        }
    }

    // Culls and draws every object; the number drawn.
    int draw()
    {
        glClearColor(0.2f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        int drawn = 0;
        for (const auto& entry : m_objects)
        {
            const Object& object = entry.second;
            float centre[3];
            rotate(object.m_place.m_rotation, object.m_local.m_translation, centre);
            for (int k = 0; k < 3; ++k)
            {
                centre[k] += object.m_place.m_translation[k];
            }
            const float* h = object.m_half;
            if (!m_frustum.touches(centre, std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2])))
            {
                continue;
            }
            float place[16];
            float local[16];
            matrixOf(object.m_place, place);
            matrixOf(object.m_local, local);
            glPushMatrix();
            glMultMatrixf(place);
            glMultMatrixf(local);
            glColor3fv(object.m_colour);
            m_gl.bindBuffer(GL_ARRAY_BUFFER, object.m_buffers[0]);
            m_gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, object.m_buffers[1]);
            PlainGl::pointAt(sizeof(PlainGl::Vertex));
            glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
            glPopMatrix();
            ++drawn;
        }
        return drawn;
    }

    size_t objects() const { return m_objects.size(); }

private:
    void add(Fields& in)
    {
        if (in.size() < 4 + ADD_TAIL_SIZE)
        {
            return;
        }
        Object object;
        // A box is read whole; any other kind is kept as a unit box at its place.
        const uint32_t count = uint32_t(in.unsignedOf(4));
        if (count >= 1 && in.unsignedOf(1) == GEOMETRY_BOX)
        {
            in.transform(object.m_local);
            for (float& h : object.m_half)
            {
                h = in.floatOf();
            }
        }
        in.seek(in.size() - ADD_TAIL_SIZE);
        in.transform(object.m_place);
        const uint64_t id = in.unsignedOf(8);
        if (in.failed())
        {
            return;
        }
        std::vector<PlainGl::Vertex> vertices;
        std::vector<GLushort> indices;
        const float origin[3] = {0, 0, 0};
        PlainGl::cubeFaces(vertices, indices, origin, object.m_half);
        m_gl.genBuffers(2, object.m_buffers);
        m_gl.bindBuffer(GL_ARRAY_BUFFER, object.m_buffers[0]);
        m_gl.bufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(PlainGl::Vertex)),
                        vertices.data(), GL_STATIC_DRAW);
        m_gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, object.m_buffers[1]);
        m_gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)),
                        indices.data(), GL_STATIC_DRAW);
        const auto inserted = m_objects.emplace(id, object);
        if (!inserted.second)
        {
            m_gl.deleteBuffers(2, inserted.first->second.m_buffers);
            inserted.first->second = object;
        }
    }

    const PlainGl::Entry& m_gl;
    PlainGl::Frustum m_frustum;
    std::unordered_map<uint64_t, Object> m_objects;
};

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        if (fd >= 0)
        {
            ::close(fd);
        }
        return -1;
    }
    return fd;
}

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 5 + 32)
    {
        std::fprintf(stderr, "usage: %s port seconds width height [32 matrix floats]\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const double seconds = std::atof(argv[2]);
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    float view[16];
    float projection[16];
    PlainGl::readCamera(argc, argv, 5, view, projection);
    PlainGl::Window window;
    if (!window.open(width, height))
    {
        std::fprintf(stderr, "no X server or no visual\n");
        return 1;
    }
    PlainGl::setUpState(width, height, view, projection);
    Client client(window.gl(), view, projection);

    const Clock::time_point connected = Clock::now();
    const int fd = connectTo(port);
    if (fd < 0)
    {
        std::fprintf(stderr, "no server at port %d\n", port);
        return 1;
    }
    // Packets: a little-endian u32 length, then that many bytes, the first of which is the command.
    std::vector<uint8_t> pending;
    std::vector<uint8_t> buffer(1 << 20);
    size_t at = 0;
    int frames = -1;
    int fewest = -1;
    int most = 0;
    Clock::time_point first;
    Clock::time_point last;
    const uint8_t ack = TQ_LUMO_STEP_ACK;
    while (frames < 0 || seconds <= 0.0 || secondsBetween(first, last) < seconds)
    {
        if (pending.size() - at < 4 ||
            pending.size() - at < 4 + size_t(pending[at] | pending[at + 1] << 8 | pending[at + 2] << 16 |
                                             uint32_t(pending[at + 3]) << 24))
        {
            pending.erase(pending.begin(), pending.begin() + long(at));
            at = 0;
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n <= 0)
            {
                break;
            }
            pending.insert(pending.end(), buffer.begin(), buffer.begin() + n);
            continue;
        }
        const uint32_t length =
            pending[at] | pending[at + 1] << 8 | pending[at + 2] << 16 | uint32_t(pending[at + 3]) << 24;
        const bool step = length > 0 && client.handle(&pending[at + 4], length);
        at += 4 + size_t(length);
        if (!step)
        {
            continue;
        }
        if (::write(fd, &ack, 1) != 1)
        {
            break;
        }
        const int drawn = client.draw();
        window.swap();
        fewest = fewest < 0 || drawn < fewest ? drawn : fewest;
        most = drawn > most ? drawn : most;
        last = Clock::now();
        if (++frames == 0)
        {
            first = last;
        }
    }
    ::close(fd);
    glFinish();
    std::printf("frames %d seconds %.4f first_frame_s %.4f drawn_min %d drawn_max %d objects %zu\n",
                frames < 0 ? 0 : frames, frames > 0 ? secondsBetween(first, last) : 0.0,
                frames >= 0 ? secondsBetween(connected, first) : -1.0, fewest, most, client.objects());
    return 0;
}
