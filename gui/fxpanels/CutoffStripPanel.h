#pragma once

#include "gui/fxpanels/ModFxPanel.h"

// The chorus-type panels (chorus, tri-chorus, vibrato): a strip with a
// high-pass cutoff box at the left and a low-pass one at the right.
class CutoffStripPanel : public ModFxPanel
{
public:
    ~CutoffStripPanel() override;

    juce::Label hpCaption, lpCaption;
    juce::Slider hpBox, lpBox;

protected:
    // Where the two blocks go in the strip.
    struct StripLayout
    {
        float sideInsetFraction; // of the strip's height, left and right
        float blockFraction;     // the high-pass block's share of the inner width
        float captionFraction;   // a caption's share of its block
    };

    CutoffStripPanel (int type, FxDataHandler& fxData, FrameSpec frame, StripLayout layout);

    // The table rows of the two boxes; lpLowHz is the low-pass range's
    // bottom (the top is 20 kHz), the high-pass range 20 Hz to 1 kHz.
    void addCutoffRows (const juce::String& hpSuffix, float hpDefault, const juce::String& lpSuffix, float lpDefault,
                        double lpLowHz);

    // After setUpControls: the two captions in the strip's style.
    void setUpCutoffCaptions (float fontSize);

    void layoutBody (const Frame& frame) override;

private:
    const StripLayout stripLayout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CutoffStripPanel)
};
