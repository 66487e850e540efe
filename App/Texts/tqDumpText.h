#pragma once
// Texts in the automation harness's state dump: one fact per line, fields separated by tabs, so line
// ends, tabs and backslashes inside a text are written as \r, \n, \t and \\.

#include <string>

inline std::string tqDumpText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}
