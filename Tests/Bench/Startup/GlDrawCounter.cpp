// The draw counter: a library preloaded into a program that draws with OpenGL, which counts the draw
// calls of every presented frame and the triangles they drew, and publishes them with the frame count
// and the time of the first and the last frame in the file that $LUMO_GL_COUNTS names (the record of
// Support/tqGlDrawCounts.h). It stands between the program and the GL library for glDrawArrays,
// glDrawElements, glDrawRangeElements and glXSwapBuffers, and answers glXGetProcAddress for them with
// its own entry points, so calls through fetched pointers are counted too. Without the variable it
// counts nothing and passes every call on.
//
// The program's own threads may draw: the counts of a frame are atomic, added to by any thread and
// taken by the thread that presents.

#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Bench/Support/tqGlDrawCounts.h"

namespace
{
typedef void (*DrawArrays)(GLenum, GLint, GLsizei);
typedef void (*DrawElements)(GLenum, GLsizei, GLenum, const void*);
typedef void (*DrawRangeElements)(GLenum, GLuint, GLuint, GLsizei, GLenum, const void*);
typedef void (*SwapBuffers)(Display*, GLXDrawable);
typedef void (*(*GetProcAddress)(const GLubyte*))();

tqGlDrawCounts* s_counts = nullptr;
std::once_flag s_opened;
std::atomic<uint64_t> s_draws(0);
std::atomic<uint64_t> s_triangles(0);
std::atomic<uint64_t> s_boxDraws(0);

void openCounts()
{
    const char* path = std::getenv("LUMO_GL_COUNTS");
    if (path == nullptr || path[0] == 0)
    {
        return;
    }
    const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::ftruncate(fd, sizeof(tqGlDrawCounts)) != 0)
    {
        return;
    }
    void* mapped = ::mmap(nullptr, sizeof(tqGlDrawCounts), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (mapped != MAP_FAILED)
    {
        s_counts = static_cast<tqGlDrawCounts*>(mapped);
        s_counts->m_magic = tqGlDrawCounts::MAGIC;
    }
}

tqGlDrawCounts* counts()
{
    std::call_once(s_opened, openCounts);
    return s_counts;
}

uint64_t nowNs(clockid_t clock)
{
    timespec t = {};
    ::clock_gettime(clock, &t);
    return uint64_t(t.tv_sec) * 1000000000ull + uint64_t(t.tv_nsec);
}

uint64_t trianglesOf(GLenum mode, GLsizei count)
{
    switch (mode)
    {
    case GL_TRIANGLES:
        return uint64_t(count / 3);
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
        return count > 2 ? uint64_t(count - 2) : 0;
    case GL_QUADS:
        return uint64_t(count / 4) * 2;
    case GL_QUAD_STRIP:
        return count > 3 ? uint64_t(count - 2) : 0;
    default:
        return 0;
    }
}

void note(GLenum mode, GLsizei count)
{
    if (counts() == nullptr)
    {
        return;
    }
    const uint64_t triangles = trianglesOf(mode, count);
    s_draws.fetch_add(1, std::memory_order_relaxed);
    s_triangles.fetch_add(triangles, std::memory_order_relaxed);
    if (triangles == 12)
    {
        s_boxDraws.fetch_add(1, std::memory_order_relaxed);
    }
}

void presented()
{
    tqGlDrawCounts* record = counts();
    if (record == nullptr)
    {
        return;
    }
    const uint64_t now = nowNs(CLOCK_MONOTONIC);
    record->m_sequence.fetch_add(1, std::memory_order_acq_rel);
    std::atomic_thread_fence(std::memory_order_release);
    if (record->m_frames == 0)
    {
        record->m_firstFrameNs = now;
        record->m_firstFrameCpuNs = nowNs(CLOCK_PROCESS_CPUTIME_ID);
    }
    record->m_lastFrameNs = now;
    record->m_draws = s_draws.exchange(0, std::memory_order_relaxed);
    record->m_triangles = s_triangles.exchange(0, std::memory_order_relaxed);
    record->m_boxDraws = s_boxDraws.exchange(0, std::memory_order_relaxed);
    record->m_frames++;
    record->m_sequence.fetch_add(1, std::memory_order_release);
}

template <typename F> F next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C"
{
    // Visible to the dynamic linker: these are the program's calls.
    __attribute__((visibility("default"))) void glDrawArrays(GLenum mode, GLint first, GLsizei count)
    {
        static const DrawArrays real = next<DrawArrays>("glDrawArrays");
        note(mode, count);
        real(mode, first, count);
    }

    __attribute__((visibility("default"))) void glDrawElements(GLenum mode, GLsizei count, GLenum type,
                                                               const void* indices)
    {
        static const DrawElements real = next<DrawElements>("glDrawElements");
        note(mode, count);
        real(mode, count, type, indices);
    }

    __attribute__((visibility("default"))) void glDrawRangeElements(GLenum mode, GLuint start, GLuint end,
                                                                    GLsizei count, GLenum type,
                                                                    const void* indices)
    {
        static const DrawRangeElements real = next<DrawRangeElements>("glDrawRangeElements");
        note(mode, count);
        real(mode, start, end, count, type, indices);
    }

    __attribute__((visibility("default"))) void glXSwapBuffers(Display* display, GLXDrawable drawable)
    {
        static const SwapBuffers real = next<SwapBuffers>("glXSwapBuffers");
        real(display, drawable);
        presented();
    }

    __attribute__((visibility("default"))) void (*glXGetProcAddressARB(const GLubyte* name))()
    {
        static const GetProcAddress real = next<GetProcAddress>("glXGetProcAddressARB");
        const char* text = reinterpret_cast<const char*>(name);
        if (std::strcmp(text, "glDrawArrays") == 0)
        {
            return reinterpret_cast<void (*)()>(&glDrawArrays);
        }
        if (std::strcmp(text, "glDrawElements") == 0)
        {
            return reinterpret_cast<void (*)()>(&glDrawElements);
        }
        if (std::strcmp(text, "glDrawRangeElements") == 0 || std::strcmp(text, "glDrawRangeElementsEXT") == 0)
        {
            return reinterpret_cast<void (*)()>(&glDrawRangeElements);
        }
        if (std::strcmp(text, "glXSwapBuffers") == 0)
        {
            return reinterpret_cast<void (*)()>(&glXSwapBuffers);
        }
        return real(name);
    }

    __attribute__((visibility("default"))) void (*glXGetProcAddress(const GLubyte* name))()
    {
        return glXGetProcAddressARB(name);
    }
}
