#include "model/FxTriggerRecords.h"

#include "model/UnitPropertyScheme.h"

namespace
{
using Scheme = UnitPropertyScheme;
} // namespace

void TapeStopParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'f': sync = Scheme::toBool (value); break;
        case 'c': FxModSlot::applyProperty (time, name, value); break;
        case 'd': FxModSlot::applyProperty (syncedTime, name, value); break;
        case 'e': FxModSlot::applyProperty (engaged, name, value); break;
        case 'g': noteKind = Scheme::toInt (value); break;
        default: break;
    }
}

void ReverseParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'f': sync = Scheme::toBool (value); break;
        case 'c': FxModSlot::applyProperty (duration, name, value); break;
        case 'd': FxModSlot::applyProperty (syncedDuration, name, value); break;
        case 'g': noteKind = Scheme::toInt (value); break;
        case 'e': FxModSlot::applyProperty (engaged, name, value); break;
        case 'h': FxModSlot::applyProperty (playSpeed, name, value); break;
        case 'i': FxModSlot::applyProperty (volume, name, value); break;
        case 'j': FxModSlot::applyProperty (mix, name, value); break;
        case 'm': FxModSlot::applyProperty (pan, name, value); break;
        case 'k': lowPass = value; break;
        case 'l': highPass = value; break;
        default: break;
    }
}

void EnvTrigParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'g': FxModSlot::applyProperty (trigger, name, value); break;
        case 'c': FxModSlot::applyProperty (attack, name, value); break;
        case 'd': FxModSlot::applyProperty (hold, name, value); break;
        case 'e': FxModSlot::applyProperty (decay, name, value); break;
        case 'f': FxModSlot::applyProperty (mix, name, value); break;
        case 'h': FxModSlot::applyProperty (shape, name, value); break;
        case 'i': FxModSlot::applyProperty (level, name, value); break;
        default: break;
    }
}
