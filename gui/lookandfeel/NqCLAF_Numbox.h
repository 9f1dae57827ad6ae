#pragma once

#include "gui/lookandfeel/NqCLAF_Base.h"

// Number boxes: rotary sliders without a text box whose look draws a small
// box with the slider's value text over a thin, translucent value bar. The geometry comes
// from the slider's own bounds and the value from the slider itself; the
// rectangle and position JUCE passes are ignored. The text is always the
// slider's getTextFromValue, so the owning panel's value-to-text function
// and suffix decide it.
//
// Style properties: "fontsize" (height fraction of the text, default 0.75),
// "biflag" (> 0: the bar grows from the centre), "outline" (exactly 1:
// frame the box; NqCLAF_Numbox and NqCLAF_NumboxNoBg only).
class NqCLAF_Numbox : public NqCLAF_Base
{
public:
    NqCLAF_Numbox() = default;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    // The value bar of a box w by h at the linear proportion p of its range;
    // empty when nothing is drawn.
    static juce::Rectangle<float> valueBar (float w, float h, double proportion, bool bipolar);

    // The one-pixel end mark drawn over the bar's outer column.
    static juce::Rectangle<float> endMark (juce::Rectangle<float> bar, float w, double proportion, bool bipolar);

    // The value's linear proportion of the slider's range, limited to 0..1
    // (the slider's skew is not applied).
    static double linearProportion (const juce::Slider& slider);

    static constexpr juce::uint32 hoverArgb = 0xffa0a0a0;

    // The bar is a translucent tint under the value text: a thumb colour
    // given opaque is drawn at this alpha, one given translucent as it is.
    static constexpr float opaqueBarAlpha = 0.12f;
    static juce::Colour barColour (juce::Colour thumb);

protected:
    // The shared steps; the variants differ in the fill, the frame and the
    // hover line.
    void drawNumbox (juce::Graphics& g, juce::Slider& slider, bool fillBox, bool alwaysOutline,
                     float hoverThickness);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_Numbox)
};

// Draws exactly as NqCLAF_Numbox; its own shared instance for the filter
// section and the control sequencer.
class NqCLAF_NumboxNoBg : public NqCLAF_Numbox
{
public:
    NqCLAF_NumboxNoBg() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_NumboxNoBg)
};

// No fill, a permanent frame in the rotary outline colour, a heavier hover line.
class NqCLAF_NumboxNoBg2 : public NqCLAF_Numbox
{
public:
    NqCLAF_NumboxNoBg2() = default;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_NumboxNoBg2)
};

// A value text framed by four corner brackets, without a value bar.
class NqCLAF_SizeBox : public NqCLAF_Base
{
public:
    NqCLAF_SizeBox();

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    // The bracket outline fitted to a slider w by h (proportions kept, centred).
    juce::Path fittedFrame (float w, float h) const;

    // Four open corner brackets of a 100 by 60 box, arms 15 long.
    const juce::Path sizeBoxFramePath;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_SizeBox)
};
