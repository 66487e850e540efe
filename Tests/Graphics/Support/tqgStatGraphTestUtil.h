#pragma once
// Fixture of the statistics graph tests: the base system with serialization and the version registry
// (as the program starts it), the recording back end with a window and its display context, and a
// working folder of the test's own, since the graph reads and writes its colour table there.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Compat/Support/tqCompatTestSystem.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Font/tqgFont.h"
#include "Graphics/Common/StatGraph/tqgStatGraph.h"
#include "Graphics/Common/Texture/tqgTexture.h"
#include "Graphics/Common/Window/tqgWindow.h"
#include "Tests/Graphics/Recording/tqgRecordingBackEnd.h"
#include "Tests/Graphics/Recording/tqgRecordingDisplayContext.h"
#include "Tests/Graphics/Recording/tqgRecordingLog.h"
#include "Tests/Graphics/Recording/tqgRecordingWindow.h"

class tqgStatGraphTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_system.isStarted());
        m_stackArea = tqThreadMemory::getInstance().allocate(STACK_SIZE, TQ_MEMORY_CLASS_BASE);
        tqThreadMemory::getInstance().setStackArea(m_stackArea, STACK_SIZE);
        m_previousFolder = std::filesystem::current_path();
        char folder[] = "/tmp/tqgStatGraphXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        std::filesystem::current_path(m_folder);
        tqgRecordingInit();
        m_window = tqgWindow::s_create();
        m_window->initDisplayContext();
        m_context = m_window->m_displayContext;
        static_cast<tqgRecordingWindow*>(m_window)->m_name.set("window");
        static_cast<tqgRecordingDisplayContext*>(m_context)->m_name.set("context");
        tqgRecordingLog::clear();
    }
    void TearDown() override
    {
        if (m_graph != nullptr)
        {
            m_graph->removeReference();
        }
        if (m_window != nullptr)
        {
            m_window->removeReference();
        }
        tqgRecordingLog::clear();
        if (m_stackArea != nullptr)
        {
            tqThreadMemory::getInstance().setStackArea(nullptr, 0);
            tqThreadMemory::getInstance().deallocate(m_stackArea);
        }
        std::error_code ignored;
        std::filesystem::current_path(m_previousFolder, ignored);
        std::filesystem::remove_all(m_folder, ignored);
    }

    // A graph of the timer-bar type on the fixture's context.
    tqgStatGraph* makeGraph(tqInt32 width = 1024, tqInt32 height = 512, tqUint32 colorKey = 0)
    {
        tqgStatGraph* graph = new tqgStatGraph();
        EXPECT_TRUE(graph->init(tqgStatGraph::GRAPH_TIMER_BARS, m_context, width, height, colorKey));
        return graph;
    }

    static std::string readFile(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void writeFile(const std::string& name, const std::string& bytes)
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::vector<std::string> calls() { return tqgRecordingLog::take(); }

    enum
    {
        STACK_SIZE = 256 * 1024
    };

    tqCompatTestSystem m_system;
    void* m_stackArea = nullptr;
    std::filesystem::path m_previousFolder;
    std::filesystem::path m_folder;
    tqgWindow* m_window = nullptr;
    tqgDisplayContext* m_context = nullptr;
    tqgStatGraph* m_graph = nullptr;
};
