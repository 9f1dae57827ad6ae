#pragma once

#include "gui/lookandfeel/NqCLAF_Base.h"

// Horizontal slider with a round thumb on a thin track (the formant units'
// morph bars). The thumb keeps 7 % of the width away from either end; a
// disabled slider shows the track alone.
class NqCLAF_HoriSlider : public NqCLAF_Base
{
public:
    NqCLAF_HoriSlider() = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    // Where the thumb's centre is drawn for a slider position.
    static float thumbCentre (float sliderPos, float width);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_HoriSlider)
};

// The crossover display's two split points: per point a flag-shaped marker
// pointing down, 3 % of the slider's width wide. Nothing while disabled.
class NqCLAF_XoverSlider : public NqCLAF_Base
{
public:
    NqCLAF_XoverSlider() = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    static juce::Path markerPath (float minSliderPos, float maxSliderPos, float width, float height);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_XoverSlider)
};
