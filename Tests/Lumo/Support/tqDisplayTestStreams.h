#pragma once
// Byte sinks and helpers for tests of the display encoding: a writer into a std::string (no thread
// memory needed to grow it), a writer that refuses, and hex text for bytes worked out by hand.

#include <cctype>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "Common/Base/System/Io/Writer/tqStreamWriter.h"

class tqDisplayStringWriter : public tqStreamWriter
{
public:
    // With yieldEveryWrite the writer gives up the processor in every write, so that two threads that
    // share it unguarded would interleave their bytes. Each write on its own is atomic, so that such
    // interleaving shows in the bytes rather than as a damaged string.
    explicit tqDisplayStringWriter(bool yieldEveryWrite = false) : m_yield(yieldEveryWrite) {}

    tqBool isOk() const override { return true; }
    int write(const void* buffer, int n) override
    {
        if (m_yield)
        {
            std::this_thread::yield();
        }
        std::lock_guard<std::mutex> hold(m_mutex);
        m_bytes.append(static_cast<const char*>(buffer), size_t(n));
        m_numWrites++;
        return n;
    }

    std::string m_bytes;
    int m_numWrites = 0;
    bool m_yield;
    std::mutex m_mutex;
};

class tqDisplayRefusingWriter : public tqStreamWriter
{
public:
    tqBool isOk() const override { return false; }
    int write(const void*, int) override { return 0; }
};

// "0a ff 10" -> the bytes 0x0A 0xFF 0x10; spaces are ignored.
inline std::string tqDisplayHex(const std::string& text)
{
    std::string bytes;
    int high = -1;
    for (char c : text)
    {
        if (std::isspace(static_cast<unsigned char>(c)))
        {
            continue;
        }
        const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0)
        {
            high = v;
        }
        else
        {
            bytes += char(high * 16 + v);
            high = -1;
        }
    }
    return bytes;
}

inline std::string tqDisplayToHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes)
    {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}
