#pragma once
// The view model's fixture: the recording back end with an initialized 400 x 200 window (one default
// viewport), and a profile file of the test's own in a fresh temporary folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "App/Settings/tqAppProfile.h"
#include "App/ViewModel/tqGraphicsViewModel.h"
#include "Base/Support/tqTestTempPath.h"
#include "Graphics/Support/tqgGraphicsTestUtil.h"

// Three floats against x, y and z.
inline void expectVec(const float* actual, float x, float y, float z, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual[0], x, tolerance);
    EXPECT_NEAR(actual[1], y, tolerance);
    EXPECT_NEAR(actual[2], z, tolerance);
}

class tqViewModelTest : public tqgRecordingTest
{
protected:
    void SetUp() override
    {
        tqgRecordingTest::SetUp();
        m_window->initialize(0, 0, 400, 200, "view", 0, 0);
        std::string folder = tqTestTempPattern("lumoView");
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_folder = folder;
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_folder);
        tqgRecordingTest::TearDown();
    }

    std::string profilePath() const { return (m_folder / "Registry").string(); }

    void setVisible(tqGraphicsViewModel& model, tqInt32 a, tqInt32 b, tqInt32 c, tqInt32 d)
    {
        const tqInt32 pattern[4] = {a, b, c, d};
        for (int i = 0; i < 4; i++)
        {
            model.m_states[i].visibleIndex = pattern[i];
        }
    }

    std::filesystem::path m_folder;
};
