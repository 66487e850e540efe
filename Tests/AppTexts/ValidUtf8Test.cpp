// Texts shown with their invalid bytes replaced: each case's expectation is what Python's
// bytes.decode("utf-8", "replace") gives, which follows the same Unicode practice of one replacement
// character per maximal part of a sequence that is no character.

#include <gtest/gtest.h>

#include <string>

#include "App/Texts/tqValidUtf8.h"

namespace
{
#define R "\xEF\xBF\xBD"
} // namespace

TEST(ValidUtf8, InvalidSequencesBecomeReplacementCharactersAndValidTextStays)
{
    const struct
    {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"movie-\xff\xfe.tqm", "movie-" R R ".tqm"},
        {"\xc0\xaf", R R},             // an overlong "/"
        {"\xe0\x80\x80", R R R},       // an overlong NUL
        {"\xed\xa0\x80", R R R},       // a surrogate
        {"\xf4\x90\x80\x80", R R R R}, // past U+10FFFF
        {"\xe2\x82", R},               // cut short at the end
        {"\xe2\x82x", R "x"},          // cut short before a character
        {"\xf0\x9f\x98", R},
        {"\x80\x80", R R}, // continuation bytes alone
        {"a\xc3", "a" R},
        {"\xfe\xff", R R},
        {"caf\xc3\xa9", "caf\xc3\xa9"},   // valid two-byte
        {"\xe2\x82\xac", "\xe2\x82\xac"}, // the euro sign
        {"\xf0\x9f\x98\x80!", "\xf0\x9f\x98\x80!"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(tqValidUtf8(c.bytes), c.shown) << c.bytes;
    }
}
