#include "model/PropertyBinder.h"
#include "model/DefaultFill.h"

#include "model/FiniteTreeValue.h"
#include "shared/InstanceGuard.h"

#include <cmath>

namespace
{
    bool isFiniteNumber (const juce::var& value)
    {
        return std::isfinite (static_cast<double> (value));
    }

    // A widget's value over a tree property, each read and write under the
    // instance's guard: the write runs the undo manager and the tree's
    // listeners, all of which a state call on a host thread must not see
    // halfway. Change notices come on the message thread and pass on at once.
    class GuardedValueSource final : public juce::Value::ValueSource, private juce::Value::Listener
    {
    public:
        GuardedValueSource (juce::Value treeValue, InstanceGuard& guardToUse)
            : inner (std::move (treeValue))
            , guard (guardToUse)
        {
            inner.addListener (this);
        }

        ~GuardedValueSource() override { inner.removeListener (this); }

        juce::var getValue() const override
        {
            const InstanceGuard::Callback hold (guard);
            return inner.getValue();
        }

        void setValue (const juce::var& newValue) override
        {
            const InstanceGuard::Callback hold (guard);
            inner = newValue;
        }

    private:
        void valueChanged (juce::Value&) override { sendChangeMessage (true); }

        juce::Value inner;
        InstanceGuard& guard;
    };
} // namespace

juce::Value PropertyBinder::guarded (juce::Value treeValue) const
{
    if (guard == nullptr)
        return treeValue;
    return juce::Value (new GuardedValueSource (std::move (treeValue), *guard));
}

bool PropertyBinder::writeDefaultIfMissing (juce::ValueTree& tree, const juce::Identifier& property,
                                            const juce::var& defaultValue) const
{
    if (! tree.isValid())
        return false;

    const InstanceGuard::Callback hold (guard);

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
        guarded (FiniteTreeValue::toggle (tree, property, useUndo ? undoManager : nullptr, defaultValue)));
}

void PropertyBinder::bindLabel (juce::ValueTree tree, const juce::Identifier& property, const juce::String& defaultText,
                                juce::Label& label)
{
    if (writeDefaultIfMissing (tree, property, defaultText))
        label.setText (defaultText, juce::dontSendNotification);

    label.getTextValue().referTo (guarded (tree.getPropertyAsValue (property, undoManager)));
}

void PropertyBinder::bindSlider (juce::ValueTree tree, const juce::Identifier& property, float defaultValue,
                                 juce::NormalisableRange<double> range, juce::Slider& slider)
{
    writeDefaultIfMissing (tree, property, (double) defaultValue);

    // The range first, so the slider does not clip the tree's value to its old range.
    slider.setNormalisableRange (range);
    slider.getValueObject().referTo (
        guarded (FiniteTreeValue::of (tree, property, undoManager, (double) defaultValue)));
    slider.setDoubleClickReturnValue (true, (double) defaultValue, juce::ModifierKeys::altModifier);
}
