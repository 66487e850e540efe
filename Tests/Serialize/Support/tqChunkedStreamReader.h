#pragma once
// A reader over a copy of some bytes that hands out at most a given number of bytes per read (a
// schedule of sizes, used in turn), with marks. It stands for pipes, sockets and buffered files, whose
// reads come back short, so that parsers are checked on every way a text can be cut.

#include "Common/Base/System/Io/Reader/tqStreamReader.h"

#include <cstring>
#include <string>
#include <vector>

class tqChunkedStreamReader : public tqStreamReader
{
public:
    tqChunkedStreamReader(std::string data, std::vector<int> schedule)
        : m_data(std::move(data)), m_schedule(std::move(schedule))
    {
        m_memSizeAndFlags = 0; // lives on the stack
        if (m_schedule.empty())
        {
            m_schedule.push_back(1);
        }
    }

    tqBool isOk() const override { return m_ok; }

    int read(void* buffer, int n) override
    {
        const int left = int(m_data.size()) - m_position;
        int k = m_schedule[m_next++ % m_schedule.size()];
        k = k < n ? k : n;
        k = k < left ? k : left;
        if (k <= 0)
        {
            if (n > 0)
            {
                m_ok = false;
            }
            return 0;
        }
        std::memcpy(buffer, m_data.data() + m_position, size_t(k));
        m_position += k;
        return k;
    }

    tqBool isMarkSupported() const override { return true; }
    tqResult setMark(int markLimit) override
    {
        m_mark = m_position;
        m_markLimit = markLimit;
        return TQ_SUCCESS;
    }
    tqResult rewindToMark() override
    {
        // A caller that read beyond its limit would fail on a real buffered reader; count it.
        if (m_mark < 0)
        {
            return TQ_FAILURE;
        }
        if (m_position - m_mark > m_markLimit)
        {
            m_limitExceeded++;
        }
        m_position = m_mark;
        m_ok = true;
        return TQ_SUCCESS;
    }

    int tell() const override { return m_position; }

    std::string m_data;
    std::vector<int> m_schedule;
    size_t m_next = 0;
    int m_position = 0;
    int m_mark = -1;
    int m_markLimit = 0;
    int m_limitExceeded = 0;
    tqBool m_ok = true;
};
