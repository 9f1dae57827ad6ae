#pragma once

#include "gui/lookandfeel/NqCLAF_Base.h"

#include <array>

// The linear sliders of the editor. Each look overrides one slider drawing
// operation and takes every colour from the slider's own colour ids (set by
// its owner) or from a literal; none reads the colour theme and none keeps
// state between paints.

// A horizontal slider with a round thumb.
class NqCLAF_HoriSlider : public NqCLAF_Base
{
public:
    NqCLAF_HoriSlider() = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    // Where the thumb sits: never closer than 7 % of the slider's width to an end.
    static float thumbCentreX (float sliderPos, float sliderWidth);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_HoriSlider)
};

// A horizontal slider with a bar thumb on its own background.
class NqCLAF_HoriSlider2 : public NqCLAF_Base
{
public:
    NqCLAF_HoriSlider2() = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_HoriSlider2)
};

// A volume bar: the value (used as the filled fraction as it is) grows from
// the left. Drawn in drawRotarySlider; JUCE's arguments other than the
// slider are ignored.
class NqCLAF_BarSlider : public NqCLAF_Base
{
public:
    NqCLAF_BarSlider() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_BarSlider)
};

// A two-value horizontal range with square handles.
class NqCLAF_RangeSlider : public NqCLAF_Base
{
public:
    NqCLAF_RangeSlider() = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_RangeSlider)
};

// A two-value horizontal slider with pointers on a value track.
class NqCLAF_RangeSlider2 : public NqCLAF_Base
{
public:
    NqCLAF_RangeSlider2() = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_RangeSlider2)
};

// The crossover points over the crossover display: two flags pointing down.
class NqCLAF_XoverSlider : public NqCLAF_Base
{
public:
    NqCLAF_XoverSlider() = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_XoverSlider)
};

// A step bar of the step-sequencer editor: a vertical slider whose value is
// the step's height, drawn as the step's shape. Reads the step from the
// slider's properties: "gate" (0..1, default 1), "output" (filled fraction,
// default 1), "biflag" (1: grows from the middle), "numconnect" (steps
// joined to this one, default 0) and "shape" (0..6).
class NqCLAF_MSlider : public NqCLAF_Base
{
public:
    NqCLAF_MSlider();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    static constexpr int numShapes = 7;

    // The outline a stored shape number draws; a number outside 0..6 (a
    // damaged state, a future shape) draws its nearest shape instead of
    // reading past the table.
    static int shapeIndexFor (int storedShape) noexcept;

    // The bar's width for a cell width, gate and number of joined steps.
    static float barWidth (float cellWidth, double gate, double numConnect);

    // The outlines in their 100 x 1000 design box (y = 0 is the full value).
    const std::array<juce::Path, numShapes>& getOutlines() const noexcept { return outlines; }

private:
    std::array<juce::Path, numShapes> outlines;
    // The same, turned upside down within the same box.
    std::array<juce::Path, numShapes> flippedOutlines;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_MSlider)
};

// A transpose bar of the resonator's step sequence: -12 .. +12 semitones
// with 0 in the middle, the value written on the bar.
class NqCLAF_MSliderTp : public NqCLAF_Base
{
public:
    NqCLAF_MSliderTp() = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    // The text a bar shows for its value: "+5st", "-5st" (none at 0).
    static juce::String valueText (double semitones);

    // The bar's rectangle inside a slider w by h for a value and the slider
    // position JUCE gives; empty at 0.
    static juce::Rectangle<float> barArea (float w, float h, double semitones, float sliderPos);

    static constexpr juce::uint32 textArgb = 0xffd0d0d0;
    static constexpr juce::uint32 hoverArgb = 0xffd0d0d0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_MSliderTp)
};
