#pragma once
// An error handler for tests that records every report instead of printing it. It is installed for its
// lifetime and the previous handler comes back at destruction. Lives on the stack (never counted).

#include <string>
#include <vector>

#include "Common/Base/System/Error/tqError.h"

class tqRecordingError : public tqError
{
public:
    struct Report
    {
        int kind;
        tqUint32 id;
        std::string text;
        std::string file;
        int line;
    };

    tqRecordingError() : m_previous(tqSingleton<tqError>::s_instance)
    {
        m_memSizeAndFlags = 0;
        tqSingleton<tqError>::s_instance = this;
    }
    ~tqRecordingError() override { tqSingleton<tqError>::s_instance = m_previous; }

    int message(int kind, tqUint32 id, const char* text, const char* file, int line) override
    {
        m_reports.push_back({kind, id, text != nullptr ? text : "", file != nullptr ? file : "", line});
        return 0;
    }
    void setEnabled(tqUint32, tqBool) override {}
    tqBool isEnabled(tqUint32) override { return true; }
    void enableAll() override {}
    void sectionBegin(tqUint32, const char*) override {}
    void sectionEnd() override {}

    std::vector<Report> m_reports;

private:
    tqError* m_previous;
};
