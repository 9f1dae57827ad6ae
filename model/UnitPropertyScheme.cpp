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

namespace
{
    int digitValue (juce::juce_wchar c) noexcept
    {
        return (c >= '0' && c <= '9') ? static_cast<int> (c - '0') : 0;
    }
} // namespace

juce::juce_wchar UnitPropertyScheme::charAt (const juce::String& name, int position) noexcept
{
    // One walk up to the position: host automation reads names here on the
    // audio thread, and String's length() and operator[] would each walk the
    // text from its start.
    if (position < 0)
        return 0;

    auto p = name.getCharPointer();
    for (int i = 0; i < position; ++i)
    {
        if (p.isEmpty())
            return 0;
        ++p;
    }

    return *p; // the terminating 0 when the name ends here
}

int UnitPropertyScheme::digitAt (const juce::String& name, int position) noexcept
{
    return digitValue (charAt (name, position));
}

int UnitPropertyScheme::lastDigit (const juce::String& name) noexcept
{
    juce::juce_wchar last = 0;
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
        last = p.getAndAdvance();

    return digitValue (last);
}
