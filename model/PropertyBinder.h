#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class InstanceGuard;

// Ties the editor's widgets to unit properties of the state tree. A missing
// property first receives its default (without an undo step, so the owning
// handler takes it at once); the widget's value then refers to the tree
// property, with or without undo. Every read and write the bound widgets make
// in the tree holds the instance's guard, so a host's state call on another
// thread sees the tree before or after an edit, never halfway through one.
// Message thread only.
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

    // The instance's guard; not owned. None (a binder used on its own) holds nothing.
    InstanceGuard* guard = nullptr;

    // The tree value a widget refers to, read and written under the guard:
    // for widgets that refer to a tree property themselves.
    juce::Value guarded (juce::Value treeValue) const;

private:
    // Writes the default when a valid tree lacks the property; true if written.
    bool writeDefaultIfMissing (juce::ValueTree& tree, const juce::Identifier& property,
                                const juce::var& defaultValue) const;
};
