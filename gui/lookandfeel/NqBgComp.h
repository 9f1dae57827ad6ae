#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A plain layer that fills itself with one colour: the background of the
// editor, the main panel and the large editor windows.
class NqBgComp : public juce::Component
{
public:
    explicit NqBgComp (juce::Colour fillColour = juce::Colours::black);

    void setFillColour (juce::Colour newColour);
    juce::Colour getFillColour() const noexcept { return fillColour; }

    void paint (juce::Graphics& g) override;

private:
    juce::Colour fillColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqBgComp)
};
