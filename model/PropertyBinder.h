#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Ties the editor's widgets to unit properties of the state tree. A missing
// property first receives its default (without an undo step, so the owning
// handler takes it at once); the widget's value then refers to the tree
// property, with or without undo. Message thread only.
class PropertyBinder
{
public:
    void bindButton (juce::ValueTree tree, const juce::Identifier& property, bool defaultValue, juce::Button& button,
                     bool useUndo);
    void bindLabel (juce::ValueTree tree, const juce::Identifier& property, const juce::String& defaultText,
                    juce::Label& label);
    void bindSlider (juce::ValueTree tree, const juce::Identifier& property, float defaultValue,
                     juce::NormalisableRange<double> range, juce::Slider& slider);

    // Positions of a modulation slot's source selector (0 .. count - 1).
    int sourceChoiceCount = 64;

    // The processor's undo manager; not owned.
    juce::UndoManager* undoManager = nullptr;

private:
    // Writes the default when a valid tree lacks the property; true if written.
    static bool writeDefaultIfMissing (juce::ValueTree& tree, const juce::Identifier& property,
                                       const juce::var& defaultValue);
};
