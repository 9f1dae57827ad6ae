#pragma once

#include "gui/lookandfeel/NqCLAF_Base.h"
#include "gui/widgets/ShapeIconLibrary.h"

#include <array>

// Text buttons that show a small line icon named by their text instead of
// the text itself: waveform selectors and step-shape selectors. The body is a
// thin outline, filled while the button is on.

// Waveform buttons of the LFO and chorus rows. The background paint stores
// the icon's stroke width for the text paint that follows it.
class NqCLAF_WaveformButton : public NqCLAF_Base
{
public:
    NqCLAF_WaveformButton();
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    static float strokeWidthForHeight (int height);

    float iconStrokeWidth = 1.0f;

protected:
    juce::SharedResourcePointer<ShapeIconLibrary> shapes;
    juce::StringArray waveformNames;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_WaveformButton)
};

// The tremolo/pan waveform buttons: a filled background, an outline in
// "outlinecolor", and "ExpLog"/"Down" as the two directions of the ramp.
class NqCLAF_WaveformButton2 : public NqCLAF_Base
{
public:
    NqCLAF_WaveformButton2();
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    float iconStrokeWidth = 1.0f;

private:
    juce::SharedResourcePointer<ShapeIconLibrary> shapes;
    juce::StringArray waveformNames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_WaveformButton2)
};

// The two ramp buttons of a flanger's direction row: always the ramp,
// mirrored for the button named "Down".
class NqCLAF_BbpWaveformButton : public NqCLAF_Base
{
public:
    NqCLAF_BbpWaveformButton() = default;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    float iconStrokeWidth = 1.0f;

private:
    juce::SharedResourcePointer<ShapeIconLibrary> shapes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_BbpWaveformButton)
};

// The step-shape buttons of the step sequencer: the text is the shape number
// "0" .. "6" (flat, down, two down curves, up, two up curves).
class NqCLAF_ShapeButton : public NqCLAF_Base
{
public:
    NqCLAF_ShapeButton();
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    static constexpr int numShapes = 7;
    const std::array<juce::Path, numShapes> shapeIcons;

    // The shape a button text names, limited to the known shapes.
    static int shapeIndexFor (const juce::String& text);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_ShapeButton)
};
