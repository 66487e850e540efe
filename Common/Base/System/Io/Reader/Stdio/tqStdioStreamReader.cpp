#include "Common/Base/System/Io/Reader/Stdio/tqStdioStreamReader.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

#include "Common/Base/System/Io/FileSystem/tqRegularFile.h"

tqStdioStreamReader::tqStdioStreamReader(const char* fileName)
    : tqStdioStreamReader(fileName, INT_MAX, nullptr)
{
}

tqStdioStreamReader::tqStdioStreamReader(const char* fileName, tqInt64 maxSize, tqFileRefusal* refusal)
    : m_mark(-1), m_file(nullptr), m_isOk(0)
{
    tqFileRefusal scratch;
    tqFileRefusal& why = refusal != nullptr ? *refusal : scratch;
    // Positions past INT_MAX could not be told or sought.
    const int fd = tqOpenRegularFile(fileName, TQ_FILE_FOR_READING,
                                     maxSize >= 0 && maxSize < INT_MAX ? maxSize : INT_MAX, why);
    if (fd >= 0)
    {
        m_file = ::fdopen(fd, "rb");
        if (m_file == nullptr)
        {
            why.set(tqFileRefusal::FAILED, fileName, errno);
            ::close(fd);
        }
    }
    m_isOk = m_file != nullptr ? 1 : 0;
}

tqStdioStreamReader::~tqStdioStreamReader()
{
    if (m_file != nullptr)
    {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

int tqStdioStreamReader::read(void* buffer, int n)
{
    // An empty request says nothing about the file, so it leaves the ok flag alone.
    if (m_file == nullptr || buffer == nullptr || n <= 0)
    {
        return 0;
    }
    const int got = int(std::fread(buffer, 1, size_t(n), m_file));
    if (got < 1)
    {
        m_isOk = 0;
    }
    return got;
}

tqResult tqStdioStreamReader::setMark(int markLimit)
{
    (void)markLimit;
    m_mark = tell();
    return m_mark == -1 ? TQ_FAILURE : TQ_SUCCESS;
}

tqResult tqStdioStreamReader::rewindToMark()
{
    return seek(m_mark, STREAM_SET);
}

tqResult tqStdioStreamReader::seek(int offset, int whence)
{
    if (m_file == nullptr)
    {
        return TQ_FAILURE;
    }
    if (std::fseek(m_file, offset, whence) != 0)
    {
        return TQ_FAILURE;
    }
    // Back inside the file after an end was met: reading works again, so the stream is ok again.
    m_isOk = 1;
    return TQ_SUCCESS;
}

int tqStdioStreamReader::tell() const
{
    if (m_file == nullptr)
    {
        return -1;
    }
    const long pos = std::ftell(m_file);
    return (pos < 0 || pos > INT_MAX) ? -1 : int(pos);
}
