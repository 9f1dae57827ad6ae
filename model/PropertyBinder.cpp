#include "model/PropertyBinder.h"
#include "model/DefaultFill.h"

bool PropertyBinder::writeDefaultIfMissing (juce::ValueTree& tree, const juce::Identifier& property,
                                            const juce::var& defaultValue)
{
    if (! tree.isValid() || tree.hasProperty (property))
        return false;

    const DefaultFill filling;
    tree.setProperty (property, defaultValue, nullptr);
    return true;
}

void PropertyBinder::bindButton (juce::ValueTree tree, const juce::Identifier& property, bool defaultValue,
                                 juce::Button& button, bool useUndo)
{
    writeDefaultIfMissing (tree, property, defaultValue);
    button.getToggleStateValue().referTo (tree.getPropertyAsValue (property, useUndo ? undoManager : nullptr));
}

void PropertyBinder::bindLabel (juce::ValueTree tree, const juce::Identifier& property,
                                const juce::String& defaultText, juce::Label& label)
{
    if (writeDefaultIfMissing (tree, property, defaultText))
        label.setText (defaultText, juce::dontSendNotification);

    label.getTextValue().referTo (tree.getPropertyAsValue (property, undoManager));
}

void PropertyBinder::bindSlider (juce::ValueTree tree, const juce::Identifier& property, float defaultValue,
                                 juce::NormalisableRange<double> range, juce::Slider& slider)
{
    writeDefaultIfMissing (tree, property, (double) defaultValue);

    // The range first, so the slider does not clip the tree's value to its old range.
    slider.setNormalisableRange (range);
    slider.getValueObject().referTo (tree.getPropertyAsValue (property, undoManager));
    slider.setDoubleClickReturnValue (true, (double) defaultValue, juce::ModifierKeys::altModifier);
}
