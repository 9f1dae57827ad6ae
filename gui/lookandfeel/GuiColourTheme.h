#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// The one palette panels and widgets take their colours from. Built once per
// process by its first holder (juce::SharedResourcePointer<GuiColourTheme>)
// and read-only afterwards. Several members share a value but play separate
// roles; each user takes the member of its role.
//
// Derived members use juce::Colour::brighter and darker: brighter by k turns
// each channel c into 255 - (255 - c) / (1 + k), darker by k into c / (1 + k),
// both truncated, alpha kept.
class GuiColourTheme
{
public:
    GuiColourTheme();

    const juce::Colour mainBackground;
    const juce::Colour darkBackground;
    const juce::Colour darkBackgroundLight;
    const juce::Colour lightForeground;
    const juce::Colour labelDark;
    const juce::Colour controlGrey;
    const juce::Colour unitPanelBackground;
    const juce::Colour controlBackground;
    const juce::Colour unitLabelText;
    const juce::Colour headerButtonOn;
    const juce::Colour headerButtonOff;
    const juce::Colour headerIconOn;
    const juce::Colour headerIconOff;
    const juce::Colour numboxBackground;
    const juce::Colour numboxTextBoxBackground;
    const juce::Colour valueText;
    const juce::Colour buttonLight;
    const juce::Colour buttonGrey;
    const juce::Colour buttonTextOn;
    const juce::Colour buttonText;
    const juce::Colour filterValueText;
    const juce::Colour sliderThumb;
    const juce::Colour filterTextBoxBackground;
    const juce::Colour filterKnobOutline;
    const juce::Colour darkBackgroundRaised;
    const juce::Colour lfoColour;
    const juce::Colour twodLfoColour;
    const juce::Colour randomColour;
    const juce::Colour envFollowerColour;
    const juce::Colour xyPadColour;
    const juce::Colour stepSeqColour;
    const juce::Colour shaperColour;
    const juce::Colour macroColour;
    const juce::Colour gateSeqColour;
    const juce::Colour mathColour;
    const juce::Colour spareGrey;
    const juce::Colour altUnitPanelBackground;
    const juce::Colour headerControlGrey;
    const juce::Colour ctrlSeqAccent;

    // Offset of the knobs' velocity-mode drag.
    const double knobVelocityOffset = 0.033;
    const double spareFraction1 = 0.041;
    const double spareFraction2 = 0.048;
    const double spareFraction3 = 0.048;

    static constexpr int numColours = 39;

    // Theme colour n: the n-th colour member above, counted from 0 (panels
    // name their colours this way). Out of range gives transparent black.
    juce::Colour getColour (int index) const;

    // The colour of the modulator kind that produces a modulation source
    // number (1 to 56); none for 0 and numbers outside the table.
    std::optional<juce::Colour> getSourceKindColour (int sourceNumber) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiColourTheme)
};
