#pragma once
// Fixture of the statistics graph tests: the libraries started by the program's own start-up (so the
// colour table is read with what the program holds, the version conversion included), the reports
// recorded, the recording back end with a window and its display context, and a working folder of the
// test's own, since the graph reads and writes its colour table there.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "App/Startup/tqAppStartup.h"
#include "Base/Support/tqRecordingError.h"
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
        ASSERT_TRUE(m_started);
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

    // Whether some report's text contains needle.
    bool reported(const std::string& needle) const
    {
        for (const tqRecordingError::Report& report : m_errors.m_reports)
        {
            if (report.text.find(needle) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

    // Once per process, as in the program; the recorder then takes the place of the program's handler.
    const bool m_started = tqAppStartLibraries();
    tqRecordingError m_errors;
    std::filesystem::path m_previousFolder;
    std::filesystem::path m_folder;
    tqgWindow* m_window = nullptr;
    tqgDisplayContext* m_context = nullptr;
    tqgStatGraph* m_graph = nullptr;
};
