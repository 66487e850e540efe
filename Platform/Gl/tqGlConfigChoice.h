#pragma once
// Choosing a framebuffer configuration by closest match, as the back end expects of a pixel-format
// request: the exact request when it exists, else the nearest stencil size, else the nearest depth
// size too, so that a request the driver cannot meet still gets a configuration. Only an empty list
// of usable configurations is a failure. Pure logic over a list, so that the order can be tested on
// made-up lists as well as on the driver's.

#include "Common/Base/tqBaseTypes.h"

// What the back end asks for: the fields of its pixel-format request that it sets.
struct tqGlPixelRequest
{
    int m_colourBits = 32;
    int m_depthBits = 32;
    int m_stencilBits = 0;
    tqBool m_doubleBuffer = true;
    // The depth of the visual a created window should have (the screen's), so that an alpha channel
    // never makes the window see-through on a compositing desktop; 0 for no preference.
    int m_visualDepth = 0;
};

// One usable configuration as the window system describes it.
struct tqGlConfigTraits
{
    int m_redBits = 0;
    int m_greenBits = 0;
    int m_blueBits = 0;
    int m_alphaBits = 0;
    int m_depthBits = 0;
    int m_stencilBits = 0;
    tqBool m_doubleBuffer = false;
    // Marked slow or non-conformant by the driver.
    tqBool m_slow = false;
    int m_samples = 0;
    int m_visualDepth = 0;
};

// The index into configs of the closest match; -1 when count is 0. Candidates are ranked, in this
// order of weight, by: visual depth as preferred, double buffering as asked, colour channels nearest
// the requested colour bits, depth bits nearest, stencil bits nearest, not slow, fewest samples, and
// finally their place in the list (the window system's own order of preference). "Nearest" takes
// the larger of two sizes equally far from the request.
int tqGlChooseConfig(const tqGlPixelRequest& request, const tqGlConfigTraits* configs, int count);
