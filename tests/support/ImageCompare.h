// Pixel-by-pixel comparison of two pictures, for the drawing tests.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace nqtest
{
    inline int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return differing;
    }
}
