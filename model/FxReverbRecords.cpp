#include "model/FxReverbRecords.h"

#include "model/UnitPropertyScheme.h"

namespace
{
using Scheme = UnitPropertyScheme;
} // namespace

bool ReverbParamsBase::applyBaseProperty (juce::juce_wchar letter, const juce::String& name, float value) noexcept
{
    if (applyHeaderProperty (letter, value))
        return true;

    switch (letter)
    {
        case 'c': FxModSlot::applyProperty (preDelay, name, value); return true;
        case 'd': FxModSlot::applyProperty (hiDamp, name, value); return true;
        case 'e': FxModSlot::applyProperty (gain, name, value); return true;
        case 'f': FxModSlot::applyProperty (highPass, name, value); return true;
        case 'g': FxModSlot::applyProperty (lowPass, name, value); return true;
        case 'h': FxModSlot::applyProperty (mix, name, value); return true;
        case 'i': FxModSlot::applyProperty (decay, name, value); return true;
        case 'k': duckAmount = value; return true;
        case 'l': duckRelease = value; return true;
        default: return false;
    }
}

void ReverbParamsBase::applyProperty (const juce::String& name, float value) noexcept
{
    applyBaseProperty (Scheme::suffixLetter (name), name, value);
}

void ModVerbParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyBaseProperty (letter, name, value))
        return;

    switch (letter)
    {
        case 'm': modPosition = Scheme::toInt (value); break;
        case 'n': FxModSlot::applyProperty (modRate, name, value); break;
        case 'o': FxModSlot::applyProperty (modDepth, name, value); break;
        default: break;
    }
}

void TremVerbParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyBaseProperty (letter, name, value))
        return;

    switch (letter)
    {
        case 'm': tremPosition = Scheme::toInt (value); break;
        case 'q': sync = Scheme::toBool (value); break;
        case 'r': noteKind = Scheme::toInt (value); break;
        case 'p': FxModSlot::applyProperty (syncedRate, name, value); break;
        case 'n': FxModSlot::applyProperty (rate, name, value); break;
        case 'o': FxModSlot::applyProperty (depth, name, value); break;
        default: break;
    }
}
