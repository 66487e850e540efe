#pragma once
// A fresh folder per test for the program's settings, automation file, dumps and screenshots; kept
// after a failing test, or always with LUMO_GUI_KEEP set, so that its screenshots and log can be
// looked at. A failing test also prints the output of every program it ran, since a test that fails
// on a busy machine may not fail again where someone looks at it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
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
        if (HasFailure())
        {
            printProgramLogs();
        }
        else if (std::getenv("LUMO_GUI_KEEP") == nullptr)
        {
            std::filesystem::remove_all(m_folder);
        }
    }

    std::string m_folder;

private:
    void printProgramLogs() const
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder, error))
        {
            if (entry.path().filename() == "program.log")
            {
                std::ifstream in(entry.path());
                std::stringstream text;
                text << in.rdbuf();
                std::cerr << "--- " << entry.path().string() << ":\n" << text.str() << "---\n";
            }
        }
        std::cerr << "The test's folder is kept: " << m_folder << "\n";
    }
};
