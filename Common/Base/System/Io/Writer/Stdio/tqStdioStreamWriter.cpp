/*
 * Wraps a C file stream, either one opened here from a checked descriptor or a standard stream
 * that is merely borrowed. A null m_file is the closed state, in which writes return 0 and seek
 * and tell fail.
 */
#include "Common/Base/System/Io/Writer/Stdio/tqStdioStreamWriter.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

#include "Common/Base/System/Io/FileSystem/tqRegularFile.h"

tqStdioStreamWriter::tqStdioStreamWriter(const char* fileName) : tqStdioStreamWriter(fileName, nullptr) {}

tqStdioStreamWriter::tqStdioStreamWriter(const char* fileName, tqFileRefusal* refusal, int createMode)
    : m_file(nullptr), m_owned(0)
{
    if (fileName == nullptr)
    {
        return;
    }
    tqFileRefusal scratch;
    // Lets the code below record a reason without checking whether the caller wants one.
    tqFileRefusal& why = refusal != nullptr ? *refusal : scratch;
    const int fd = tqOpenRegularFile(fileName, TQ_FILE_FOR_WRITING, TQ_FILE_ANY_SIZE, why, createMode);
    if (fd >= 0)
    {
        m_file = ::fdopen(fd, "wb");
        if (m_file == nullptr)
        {
            // errno is read before close, which could change it.
            why.set(tqFileRefusal::FAILED, fileName, errno);
            ::close(fd);
        }
    }
    m_owned = m_file != nullptr ? 1 : 0;
}

tqStdioStreamWriter::tqStdioStreamWriter(int standardStream)
    : m_file(standardStream == 2 ? stderr : stdout), m_owned(0)
{
}

tqStdioStreamWriter::~tqStdioStreamWriter()
{
    close();
}

void tqStdioStreamWriter::close()
{
    if (m_file != nullptr && m_owned)
    {
        std::fclose(m_file);
    }
    m_file = nullptr;
    m_owned = 0;
}

int tqStdioStreamWriter::write(const void* buffer, int n)
{
    // An empty write is not a failure; only a refused one closes the writer.
    if (m_file == nullptr || buffer == nullptr || n <= 0)
    {
        return 0;
    }
    const int written = int(std::fwrite(buffer, 1, size_t(n), m_file));
    // A partial write keeps the file open; one that takes nothing closes it, so isOk turns false.
    if (written < 1)
    {
        close();
    }
    return written;
}

void tqStdioStreamWriter::flush()
{
    if (m_file != nullptr)
    {
        std::fflush(m_file);
    }
}

tqResult tqStdioStreamWriter::seek(int offset, int whence)
{
    if (m_file == nullptr)
    {
        return TQ_FAILURE;
    }
    // The whence values match those of fseek, so STREAM_END adds the offset here: -10 means ten
    // bytes before the end.
    return std::fseek(m_file, offset, whence) == 0 ? TQ_SUCCESS : TQ_FAILURE;
}

int tqStdioStreamWriter::tell() const
{
    if (m_file == nullptr)
    {
        return -1;
    }
    const long pos = std::ftell(m_file);
    // A position too large for int is reported as unknown rather than truncated.
    return (pos < 0 || pos > INT_MAX) ? -1 : int(pos);
}
