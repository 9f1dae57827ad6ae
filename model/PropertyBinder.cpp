#include "model/PropertyBinder.h"
#include "model/DefaultFill.h"

#include "model/FiniteTreeValue.h"

#include <cmath>

namespace
{
    bool isFiniteNumber (const juce::var& value)
    {
        return std::isfinite (static_cast<double> (value));
    }
} // namespace

bool PropertyBinder::writeDefaultIfMissing (juce::ValueTree& tree, const juce::Identifier& property,
                                            const juce::var& defaultValue)
{
    if (! tree.isValid())
        return false;

    // A number that is not finite is as good as missing, and is replaced
    // the same way (the text binder never gets here with a number default).
    if (tree.hasProperty (property) && (defaultValue.isString() || isFiniteNumber (tree.getProperty (property))))
        return false;

    const DefaultFill filling;
    tree.setProperty (property, defaultValue, nullptr);
    return true;
}

void PropertyBinder::bindButton (juce::ValueTree tree, const juce::Identifier& property, bool defaultValue,
                                 juce::Button& button, bool useUndo)
{
    writeDefaultIfMissing (tree, property, defaultValue);
    button.getToggleStateValue().referTo (
        FiniteTreeValue::toggle (tree, property, useUndo ? undoManager : nullptr, defaultValue));
}

void PropertyBinder::bindLabel (juce::ValueTree tree, const juce::Identifier& property, const juce::String& defaultText,
                                juce::Label& label)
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
    slider.getValueObject().referTo (FiniteTreeValue::of (tree, property, undoManager, (double) defaultValue));
    slider.setDoubleClickReturnValue (true, (double) defaultValue, juce::ModifierKeys::altModifier);
}
