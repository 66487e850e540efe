#pragma once
// Records what a statistics channel callback received, for the statistics handler tests.

#include <string>
#include <vector>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"

struct tqLumoChannelRecorder
{
    int m_calls = 0;
    std::vector<tqMonitorStreamAnalyzer::Node*> m_nodes;
    std::vector<std::string> m_paths;

    // A channel callback; the user pointer is the recorder.
    static void record(const tqArray<tqMonitorStreamAnalyzer::Node*>& nodes,
                       const tqArray<const char*>& paths, void* user)
    {
        tqLumoChannelRecorder* r = static_cast<tqLumoChannelRecorder*>(user);
        r->m_calls++;
        r->m_nodes.assign(nodes.begin(), nodes.end());
        r->m_paths.clear();
        for (const char* p : paths)
        {
            r->m_paths.push_back(p);
        }
    }
};
