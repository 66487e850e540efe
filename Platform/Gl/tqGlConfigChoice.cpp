/*
 * Finds the index of the configuration closest to a request. Each candidate gets a tuple of
 * penalties compared field by field, so an earlier criterion outweighs all later ones together,
 * and the smallest tuple wins.
 */
#include "Platform/Gl/tqGlConfigChoice.h"

#include <cstdlib>
#include <tuple>

namespace
{
// Twice the distance, plus one when the size falls short, so that of two sizes equally far the
// larger wins.
int sizeDistance(int have, int want)
{
    // For a wanted 24, 32 gives 16 and 16 gives 17, so 32 is taken.
    return std::abs(have - want) * 2 + (have < want ? 1 : 0);
}

struct Channels
{
    int m_red, m_green, m_blue, m_alpha;
};

// The channel sizes a desktop of that many colour bits has.
Channels channelsFor(int colourBits)
{
    // Values in between fall to the next lower step: 30 gives 8, 8, 8, 0.
    if (colourBits >= 32)
    {
        return {8, 8, 8, 8};
    }
    if (colourBits >= 24)
    {
        return {8, 8, 8, 0};
    }
    if (colourBits >= 16)
    {
        return {5, 6, 5, 0};
    }
    if (colourBits >= 15)
    {
        return {5, 5, 5, 0};
    }
    return {3, 3, 2, 0};
}

using Rank = std::tuple<int, int, int, int, int, int, int, int>;

Rank rankOf(const tqGlPixelRequest& request, const tqGlConfigTraits& config, int index)
{
    const Channels want = channelsFor(request.m_colourBits);
    const int colour =
        sizeDistance(config.m_redBits, want.m_red) + sizeDistance(config.m_greenBits, want.m_green) +
        sizeDistance(config.m_blueBits, want.m_blue) + sizeDistance(config.m_alphaBits, want.m_alpha);
    // A requested visual depth of 0 accepts any.
    const int visual = request.m_visualDepth != 0 && config.m_visualDepth != request.m_visualDepth ? 1 : 0;
    const int buffering = config.m_doubleBuffer != request.m_doubleBuffer ? 1 : 0;
    // The index comes last, so of otherwise equal candidates the one listed first wins.
    return Rank(visual, buffering, colour, sizeDistance(config.m_depthBits, request.m_depthBits),
                sizeDistance(config.m_stencilBits, request.m_stencilBits), config.m_slow ? 1 : 0,
                config.m_samples, index);
}
} // namespace

int tqGlChooseConfig(const tqGlPixelRequest& request, const tqGlConfigTraits* configs, int count)
{
    // Stays -1 when there are no candidates, which callers must test before indexing.
    int best = -1;
    Rank bestRank;
    for (int i = 0; i < count; ++i)
    {
        const Rank rank = rankOf(request, configs[i], i);
        if (best < 0 || rank < bestRank)
        {
            best = i;
            bestRank = rank;
        }
    }
    return best;
}
