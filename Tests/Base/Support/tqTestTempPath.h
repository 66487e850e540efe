#pragma once
// Names for the files and folders a test makes: under the test's own temporary folder
// (testing::TempDir(), which follows TEST_TMPDIR and TMPDIR), never a fixed place under /tmp, so that
// parallel runs cannot collide.
//
//   std::string name = tqTestTempPattern("tqThing");  // "<temp>/tqThingXXXXXX"
//   const int fd = mkstemp(name.data());

#include <gtest/gtest.h>

#include <string>

// A pattern for mkstemp or mkdtemp, which replace its six X in place.
inline std::string tqTestTempPattern(const char* stem)
{
    std::string pattern = testing::TempDir();
    if (!pattern.empty() && pattern.back() != '/')
    {
        pattern += '/';
    }
    return pattern + stem + "XXXXXX";
}
