#pragma once
// The display fixtures: the recording back end with an initialized 400 x 200 window (one default
// viewport), a display world made through its creator, and readers of the recorded immediate drawing.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Support/tqgGraphicsTestUtil.h"

class tqDisplayTest : public tqgRecordingTest
{
protected:
    void SetUp() override
    {
        tqgRecordingTest::SetUp();
        m_window->initialize(0, 0, 400, 200, "view", 0, 0);
        m_world = tqgDisplayWorld::s_create();
        tqgRecordingLog::clear();
    }
    void TearDown() override
    {
        if (m_world != nullptr)
        {
            m_world->removeReference();
        }
        tqgRecordingTest::TearDown();
    }

    typedef std::array<float, 3> Point;

    // The positions of the recorded setCurrentPosition calls, in order.
    static std::vector<Point> positions(const tqgCalls& log)
    {
        std::vector<Point> out;
        for (const std::string& line : log)
        {
            Point p = {0.0f, 0.0f, 0.0f};
            if (std::sscanf(line.c_str(), "context.setCurrentPosition(%f,%f,%f)", &p[0], &p[1], &p[2]) == 3)
            {
                out.push_back(p);
            }
        }
        return out;
    }
    // The recorded lines that contain text.
    static tqgCalls with(const tqgCalls& log, const std::string& text)
    {
        tqgCalls out;
        for (const std::string& line : log)
        {
            if (line.find(text) != std::string::npos)
            {
                out.push_back(line);
            }
        }
        return out;
    }

    tqgDisplayWorld* m_world = nullptr;
};

#define EXPECT_POINT(p, x, y, z)                                                                             \
    do                                                                                                       \
    {                                                                                                        \
        EXPECT_NEAR((p)[0], (x), 1e-4f);                                                                     \
        EXPECT_NEAR((p)[1], (y), 1e-4f);                                                                     \
        EXPECT_NEAR((p)[2], (z), 1e-4f);                                                                     \
    } while (false)
