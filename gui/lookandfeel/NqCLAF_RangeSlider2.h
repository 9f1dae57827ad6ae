#pragma once

#include "gui/lookandfeel/NqCLAF_Base.h"

// A two-value horizontal slider drawn as a thin track, the span between the
// two values in the track colour and one pointer per value (the lower one
// above the track pointing right, the upper one below pointing left).
// Disabled, only the background track shows.
class NqCLAF_RangeSlider2 : public NqCLAF_Base
{
public:
    NqCLAF_RangeSlider2() = default;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                           juce::Slider& slider) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_RangeSlider2)
};
