#include "model/UnitPropertyScheme.h"

#include <cmath>
#include <limits>

float UnitPropertyScheme::unitControlValue (const juce::ValueTree& tree, const juce::Identifier& property)
{
    return unitControlValue (tree.getProperty (property, 0.0));
}

float UnitPropertyScheme::unitControlValue (const juce::var& value)
{
    // Going through text treats numbers, bools and number-like strings alike,
    // which is what older states and presets rely on.
    return static_cast<float> (value.toString().getDoubleValue());
}

int UnitPropertyScheme::toInt (float value) noexcept
{
    if (std::isnan (value))
        return 0;

    // The largest float below 2^31 and the smallest at -2^31 both fit in an int.
    constexpr auto maxInt = static_cast<float> (std::numeric_limits<int>::max() - 127);
    constexpr auto minInt = static_cast<float> (std::numeric_limits<int>::min());

    if (value >= maxInt)
        return static_cast<int> (maxInt);

    if (value <= minInt)
        return std::numeric_limits<int>::min();

    return static_cast<int> (value);
}
