#pragma once
// An error handler for tests that counts the reports it receives and keeps the last one; installed for
// its lifetime, the previous handler comes back at destruction. Lives on the stack (never counted).

#include <string>

#include "Common/Base/System/Error/tqError.h"

class tqCountingErrorHandler : public tqError
{
public:
    tqCountingErrorHandler()
    {
        m_previous = tqSingleton<tqError>::s_instance;
        tqSingleton<tqError>::s_instance = this;
    }
    ~tqCountingErrorHandler() override { tqSingleton<tqError>::s_instance = m_previous; }

    int message(int kind, tqUint32 id, const char* text, const char* file, int line) override
    {
        m_count++;
        m_lastKind = kind;
        m_lastId = id;
        m_lastText = text != nullptr ? text : "";
        m_lastFile = file != nullptr ? file : "";
        m_lastLine = line;
        return 0;
    }
    void setEnabled(tqUint32, tqBool) override {}
    tqBool isEnabled(tqUint32) override { return true; }
    void enableAll() override {}
    void sectionBegin(tqUint32, const char*) override {}
    void sectionEnd() override {}

    int m_count = 0;
    int m_lastKind = -1;
    tqUint32 m_lastId = 0;
    std::string m_lastText;
    std::string m_lastFile;
    int m_lastLine = 0;

private:
    tqError* m_previous;
};
