/*
 * Changes LC_NUMERIC for the whole process, so other threads that format numbers see the comma
 * too. The constructor saves the current locale, then passes candidate names to use(), which
 * either keeps a locale or puts the saved one back. Only when all of them fail does
 * buildOwnLocale() compile one and set LOCPATH, after which use() must still select it. The
 * destructor restores the saved locale first, then drops LOCPATH and the folder.
 */
#pragma once
// For tests that numbers ignore the process locale: switches LC_NUMERIC to a locale whose decimal
// point is a comma for the lifetime of the object. When the system has none installed, a minimal one
// is compiled with localedef into a temporary folder. isActive() is false when neither worked.

#include "Tests/Base/Support/tqScopedEnvironment.h"
#include "Tests/Base/Support/tqTestTempPath.h"
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class tqCommaLocale
{
public:
    tqCommaLocale()
    {
        // A null name only queries. The result is copied because later setlocale calls may
        // overwrite the returned string.
        m_previous = std::setlocale(LC_NUMERIC, nullptr);
        const char* const installed[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
        for (const char* name : installed)
        {
            if (use(name))
            {
                return;
            }
        }
        if (buildOwnLocale())
        {
            use("tq_COMMA.UTF-8");
        }
    }

    ~tqCommaLocale()
    {
        std::setlocale(LC_NUMERIC, m_previous.c_str());
        if (!m_folder.empty())
        {
            m_locPath.reset();
            // With an error code, a failed removal is not thrown out of the destructor.
            std::error_code ignored;
            std::filesystem::remove_all(m_folder, ignored);
        }
    }

    bool isActive() const { return m_active; }

private:
    bool use(const char* name)
    {
        // A locale can load and still not use a comma, so the decimal point is checked as well.
        if (std::setlocale(LC_NUMERIC, name) != nullptr &&
            std::strcmp(std::localeconv()->decimal_point, ",") == 0)
        {
            m_active = true;
            return true;
        }
        std::setlocale(LC_NUMERIC, m_previous.c_str());
        return false;
    }

    bool buildOwnLocale()
    {
        std::string folder = tqTestTempPattern("tqCommaLocale");
        if (mkdtemp(folder.data()) == nullptr)
        {
            return false;
        }
        // Set only once the folder exists, since the destructor deletes whatever this names.
        m_folder = folder;
        const std::string source = m_folder + "/source";
        std::FILE* f = std::fopen(source.c_str(), "w");
        if (f == nullptr)
        {
            return false;
        }
        // With these rules 1234567.5 is grouped as 1.234.567,5.
        std::fputs("comment_char %\nescape_char /\nLC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep "
                   "\"<U002E>\"\ngrouping 3;3\nEND LC_NUMERIC\n",
                   f);
        std::fclose(f);

        const std::string output = m_folder + "/tq_COMMA.UTF-8";
        // -c writes the output despite warnings; the slash in the output path makes it a folder
        // instead of an archive entry.
        const char* argv[] = {"localedef", "-c",    "-i",           source.c_str(),
                              "-f",        "UTF-8", output.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid;
        const int spawned =
            posix_spawnp(&pid, "localedef", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
        {
            return false;
        }
        int status = 0;
        waitpid(pid, &status, 0); // warnings about the categories left out give a non-zero status

        m_locPath = std::make_unique<tqScopedEnvironment>("LOCPATH", m_folder.c_str());
        // The exit status is not used, so the compiled category's presence decides success.
        return std::filesystem::exists(output + "/LC_NUMERIC");
    }

    std::string m_previous;
    std::string m_folder;
    std::unique_ptr<tqScopedEnvironment> m_locPath;
    bool m_active = false;
};
