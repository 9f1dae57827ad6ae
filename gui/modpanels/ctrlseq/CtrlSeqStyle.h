#pragma once

#include "gui/widgets/FollowingAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

class ClockTypeButton;

// What the CTRL SEQ section of the main window and the CTRL SEQ editor
// window share: the texts of their number boxes, the way those boxes and
// their captions are styled, and the attachment of the tempo controls to the
// host parameters.
namespace CtrlSeqStyle
{
    // "1/16" for 11, followed by "T" or "D" for the clock types 1 and 2.
    juce::String syncRateText (double value, int clockType);
    // 0.01 Hz to 2 Hz in hundredths, the number padded to five characters.
    juce::String freeRateText (double value);
    // "-36%" for -0.355.
    juce::String shuffleText (double value);
    // The number of steps played: the stored value + 1.
    juce::String sizeText (double value);

    struct NumberBoxColours
    {
        juce::Colour background, text, outline, thumb;
    };

    // A read-only rotary number box dragged either way, with its look, name,
    // tooltip, font size and colours.
    void styleNumberBox (juce::Slider& box, juce::LookAndFeel& look, const juce::String& name,
                         const juce::String& tooltip, float fontSize, const NumberBoxColours& colours);

    // A caption left of centre in the "Medium" face on the given background.
    void styleCaption (juce::Label& label, juce::LookAndFeel& look, const juce::String& text, juce::Colour background,
                       juce::Colour textColour);

    // The four tempo boxes and the controls that share their parameters.
    struct TempoControls
    {
        juce::Button& syncButton;
        ClockTypeButton& clockType;
        juce::Slider& syncRate;
        juce::Slider& freeRate;
        juce::Slider& shuffle;
        juce::Slider& size;
    };

    using SliderAttachments = std::vector<std::unique_ptr<FollowingSliderAttachment>>;

    // Attaches "S_b0" .. "S_f0" and "S_h0" and sets each box's text function;
    // the shuffle box draws bipolar.
    void attachTempoControls (juce::AudioProcessorValueTreeState& parameters, const TempoControls& controls,
                              std::unique_ptr<FollowingButtonAttachment>& syncAttachment,
                              SliderAttachments& sliderAttachments);

    // Shows either the synced rate with the clock type or the free rate.
    void showRateControls (const TempoControls& controls);

    // A single-precision product truncated toward zero.
    inline int part (float factor, int value)
    {
        return (int) (factor * (float) value);
    }

    // The sync button and the clock type on top of the area, the rate box
    // (either one) below them.
    void layoutRateControls (const TempoControls& controls, juce::Rectangle<int> area);

    // "Shuffle" at the left and "Size" at the right of a row of the given
    // width, each a caption over its box, each column columnWidth wide.
    void layoutShuffleAndSize (const TempoControls& controls, juce::Label& shuffleLabel, juce::Label& sizeLabel,
                               juce::Rectangle<int> area, int columnWidth);
} // namespace CtrlSeqStyle
