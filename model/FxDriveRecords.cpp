#include "model/FxDriveRecords.h"

#include "model/UnitPropertyScheme.h"

namespace
{
using Scheme = UnitPropertyScheme;
} // namespace

void LofiParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'i': mode = Scheme::toInt (value); break;
        case 'g': highPass = value; break;
        case 'h': lowPass = value; break;
        case 'c': FxModSlot::applyProperty (sampleRate, name, value); break;
        case 'd': FxModSlot::applyProperty (bitDepth, name, value); break;
        case 'e': FxModSlot::applyProperty (quality, name, value); break;
        case 'f': FxModSlot::applyProperty (mix, name, value); break;
        default: break;
    }
}

void ClipperParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'h': mode = Scheme::toInt (value); break;
        case 'f': highPass = value; break;
        case 'g': lowPass = value; break;
        case 'c': FxModSlot::applyProperty (drive, name, value); break;
        case 'd': FxModSlot::applyProperty (gain, name, value); break;
        case 'e': FxModSlot::applyProperty (mix, name, value); break;
        default: break;
    }
}

void OdDistParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'f': mode = Scheme::toInt (value); break;
        case 'j': lowGain = value; break;
        case 'k': midGain = value; break;
        case 'l': highGain = value; break;
        case 'c': FxModSlot::applyProperty (drive, name, value); break;
        case 'd': FxModSlot::applyProperty (gain, name, value); break;
        case 'e': FxModSlot::applyProperty (mix, name, value); break;
        default: break;
    }
}

void WavefolderParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'f': highPass = value; break;
        case 'g': lowPass = value; break;
        case 'c': FxModSlot::applyProperty (drive, name, value); break;
        case 'd': FxModSlot::applyProperty (gain, name, value); break;
        case 'e': FxModSlot::applyProperty (mix, name, value); break;
        default: break;
    }
}

void PulseModParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'i': mode = Scheme::toInt (value); break;
        case 'j': highPass = value; break;
        case 'k': lowPass = value; break;
        case 'c': FxModSlot::applyProperty (pulseWidth, name, value); break;
        case 'd': FxModSlot::applyProperty (train, name, value); break;
        case 'e': FxModSlot::applyProperty (amp, name, value); break;
        case 'f': FxModSlot::applyProperty (gain, name, value); break;
        case 'g': FxModSlot::applyProperty (mix, name, value); break;
        default: break;
    }
}

void RingModParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'c': FxModSlot::applyProperty (freq, name, value); break;
        case 'd': FxModSlot::applyProperty (lrOffset, name, value); break;
        case 'e': FxModSlot::applyProperty (mix, name, value); break;
        default: break;
    }
}
