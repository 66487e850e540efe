#pragma once
// A fresh folder per test for the program's settings, automation file, dumps and screenshots; kept
// after a failing test, or always with LUMO_GUI_KEEP set, so that its screenshots and log can be
// looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class tqGuiTestFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Parameterised tests are named "Test/Case": one folder all the same.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        m_folder =
            (std::filesystem::temp_directory_path() / ("lumo-gui-" + std::to_string(::getpid()) + "-" + name))
                .string();
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        if (!HasFailure() && std::getenv("LUMO_GUI_KEEP") == nullptr)
        {
            std::filesystem::remove_all(m_folder);
        }
    }

    std::string m_folder;
};
