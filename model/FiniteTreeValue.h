// Tree properties as the editor's widgets and displays may use them: never a
// number that is not finite.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace FiniteTreeValue
{
    // A tree property's value for a widget that refers to it: a stored number
    // that is not finite reads as the fallback, and a non-finite number the
    // widget writes is refused. A slider that took a NaN would write it back,
    // and since NaN never equals itself every turn would post the next update
    // (and add an undo step) for ever.
    juce::Value of (juce::ValueTree tree, const juce::Identifier& property, juce::UndoManager* undo,
                    const juce::var& fallback);

    // A tree property as a switch reads it, the way the engines do: on when
    // its number is above 0.5 (so a stored "0.7" or 0.7 is on, 0.3 off), a
    // non-finite number is the fallback. The switch writes true or false.
    juce::Value toggle (juce::ValueTree tree, const juce::Identifier& property, juce::UndoManager* undo, bool fallback);

    // A stored number as a display may draw it: the fallback when not finite.
    double number (const juce::var& value, double fallback) noexcept;
} // namespace FiniteTreeValue
