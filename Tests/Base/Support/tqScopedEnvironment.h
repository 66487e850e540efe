#pragma once
// A variable of the process environment as a test changes it: set (or, with a null value, removed)
// while the guard lives and put back as it was however the scope ends, an assertion's early return
// included, so that no test leaves its change to the tests and benchmarks that run after it in the
// same process.

#include <cstdlib>
#include <string>

class tqScopedEnvironment
{
public:
    tqScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        m_old = m_had ? old : "";
        set(value);
    }
    ~tqScopedEnvironment() { set(m_had ? m_old.c_str() : nullptr); }
    tqScopedEnvironment(const tqScopedEnvironment&) = delete;
    tqScopedEnvironment& operator=(const tqScopedEnvironment&) = delete;

    // Another value while the guard lives.
    void set(const char* value) const
    {
        if (value != nullptr)
        {
            ::setenv(m_name.c_str(), value, 1);
        }
        else
        {
            ::unsetenv(m_name.c_str());
        }
    }

private:
    std::string m_name;
    bool m_had = false;
    std::string m_old;
};
