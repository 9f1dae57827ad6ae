#include "model/FxFilterRecords.h"

#include "model/UnitPropertyScheme.h"

#include <algorithm>

namespace
{
using Scheme = UnitPropertyScheme;
} // namespace

void BiquadParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'f': filterShape = Scheme::toInt (value); break;
        case 'c': FxModSlot::applyProperty (cutoff, name, value); break;
        case 'd': FxModSlot::applyProperty (q, name, value); break;
        case 'e': FxModSlot::applyProperty (gain, name, value); break;
        default: break;
    }
}

void LadderParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'f': mode = Scheme::toInt (value); break;
        case 'g': secondMode = Scheme::toInt (value); break;
        case 'h': smooth = value; break;
        case 'c': FxModSlot::applyProperty (cutoff, name, value); break;
        case 'd': FxModSlot::applyProperty (resonance, name, value); break;
        case 'e': FxModSlot::applyProperty (drive, name, value); break;
        default: break;
    }
}

void ThreeBandEqParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'i': highPass = value; break;
        case 'j': lowPass = value; break;
        case 'e': FxModSlot::applyProperty (highFreq, name, value); break;
        case 'h': FxModSlot::applyProperty (highGain, name, value); break;
        case 'd': FxModSlot::applyProperty (midFreq, name, value); break;
        case 'g': FxModSlot::applyProperty (midGain, name, value); break;
        case 'c': FxModSlot::applyProperty (lowFreq, name, value); break;
        case 'f': FxModSlot::applyProperty (lowGain, name, value); break;
        default: break;
    }
}

void VowelParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        // The formant table has one column per voice size and the filter
        // indexes it directly, so a damaged state must not reach past it.
        case 'h': voiceSize = std::clamp (Scheme::toInt (value), 0, numVoiceSizes - 1); break;
        case 'g': morphOn = Scheme::toBool (value); break;
        case 'c': FxModSlot::applyProperty (vowel, name, value); break;
        case 'd': FxModSlot::applyProperty (smooth, name, value); break;
        case 'e': FxModSlot::applyProperty (gain, name, value); break;
        case 'f': FxModSlot::applyProperty (mix, name, value); break;
        case 'l': FxModSlot::applyProperty (morph, name, value); break;
        // The filter itself falls back to the first vowel for any index outside 0..4.
        case 'i': morphVowelA = Scheme::toInt (value); break;
        case 'j': morphVowelB = Scheme::toInt (value); break;
        case 'k': morphVowelC = Scheme::toInt (value); break;
        default: break;
    }
}

void TiltEqParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'f': highPass = value; break;
        case 'g': lowPass = value; break;
        case 'c': FxModSlot::applyProperty (centre, name, value); break;
        case 'd': FxModSlot::applyProperty (tilt, name, value); break;
        case 'e': FxModSlot::applyProperty (q, name, value); break;
        default: break;
    }
}
