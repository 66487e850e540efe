#pragma once
// A test fixture for the back end on a real llvmpipe context, with or without the fake Cg runtime
// (Tests/Ogl/Libraries). The fake's records are emptied once the window is open, so a test sees only
// what it caused. Include where TQG_TEST_CG_LIBRARIES names the fake's build folder.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Graphics/Ogl/DisplayContext/tqgDisplayContextOGL.h"
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"
#include "Platform/DynamicLibrary/tqDynamicLibrary.h"
#include "Tests/Graphics/Support/tqgGraphicsTestUtil.h"
#include "Tests/Ogl/Libraries/tqgTestCgCalls.h"
#include "Tests/Ogl/Support/tqgOglTestWindow.h"

class tqgOglFakeCgTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_window)
        {
            m_window->removeReference();
            m_window = nullptr;
        }
        tqgOGLQuit();
        tqgOGLSetCgSearchFolders(nullptr);
        tqgCgModule = nullptr;
        tqgCgGLModule = nullptr;
        tqgCg = {};
    }

    // Loads the fake runtime (or none) and opens a window of width x height on it.
    void open(tqBool withCg, tqUint32 width = 8, tqUint32 height = 8)
    {
        tqgCgModule = nullptr;
        tqgCgGLModule = nullptr;
        tqgCg = {};
        m_folders = {std::string(TQG_TEST_CG_LIBRARIES) + (withCg ? "/cg" : "/empty")};
        tqgOGLSetCgSearchFolders(&m_folders);
        ASSERT_TRUE(tqgOGLInit());
        m_window = new tqgOglTestWindow;
        ASSERT_TRUE(m_window->open(width, height));
        m_context = static_cast<tqgDisplayContextOGL*>(m_window->m_displayContext);
        if (!withCg)
        {
            return;
        }
        m_core = reinterpret_cast<tqgTestCgGetCallsFunction>(
            tqDynamicLibrary::findSymbol(tqgCgModule, "tqgTestCgGetCalls"))();
        m_gl = reinterpret_cast<tqgTestCgGetCallsFunction>(
            tqDynamicLibrary::findSymbol(tqgCgGLModule, "tqgTestCgGLGetCalls"))();
        ASSERT_NE(m_core, nullptr);
        ASSERT_NE(m_gl, nullptr);
        std::memset(m_core, 0, sizeof(*m_core));
        std::memset(m_gl, 0, sizeof(*m_gl));
    }

    // The fake program's parameters: name and whether the program references it.
    void setParameters(const std::vector<std::pair<const char*, int>>& parameters)
    {
        m_core->m_numParameters = int(parameters.size());
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            std::strncpy(m_core->m_parameters[i].m_name, parameters[i].first, TQG_TEST_CG_TEXT - 1);
            m_core->m_parameters[i].m_referenced = parameters[i].second;
        }
    }

    tqgTestMemory m_memory;
    std::vector<std::string> m_folders;
    tqgOglTestWindow* m_window = nullptr;
    tqgDisplayContextOGL* m_context = nullptr;
    tqgTestCgCalls* m_core = nullptr;
    tqgTestCgCalls* m_gl = nullptr;
};
