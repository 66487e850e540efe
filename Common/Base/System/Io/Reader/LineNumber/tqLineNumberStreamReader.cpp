/*
 * Passes reads and marks on to a child reader and counts the '\n' bytes that go by. A byte must
 * come through read to be counted; the inherited skip does so too, since it discards by calling
 * read. The count starts at 0, so it tells line feeds passed.
 */
#include "Common/Base/System/Io/Reader/LineNumber/tqLineNumberStreamReader.h"

tqLineNumberStreamReader::tqLineNumberStreamReader(tqStreamReader* child)
    : m_child(child), m_lineNumber(0), m_markLineNumber(0)
{
    if (m_child != nullptr)
    {
        m_child->addReferenceLocked();
    }
}

tqLineNumberStreamReader::~tqLineNumberStreamReader()
{
    if (m_child != nullptr)
    {
        m_child->removeReferenceLocked();
        m_child = nullptr;
    }
}

int tqLineNumberStreamReader::read(void* buffer, int n)
{
    if (m_child == nullptr)
    {
        return 0;
    }
    const int got = m_child->read(buffer, n);
    const char* bytes = static_cast<const char*>(buffer);
    for (int i = 0; i < got; ++i)
    {
        if (bytes[i] == '\n')
        {
            ++m_lineNumber;
        }
    }
    return got;
}

tqResult tqLineNumberStreamReader::setMark(int markLimit)
{
    if (m_child == nullptr)
    {
        return TQ_FAILURE;
    }
    const tqResult r = m_child->setMark(markLimit);
    if (r == TQ_SUCCESS)
    {
        // Saved only when the child took the mark, so that count and position belong together.
        m_markLineNumber = m_lineNumber;
    }
    return r;
}

tqResult tqLineNumberStreamReader::rewindToMark()
{
    if (m_child == nullptr)
    {
        return TQ_FAILURE;
    }
    const tqResult r = m_child->rewindToMark();
    if (r == TQ_SUCCESS)
    {
        m_lineNumber = m_markLineNumber;
    }
    return r;
}
