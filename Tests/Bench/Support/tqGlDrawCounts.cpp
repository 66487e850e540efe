/*
 * Creates the counter file at full size, maps it read-only and copies a consistent record out of
 * it while another process writes. If opening, sizing or mapping fails, m_counts stays null and
 * read() reports zero frames.
 */
#include "Bench/Support/tqGlDrawCounts.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

tqGlDrawCountsFile::tqGlDrawCountsFile(const std::string& path) : m_path(path)
{
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Growing the empty file fills it with zeros, so a read before the first frame finds an even
    // sequence and no frames; touching a mapped page beyond the file's end would raise SIGBUS.
    if (m_fd < 0 || ::ftruncate(m_fd, sizeof(tqGlDrawCounts)) != 0)
    {
        return;
    }
    void* mapped = ::mmap(nullptr, sizeof(tqGlDrawCounts), PROT_READ, MAP_SHARED, m_fd, 0);
    if (mapped != MAP_FAILED)
    {
        m_counts = static_cast<const tqGlDrawCounts*>(mapped);
    }
}

tqGlDrawCountsFile::~tqGlDrawCountsFile()
{
    if (m_counts != nullptr)
    {
        ::munmap(const_cast<tqGlDrawCounts*>(m_counts), sizeof(tqGlDrawCounts));
    }
    if (m_fd >= 0)
    {
        ::close(m_fd);
    }
    ::unlink(m_path.c_str());
}

std::string tqGlDrawCountsFile::environment() const
{
    return "LUMO_GL_COUNTS=" + m_path;
}

std::string tqGlDrawCountsFile::preload() const
{
    return std::string("LD_PRELOAD=") + LUMO_GL_DRAW_COUNTER;
}

tqGlDrawCountsFile::Frame tqGlDrawCountsFile::read() const
{
    Frame frame;
    if (m_counts == nullptr)
    {
        return frame;
    }
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        const uint64_t before = m_counts->m_sequence.load(std::memory_order_acquire);
        if ((before & 1) != 0)
        {
            continue;
        }
        frame.frames = m_counts->m_frames;
        frame.firstFrameNs = m_counts->m_firstFrameNs;
        frame.lastFrameNs = m_counts->m_lastFrameNs;
        frame.firstFrameCpuNs = m_counts->m_firstFrameCpuNs;
        frame.draws = m_counts->m_draws;
        frame.triangles = m_counts->m_triangles;
        frame.boxDraws = m_counts->m_boxDraws;
        // Keeps the field reads above from being ordered after the second look at the sequence
        // number.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (m_counts->m_sequence.load(std::memory_order_relaxed) == before)
        {
            return frame;
        }
    }
    // After 1000 disturbed tries the result looks like no frame yet.
    return Frame();
}
