#pragma once
// A fresh folder per test (in the build tree) for the program's settings, automation file, dumps and
// screenshots; kept after a failing test, or always with LUMO_GUI_KEEP set, so that its screenshots
// and log can be looked at. A failing test also prints the output of every program it ran, since a
// test that fails on a busy machine may not fail again where someone looks at it.
//
// A program that printed a warning or a critical of the toolkit (GLib's "Domain-WARNING **:" form:
// Gtk, Gdk, GLib-GObject, ...; or wxWidgets' own log on standard error before its windows exist,
// "10:00:00: Warning: ...") fails its test: each one is a fault of the program's own use of the
// toolkit, whatever else the test saw.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// The lines of every program log ("program.log") under folder that GLib's logging wrote as a warning
// or a critical, whatever the domain ("(Lumoscope:12): Gtk-WARNING **: 10:00:00.000: ..."), or that
// wxWidgets' standard-error log wrote as a warning or an error ("10:00:00: Warning: ...").
inline std::vector<std::string> tqToolkitWarnings(const std::string& folder)
{
    static const std::regex warning(R"((^|[ -])(WARNING|CRITICAL) \*\*:|^\d\d:\d\d:\d\d: (Warning|Error): )");
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
    {
        if (entry.path().filename() != "program.log")
        {
            continue;
        }
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
        {
            if (std::regex_search(line, warning))
            {
                found.push_back(line);
            }
        }
    }
    return found;
}

class tqGuiTestFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Parameterised tests are named "Test/Case": one folder all the same.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        m_folder = (work() / ("lumo-gui-" + std::to_string(::getpid()) + "-" + name)).string();
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        const std::vector<std::string> warnings = tqToolkitWarnings(m_folder);
        if (!warnings.empty())
        {
            std::string first;
            for (size_t i = 0; i < warnings.size() && i < 5; ++i)
            {
                first += "\n" + warnings[i];
            }
            ADD_FAILURE() << "The program printed " << warnings.size() << " toolkit warnings:" << first;
        }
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
    // The build's own folder for them when it names one, else the temporary folder.
    static std::filesystem::path work()
    {
#ifdef LUMO_GUI_WORK
        return LUMO_GUI_WORK;
#else
        return std::filesystem::temp_directory_path();
#endif
    }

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
