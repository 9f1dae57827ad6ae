#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace nqtest
{
    // Set as a component's cached image, records what the component is asked
    // to repaint (in its coordinates) and passes nothing further up.
    struct RepaintLog : public juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            areas.add ({ 0, 0, 1 << 20, 1 << 20 });
            return false;
        }
        bool invalidate (const juce::Rectangle<int>& area) override
        {
            areas.add (area);
            return false;
        }
        void releaseResources() override {}

        juce::RectangleList<int> areas;
    };
} // namespace nqtest
