#pragma once

#include "gui/widgets/SelectorButtonRows.h"

// The resonator's input-filter type: low-pass, high-pass or band-pass, one
// above the other, bound to a tree property (0 .. 2).
class Resonator_FilterTypeButton : public TimerSelectorRow
{
public:
    Resonator_FilterTypeButton();
    ~Resonator_FilterTypeButton() override;

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property);

    // Switches on the button of a stored value (limited to 0 .. 2) as a click would.
    void setSelectedIndex (float value);

    void resized() override;
};
