// Closest match over made-up configuration lists: the exact request when it exists, else the nearest
// stencil, else the nearest depth as well; a failure only for an empty list. Expected indices are
// read off the lists by hand.

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Gl/tqGlConfigChoice.h"

namespace
{
tqGlConfigTraits config(int colour, int depth, int stencil, bool doubleBuffer = true, int visualDepth = 24)
{
    tqGlConfigTraits traits;
    traits.m_redBits = colour >= 24 ? 8 : 5;
    traits.m_greenBits = colour >= 24 ? 8 : 6;
    traits.m_blueBits = colour >= 24 ? 8 : 5;
    traits.m_alphaBits = colour == 32 ? 8 : 0;
    traits.m_depthBits = depth;
    traits.m_stencilBits = stencil;
    traits.m_doubleBuffer = doubleBuffer;
    traits.m_visualDepth = visualDepth;
    return traits;
}

tqGlPixelRequest request(int colour, int depth, int stencil, int visualDepth = 24)
{
    tqGlPixelRequest r;
    r.m_colourBits = colour;
    r.m_depthBits = depth;
    r.m_stencilBits = stencil;
    r.m_visualDepth = visualDepth;
    return r;
}

int choose(const tqGlPixelRequest& r, const std::vector<tqGlConfigTraits>& list)
{
    return tqGlChooseConfig(r, list.data(), int(list.size()));
}

// What a software driver offers on a 24-bit screen: no depth, 16 and 24 bits, stencil only with 24.
const std::vector<tqGlConfigTraits> s_driverLike = {
    config(24, 0, 0),            // 0
    config(24, 16, 0),           // 1
    config(24, 24, 0),           // 2
    config(24, 24, 8),           // 3
    config(32, 24, 8, true, 32), // 4
    config(24, 24, 8, false),    // 5
};

struct Case
{
    const char* m_what;
    tqGlPixelRequest m_request;
    int m_expected;
};

TEST(GlConfigChoice, NearestOfADriversList)
{
    const Case cases[] = {
        {"16-bit depth, the view's request", request(24, 16, 0), 1},
        {"32-bit depth falls to 24", request(24, 32, 0), 2},
        {"exact 24 + 8", request(24, 24, 8), 3},
        {"16 stencil bits with 16 depth: depth kept, stencil relaxed", request(24, 16, 16), 1},
        {"16 stencil bits with 32 depth: nearest of both", request(24, 32, 16), 3},
        {"no depth asked", request(24, 0, 0), 0},
        {"32 colour bits on a 24-bit screen keep the screen's visual", request(32, 24, 8), 3},
        {"32 colour bits, no preferred visual", request(32, 24, 8, 0), 4},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(choose(c.m_request, s_driverLike), c.m_expected) << c.m_what;
    }
}

TEST(GlConfigChoice, TiesAndWeakerPreferences)
{
    // Equally far sizes: the larger wins, wherever it stands in the list.
    EXPECT_EQ(choose(request(24, 20, 0), {config(24, 24, 0), config(24, 16, 0)}), 0);
    EXPECT_EQ(choose(request(24, 20, 0), {config(24, 16, 0), config(24, 24, 0)}), 1);
    // Double buffering as asked outweighs an exact depth.
    EXPECT_EQ(choose(request(24, 16, 0), {config(24, 16, 0, false), config(24, 24, 0, true)}), 1);
    // Slow and multisampled configurations lose to a plain one of the same sizes.
    tqGlConfigTraits slow = config(24, 24, 8);
    slow.m_slow = true;
    tqGlConfigTraits sampled = config(24, 24, 8);
    sampled.m_samples = 4;
    EXPECT_EQ(choose(request(24, 24, 8), {slow, sampled, config(24, 24, 8)}), 2);
    // Otherwise the window system's order decides.
    EXPECT_EQ(choose(request(24, 24, 8), {config(24, 24, 8), config(24, 24, 8)}), 0);
    // Colour nearest the request: a 16-bit screen's request picks the 5-6-5 configuration.
    EXPECT_EQ(choose(request(16, 16, 0, 0), {config(24, 16, 0), config(16, 16, 0, true, 16)}), 1);
}

TEST(GlConfigChoice, OnlyAnEmptyListFails)
{
    EXPECT_EQ(tqGlChooseConfig(request(24, 16, 0), nullptr, 0), -1);
    // The only configuration there is, however far from the request.
    EXPECT_EQ(choose(request(32, 32, 16), {config(16, 0, 0, false, 16)}), 0);
}
} // namespace
