#pragma once
// What the draw counter (Startup/GlDrawCounter.cpp, preloaded into a program that draws with OpenGL)
// publishes in the file that $LUMO_GL_COUNTS names: a frame count and what the last presented frame
// drew, so that a benchmark learns from outside and at no cost to the program when a frame came and
// how much it held. Both sides of a figure are counted the same way, by the same calls.
//
// The counter writes the record in place between two steps of a sequence number, odd while it writes;
// a reader takes the fields between two equal even readings of it, else reads again.

#include <atomic>
#include <cstdint>
#include <string>

struct tqGlDrawCounts
{
    static constexpr uint64_t MAGIC = 0x53544e554f43574cull; // "LWCOUNTS"

    uint64_t m_magic;
    std::atomic<uint64_t> m_sequence;
    // Frames presented (glXSwapBuffers calls) since the program started.
    uint64_t m_frames;
    // CLOCK_MONOTONIC nanoseconds at the first and the last presented frame, and the program's own
    // processor time (CLOCK_PROCESS_CPUTIME_ID) at the first.
    uint64_t m_firstFrameNs;
    uint64_t m_lastFrameNs;
    uint64_t m_firstFrameCpuNs;
    // The last presented frame: its draw calls (glDrawArrays, glDrawElements, glDrawRangeElements),
    // the triangles they drew, and how many of the calls drew exactly the 12 triangles of a box.
    uint64_t m_draws;
    uint64_t m_triangles;
    uint64_t m_boxDraws;
};

// The reader's side: maps the file a counted program writes. The file is made empty here, before the
// program starts, so that a run never reads what an earlier one left.
class tqGlDrawCountsFile
{
public:
    struct Frame
    {
        uint64_t frames = 0;
        uint64_t firstFrameNs = 0;
        uint64_t lastFrameNs = 0;
        uint64_t firstFrameCpuNs = 0;
        uint64_t draws = 0;
        uint64_t triangles = 0;
        uint64_t boxDraws = 0;
    };

    explicit tqGlDrawCountsFile(const std::string& path);
    ~tqGlDrawCountsFile();
    tqGlDrawCountsFile(const tqGlDrawCountsFile&) = delete;
    tqGlDrawCountsFile& operator=(const tqGlDrawCountsFile&) = delete;

    // "LUMO_GL_COUNTS=<path>" and the preload, for the counted program's environment.
    std::string environment() const;
    std::string preload() const;
    // The state now; frames 0 until the program presented its first frame.
    Frame read() const;

private:
    std::string m_path;
    int m_fd = -1;
    const tqGlDrawCounts* m_counts = nullptr;
};
