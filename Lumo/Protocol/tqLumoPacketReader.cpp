/*
 * Counts the unread bytes of a reader, by asking a packet reader directly and by seeking to the
 * end and back in other seekable readers.
 */
#include "Lumo/Protocol/tqLumoPacketReader.h"

int tqLumoStreamBytesLeft(tqStreamReader* reader)
{
    if (reader == nullptr || !reader->isOk())
    {
        return 0;
    }
    if (tqLumoPacketReader* packet = dynamic_cast<tqLumoPacketReader*>(reader))
    {
        return packet->getBytesLeft();
    }
    if (!reader->seekTellSupported())
    {
        return -1;
    }
    const int here = reader->tell();
    if (here < 0 || reader->seek(0, tqStreamReader::STREAM_END) != TQ_SUCCESS)
    {
        reader->seek(here, tqStreamReader::STREAM_SET);
        return -1;
    }
    const int end = reader->tell();
    reader->seek(here, tqStreamReader::STREAM_SET);
    // With here at 10 and end at 50 this gives 40.
    return end >= here ? end - here : -1;
}
