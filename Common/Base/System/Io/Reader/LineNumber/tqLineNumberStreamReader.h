#pragma once
// Counts the line feeds read through it, for parsers that report line numbers; a rewind to a mark
// restores the count of that moment.

#include "Common/Base/System/Io/Reader/tqStreamReader.h"

class tqLineNumberStreamReader : public tqStreamReader
{
public:
    // The child gets a reference.
    explicit tqLineNumberStreamReader(tqStreamReader* child);
    ~tqLineNumberStreamReader();

    tqBool isOk() const override { return m_child != nullptr && m_child->isOk(); }
    int read(void* buffer, int n) override;
    tqBool isMarkSupported() const override { return m_child != nullptr && m_child->isMarkSupported(); }
    tqResult setMark(int markLimit) override;
    tqResult rewindToMark() override;

    int getLineNumber() const { return m_lineNumber; }

protected:
    tqStreamReader* m_child;
    int m_lineNumber;
    int m_markLineNumber;
};
