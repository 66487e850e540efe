#pragma once
// Helpers for tests that start the base system: a report function that collects every text, and a
// pool memory with a thread memory for tqBaseSystem::init.

#include <string>
#include <vector>

#include "Common/Base/Memory/Pool/tqPoolMemory.h"
#include "Common/Base/Memory/tqThreadMemory.h"

struct tqCollectedReports
{
    std::vector<std::string> m_texts;
    std::vector<void*> m_contexts;

    static void collect(const char* text, void* context)
    {
        tqCollectedReports* self = static_cast<tqCollectedReports*>(context);
        self->m_texts.push_back(text);
        self->m_contexts.push_back(context);
    }

    // Whether some report contains needle.
    bool contains(const std::string& needle) const
    {
        for (const std::string& text : m_texts)
        {
            if (text.find(needle) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }
};

// The memory that the client hands to tqBaseSystem::init; the test keeps one reference to each.
struct tqBaseSystemTestMemory
{
    tqBaseSystemTestMemory()
    {
        m_pool = new tqPoolMemory(16);
        m_threadMemory = new tqThreadMemory(m_pool);
    }
    ~tqBaseSystemTestMemory()
    {
        m_threadMemory->removeReference();
        m_pool->removeReference();
    }
    tqBaseSystemTestMemory(const tqBaseSystemTestMemory&) = delete;
    tqBaseSystemTestMemory& operator=(const tqBaseSystemTestMemory&) = delete;

    tqPoolMemory* m_pool;
    tqThreadMemory* m_threadMemory;
};
