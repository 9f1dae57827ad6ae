#include "model/FiniteTreeValue.h"

#include "model/UnitPropertyScheme.h"

#include <cmath>

namespace FiniteTreeValue
{
    namespace
    {
        bool isNumberText (const juce::String& text)
        {
            const auto trimmed = text.trim();
            return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789.-+eE");
        }

        class FiniteValueSource : public juce::Value::ValueSource, private juce::Value::Listener
        {
        public:
            FiniteValueSource (juce::Value target, const juce::var& fallbackValue, bool readAsToggle)
                : property (std::move (target))
                , fallback (fallbackValue)
                , asToggle (readAsToggle)
            {
                property.addListener (this);
            }

            ~FiniteValueSource() override { property.removeListener (this); }

            juce::var getValue() const override
            {
                auto value = property.getValue();
                if (! std::isfinite (static_cast<double> (value)))
                    return fallback;

                if (asToggle)
                    return UnitPropertyScheme::toBool (UnitPropertyScheme::unitControlValue (value));

                return value;
            }

            void setValue (const juce::var& newValue) override
            {
                const auto number = static_cast<double> (newValue);
                if (! std::isfinite (number))
                    return;

                // A widget that follows the tree writes back what it just read,
                // as its own number type: a loaded state holds its numbers as
                // text, and the same number written over it would be a change
                // the host hears of (the session marked modified) though
                // nothing changed. The same number is no write.
                const auto stored = property.getValue();
                if (! stored.isVoid() && ! stored.isObject() && static_cast<double> (stored) == number &&
                    (! stored.isString() || isNumberText (stored.toString())))
                    return;

                property = newValue;
            }

        private:
            // Already on the message thread, after the tree's own asynchronous
            // notice: passed on at once, so the widget follows as it did.
            void valueChanged (juce::Value&) override { sendChangeMessage (true); }

            juce::Value property;
            const juce::var fallback;
            const bool asToggle;
        };
    } // namespace

    juce::Value of (juce::ValueTree tree, const juce::Identifier& property, juce::UndoManager* undo,
                    const juce::var& fallback)
    {
        return juce::Value (new FiniteValueSource (tree.getPropertyAsValue (property, undo), fallback, false));
    }

    juce::Value toggle (juce::ValueTree tree, const juce::Identifier& property, juce::UndoManager* undo, bool fallback)
    {
        return juce::Value (new FiniteValueSource (tree.getPropertyAsValue (property, undo), fallback, true));
    }

    double number (const juce::var& value, double fallback) noexcept
    {
        const auto n = static_cast<double> (value);
        return std::isfinite (n) ? n : fallback;
    }
} // namespace FiniteTreeValue
