#pragma once

#include "gui/widgets/SelectorButtonRows.h"

// The two small selector rows of each dual filter: its mode (SVF, Ladder)
// and its ladder type (LP, BP, HP). Each is attached to its host parameter
// through the row's hidden slider; a click writes the parameter at once and
// a host change is mirrored into the buttons 100 ms later.
class DualFiltRow : public TimerSelectorRow
{
public:
    ~DualFiltRow() override;

    // Switches on the segment of trunc(value), limited to the row, as a
    // click would (so the parameter follows).
    void setSelectedIndex (float value);

    void buttonClicked (juce::Button* button) override;

protected:
    DualFiltRow (const juce::StringArray& texts, const juce::StringArray& tooltips);

    // After a click or a mirrored change.
    virtual void choiceChanged() {}

    const juce::Colour segmentColour;

private:
    void mirrored() override { choiceChanged(); }
};

class DualFiltTypeButton : public DualFiltRow
{
public:
    DualFiltTypeButton();

    void attachToParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId);
    void resized() override;
};

class DualFiltModeButton : public DualFiltRow
{
public:
    DualFiltModeButton();

    void attachToParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId,
                            int filterIndex);
    void resized() override;

    int getFilterIndex() const noexcept { return filterIndex; }

private:
    // Shows or hides the ladder-only controls of the page around the row.
    void choiceChanged() override;

    int filterIndex = 0;
};
