#include "model/PropertyBinder.h"

#include <cmath>

bool PropertyBinder::writeDefaultIfMissing (juce::ValueTree& tree, const juce::Identifier& property,
                                            const juce::var& defaultValue)
{
    if (! tree.isValid() || tree.hasProperty (property))
        return false;

    tree.setProperty (property, defaultValue, nullptr);
    return true;
}

void PropertyBinder::bindButton (juce::ValueTree tree, const juce::Identifier& property, bool defaultValue,
                                 juce::Button& button, bool useUndo)
{
    writeDefaultIfMissing (tree, property, defaultValue);
    button.getToggleStateValue().referTo (tree.getPropertyAsValue (property, useUndo ? undoManager : nullptr));
}

void PropertyBinder::bindLabel (juce::ValueTree tree, const juce::Identifier& property, const juce::String& defaultText,
                                juce::Label& label)
{
    if (writeDefaultIfMissing (tree, property, defaultText))
        label.setText (defaultText, juce::dontSendNotification);

    label.getTextValue().referTo (tree.getPropertyAsValue (property, undoManager));
}

namespace
{
    // A tree property as a slider sees it: a stored number that is not
    // finite reads as the control's default. A slider handed a NaN writes it
    // back on every change message (NaN never equals what it holds), and
    // the property's own change message comes back to it: the two would
    // keep the message thread busy for ever. Writes go to the property.
    class FiniteNumberSource final : public juce::Value::ValueSource, private juce::Value::Listener
    {
    public:
        FiniteNumberSource (juce::Value propertyValue, double fallbackValue)
            : property (std::move (propertyValue))
            , fallback (fallbackValue)
        {
            property.addListener (this);
        }

        ~FiniteNumberSource() override { property.removeListener (this); }

        juce::var getValue() const override
        {
            const auto stored = property.getValue();
            return std::isfinite ((double) stored) ? stored : juce::var (fallback);
        }

        void setValue (const juce::var& newValue) override { property = newValue; }

    private:
        void valueChanged (juce::Value&) override { sendChangeMessage (false); }

        juce::Value property;
        const double fallback;
    };
} // namespace

void PropertyBinder::bindSlider (juce::ValueTree tree, const juce::Identifier& property, float defaultValue,
                                 juce::NormalisableRange<double> range, juce::Slider& slider)
{
    writeDefaultIfMissing (tree, property, (double) defaultValue);

    // The range first, so the slider does not clip the tree's value to its old range.
    slider.setNormalisableRange (range);
    slider.getValueObject().referTo (
        juce::Value (new FiniteNumberSource (tree.getPropertyAsValue (property, undoManager), (double) defaultValue)));
    slider.setDoubleClickReturnValue (true, (double) defaultValue, juce::ModifierKeys::altModifier);
}
