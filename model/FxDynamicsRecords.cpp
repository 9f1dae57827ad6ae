#include "model/FxDynamicsRecords.h"

#include "model/UnitPropertyScheme.h"

namespace
{
using Scheme = UnitPropertyScheme;
} // namespace

void CompParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'i': autoMakeup = Scheme::toBool (value); break;
        case 'c': FxModSlot::applyProperty (threshold, name, value); break;
        case 'd': FxModSlot::applyProperty (ratio, name, value); break;
        case 'e': FxModSlot::applyProperty (outGain, name, value); break;
        case 'f': FxModSlot::applyProperty (mix, name, value); break;
        case 'g': attack = value; break;
        case 'h': release = value; break;
        default: break;
    }
}

void GateParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'c': FxModSlot::applyProperty (threshold, name, value); break;
        case 'd': FxModSlot::applyProperty (ratio, name, value); break;
        case 'e': attack = value; break;
        case 'f': release = value; break;
        default: break;
    }
}

void EnvShaperParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'c': FxModSlot::applyProperty (attack, name, value); break;
        case 'd': FxModSlot::applyProperty (sustain, name, value); break;
        case 'e': FxModSlot::applyProperty (mix, name, value); break;
        default: break;
    }
}

void LimiterParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'c': FxModSlot::applyProperty (threshold, name, value); break;
        case 'e': FxModSlot::applyProperty (release, name, value); break;
        case 'd': FxModSlot::applyProperty (inGain, name, value); break;
        default: break;
    }
}
