#include "Lumo/Movie/tqLumoMovie.h"

#include <cstring>

#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/System/Io/FileSystem/tqFileSystem.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"
#include "Lumo/Protocol/tqLumoPacketFramer.h"

namespace
{
const char* const s_sourceFile = ".\\Lumo\\Movie\\tqLumoMovie";
} // namespace

tqLumoMovie::tqLumoMovie() : m_reader(nullptr), m_writer(nullptr), m_badLengthOffset(-1) {}

tqLumoMovie::~tqLumoMovie()
{
    close();
    m_packetBuffer.clearAndDeallocate();
}

tqBool tqLumoMovie::openForWrite(const char* file)
{
    close();
    tqFileSystem* fileSystem = tqFileSystem::s_instance;
    if (fileSystem != nullptr)
    {
        m_writer = fileSystem->openWriter(file != nullptr ? file : "");
    }
    if (m_writer != nullptr && m_writer->isOk())
    {
        m_fileName = (file != nullptr) ? file : "";
        return true;
    }
    close();
    return false;
}

tqBool tqLumoMovie::openForRead(const char* file)
{
    close();
    tqFileSystem* fileSystem = tqFileSystem::s_instance;
    if (fileSystem != nullptr)
    {
        m_reader = fileSystem->openReader(file != nullptr ? file : "");
    }
    if (m_reader != nullptr && m_reader->isOk())
    {
        m_fileName = (file != nullptr) ? file : "";
        return true;
    }
    close();
    return false;
}

tqBool tqLumoMovie::recordPacket(const tqUint8* packet)
{
    if (m_writer == nullptr || packet == nullptr)
    {
        return false;
    }
    if (!m_writer->isOk())
    {
        return false;
    }
    const tqUint32 length = tqLumoGetPacketLength(packet);
    if (!tqLumoIsPacketLengthValid(length))
    {
        // Not a packet of the stream: writing it would leave a file that cannot be read past it.
        return false;
    }
    const int total = int(length) + TQ_LUMO_PACKET_HEADER_SIZE;
    const int written = m_writer->write(packet, total);
    return written == total && m_writer->isOk();
}

const tqUint8* tqLumoMovie::readPacket()
{
    if (m_reader == nullptr || !m_reader->isOk())
    {
        return nullptr;
    }
    const int start = m_reader->tell();
    const tqLumoPacketReadResult result = tqLumoReadWholePacket(*m_reader, m_packetBuffer);
    if (result == TQ_LUMO_PACKET_READ_OK)
    {
        return reinterpret_cast<const tqUint8*>(m_packetBuffer.begin());
    }
    if (result == TQ_LUMO_PACKET_READ_BAD_LENGTH)
    {
        if (start != m_badLengthOffset)
        {
            m_badLengthOffset = start;
            TQ_WARN(0x2B7F01A4, s_sourceFile, __LINE__,
                    "Movie " << m_fileName.cString()
                             << " holds a packet length that no server sends at offset " << start
                             << "; the movie ends there.");
        }
        if (start >= 0)
        {
            m_reader->seek(start, tqStreamReader::STREAM_SET);
        }
    }
    return nullptr;
}

tqBool tqLumoMovie::isOpen() const
{
    return (m_writer != nullptr && m_writer->isOk()) || (m_reader != nullptr && m_reader->isOk());
}

void tqLumoMovie::close()
{
    if (m_reader != nullptr)
    {
        m_reader->removeReference();
        m_reader = nullptr;
    }
    if (m_writer != nullptr)
    {
        m_writer->flush();
        m_writer->removeReference();
        m_writer = nullptr;
    }
    m_fileName = "";
    m_badLengthOffset = -1;
}

tqBool tqLumoMovie::seek(tqUint32 offset)
{
    if (m_reader == nullptr || offset > 0x7FFFFFFFu)
    {
        return false;
    }
    return m_reader->seek(int(offset), tqStreamReader::STREAM_SET) == TQ_SUCCESS;
}

tqInt32 tqLumoMovie::tell() const
{
    return m_reader != nullptr ? m_reader->tell() : -1;
}

tqInt32 tqLumoMovie::getLength()
{
    if (m_reader == nullptr)
    {
        return -1;
    }
    const int here = m_reader->tell();
    if (here < 0 || m_reader->seek(0, tqStreamReader::STREAM_END) != TQ_SUCCESS)
    {
        return -1;
    }
    const int length = m_reader->tell();
    m_reader->seek(here, tqStreamReader::STREAM_SET);
    return length;
}
