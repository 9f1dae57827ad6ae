#include "model/FxShifterRecords.h"

#include "model/UnitPropertyScheme.h"

void PchShifterParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = UnitPropertyScheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'c': FxModSlot::applyProperty (tune, name, value); break;
        case 'd': FxModSlot::applyProperty (fine, name, value); break;
        case 'e': FxModSlot::applyProperty (grainSize, name, value); break;
        case 'f': FxModSlot::applyProperty (mix, name, value); break;
        default: break;
    }
}

void FreqShifterParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = UnitPropertyScheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'c': FxModSlot::applyProperty (freq, name, value); break;
        case 'd': FxModSlot::applyProperty (fine, name, value); break;
        case 'e': FxModSlot::applyProperty (lrOffset, name, value); break;
        case 'g': FxModSlot::applyProperty (sideband, name, value); break;
        case 'f': FxModSlot::applyProperty (mix, name, value); break;
        default: break;
    }
}
