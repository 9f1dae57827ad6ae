#include "model/FxUtilityRecords.h"

#include "model/UnitPropertyScheme.h"

namespace
{
using Scheme = UnitPropertyScheme;
} // namespace

void UtilParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'c': FxModSlot::applyProperty (gain, name, value); break;
        case 'd': FxModSlot::applyProperty (pan, name, value); break;
        case 'e': FxModSlot::applyProperty (width, name, value); break;
        default: break;
    }
}

void HaasParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    if (letter == 'c')
        FxModSlot::applyProperty (delay, name, value);
}

void BassMonoParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'c': FxModSlot::applyProperty (freq, name, value); break;
        case 'd': FxModSlot::applyProperty (bassGain, name, value); break;
        default: break;
    }
}

void ScopeParams::applyProperty (const juce::String& name, float value) noexcept
{
    switch (Scheme::suffixLetter (name))
    {
        case 'a': power = Scheme::toBool (value); break;
        case 'c': source = Scheme::toInt (value); break;
        default: break;
    }
}
