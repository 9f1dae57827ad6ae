#include "model/FxDelayModRecords.h"

#include "model/UnitPropertyScheme.h"

#include <algorithm>

namespace
{
using Scheme = UnitPropertyScheme;

// A choice the engine uses to pick one of its tables; a damaged state or
// preset must not make it point past them.
int choiceIndex (float value, int numChoices) noexcept
{
    return std::clamp (Scheme::toInt (value), 0, numChoices - 1);
}
} // namespace

bool DelayParamsBase::applyDelayBaseProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return true;

    switch (letter)
    {
        case 'd': pingPong = Scheme::toBool (value); return true;
        case 'e': swap = Scheme::toBool (value); return true;
        case 'n': crossFeedback = Scheme::toBool (value); return true;
        case 'o': invertFeedback = Scheme::toBool (value); return true;
        case 'A': reverse = Scheme::toBool (value); return true;
        case 'h': tempoSync = Scheme::toBool (value); return true;
        case 'i': noteKind = Scheme::toInt (value); return true;
        case 'j': FxModSlot::applyProperty (syncedTime, name, value); return true;
        case 'k': FxModSlot::applyProperty (time, name, value); return true;
        case 'c': FxModSlot::applyProperty (lrOffset, name, value); return true;
        case 'l': FxModSlot::applyProperty (feedback, name, value); return true;
        case 'f': FxModSlot::applyProperty (highPass, name, value); return true;
        case 'g': FxModSlot::applyProperty (lowPass, name, value); return true;
        case 'm': FxModSlot::applyProperty (mix, name, value); return true;
        case 'u': FxModSlot::applyProperty (input, name, value); return true;
        case 'w': duckAmount = value; return true;
        case 'x': duckRelease = value; return true;
        default: return false;
    }
}

void SmpDlParams::applyProperty (const juce::String& name, float value) noexcept
{
    applyDelayBaseProperty (name, value);
}

void GrnDlParams::applyProperty (const juce::String& name, float value) noexcept
{
    if (applyDelayBaseProperty (name, value))
        return;

    switch (Scheme::suffixLetter (name))
    {
        case 't': shifterOn = Scheme::toBool (value); break;
        case 'y': shifterPosition = Scheme::toInt (value); break;
        case 'p': FxModSlot::applyProperty (pitch, name, value); break;
        case 'q': FxModSlot::applyProperty (fine, name, value); break;
        case 'r': FxModSlot::applyProperty (grainLength, name, value); break;
        case 's': FxModSlot::applyProperty (pitchRandom, name, value); break;
        default: break;
    }
}

void ResoDlParams::applyProperty (const juce::String& name, float value) noexcept
{
    if (applyDelayBaseProperty (name, value))
        return;

    switch (Scheme::suffixLetter (name))
    {
        case 't': resonatorOn = Scheme::toBool (value); break;
        case 'p': FxModSlot::applyProperty (note, name, value); break;
        case 'q': FxModSlot::applyProperty (fine, name, value); break;
        case 'r': FxModSlot::applyProperty (decay, name, value); break;
        case 's': FxModSlot::applyProperty (colour, name, value); break;
        default: break;
    }
}

void ModDlParams::applyProperty (const juce::String& name, float value) noexcept
{
    if (applyDelayBaseProperty (name, value))
        return;

    // The panel also writes a fourth knob (s) that this delay does not use.
    switch (Scheme::suffixLetter (name))
    {
        case 'p': FxModSlot::applyProperty (rate, name, value); break;
        case 'q': FxModSlot::applyProperty (depth, name, value); break;
        case 'r': FxModSlot::applyProperty (stereo, name, value); break;
        default: break;
    }
}

void MTapDlParams::applyProperty (const juce::String& name, float value) noexcept
{
    if (applyDelayBaseProperty (name, value))
        return;

    if (Scheme::suffixLetter (name) == 'p')
        FxModSlot::applyProperty (timeSpread, name, value);
}

void FilterDlParams::applyProperty (const juce::String& name, float value) noexcept
{
    if (applyDelayBaseProperty (name, value))
        return;

    switch (Scheme::suffixLetter (name))
    {
        case 'p': FxModSlot::applyProperty (frequency, name, value); break;
        case 'q': FxModSlot::applyProperty (width, name, value); break;
        case 'r': FxModSlot::applyProperty (outGain, name, value); break;
        default: break;
    }
}

//==============================================================================
void ChorusParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'j': highPass = value; break;
        case 'l': lowPass = value; break;
        case 'k': invert = Scheme::toBool (value); break;
        case 'c': FxModSlot::applyProperty (rate, name, value); break;
        case 'd': FxModSlot::applyProperty (delay, name, value); break;
        case 'e': FxModSlot::applyProperty (depth, name, value); break;
        case 'f': FxModSlot::applyProperty (feedback, name, value); break;
        case 'g': FxModSlot::applyProperty (stereo, name, value); break;
        case 'h': FxModSlot::applyProperty (mix, name, value); break;
        default: break;
    }
}

void TriChorusParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'j': highPass = value; break;
        case 'l': lowPass = value; break;
        case 'c': FxModSlot::applyProperty (leftDepth, name, value); break;
        case 'd': FxModSlot::applyProperty (centreDepth, name, value); break;
        case 'e': FxModSlot::applyProperty (rightDepth, name, value); break;
        case 'f': FxModSlot::applyProperty (rate, name, value); break;
        case 'g': FxModSlot::applyProperty (stereo, name, value); break;
        case 'h': FxModSlot::applyProperty (mix, name, value); break;
        default: break;
    }
}

void VibratoParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'j': highPass = value; break;
        case 'k': lowPass = value; break;
        case 'c': FxModSlot::applyProperty (rate, name, value); break;
        case 'd': FxModSlot::applyProperty (depth, name, value); break;
        case 'e': FxModSlot::applyProperty (stereo, name, value); break;
        case 'f': FxModSlot::applyProperty (gain, name, value); break;
        default: break;
    }
}

//==============================================================================
SweepFxParams::SweepFxParams (float initialRate, float initialMix) noexcept
    : rate { initialRate }, mix { initialMix }
{
}

bool SweepFxParams::applySweepProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return true;

    switch (letter)
    {
        case 'k': invert = Scheme::toBool (value); return true;
        case 'l': tempoSync = Scheme::toBool (value); return true;
        case 'm': noteKind = Scheme::toInt (value); return true;
        case 'n': FxModSlot::applyProperty (syncedRate, name, value); return true;
        case 'c': FxModSlot::applyProperty (rate, name, value); return true;
        case 'h': FxModSlot::applyProperty (mix, name, value); return true;
        default: return false;
    }
}

void FlangerParams::applyProperty (const juce::String& name, float value) noexcept
{
    if (applySweepProperty (name, value))
        return;

    switch (Scheme::suffixLetter (name))
    {
        case 'i': mode = choiceIndex (value, numWaveforms); break;
        case 'j': highPass = value; break;
        case 'd': FxModSlot::applyProperty (delay, name, value); break;
        case 'e': FxModSlot::applyProperty (depth, name, value); break;
        case 'f': FxModSlot::applyProperty (feedback, name, value); break;
        case 'g': FxModSlot::applyProperty (stereo, name, value); break;
        default: break;
    }
}

void BbpFlangerParams::applyProperty (const juce::String& name, float value) noexcept
{
    if (applySweepProperty (name, value))
        return;

    switch (Scheme::suffixLetter (name))
    {
        // The direction only tells 0 (rising) from anything else (falling).
        case 'i': mode = Scheme::toInt (value); break;
        case 'j': highPass = value; break;
        case 'd': FxModSlot::applyProperty (depth, name, value); break;
        case 'e': FxModSlot::applyProperty (feedback, name, value); break;
        case 'f': FxModSlot::applyProperty (stereo, name, value); break;
        case 'g': FxModSlot::applyProperty (gain, name, value); break;
        default: break;
    }
}

void PhaserParams::applyProperty (const juce::String& name, float value) noexcept
{
    if (applySweepProperty (name, value))
        return;

    switch (Scheme::suffixLetter (name))
    {
        case 'i': mode = choiceIndex (value, numWaveforms); break;
        case 'j': stageChoice = choiceIndex (value, numStageChoices); break;
        case 'd': FxModSlot::applyProperty (centre, name, value); break;
        case 'e': FxModSlot::applyProperty (depth, name, value); break;
        case 'f': FxModSlot::applyProperty (feedback, name, value); break;
        case 'g': FxModSlot::applyProperty (stereo, name, value); break;
        default: break;
    }
}

//==============================================================================
void DualCombParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'i': longA = Scheme::toBool (value); break;
        case 'j': longB = Scheme::toBool (value); break;
        case 'k': crossFeedback = Scheme::toBool (value); break;
        case 'c': FxModSlot::applyProperty (delayA, name, value); break;
        case 'd': FxModSlot::applyProperty (delayB, name, value); break;
        case 'e': FxModSlot::applyProperty (feedback, name, value); break;
        case 'f': FxModSlot::applyProperty (tone, name, value); break;
        case 'g': FxModSlot::applyProperty (gain, name, value); break;
        case 'h': FxModSlot::applyProperty (mix, name, value); break;
        default: break;
    }
}

void TrePanParams::applyProperty (const juce::String& name, float value) noexcept
{
    const auto letter = Scheme::suffixLetter (name);

    if (applyHeaderProperty (letter, value))
        return;

    switch (letter)
    {
        case 'i': tempoSync = Scheme::toBool (value); break;
        case 'j': noteKind = Scheme::toInt (value); break;
        case 'h': waveform = choiceIndex (value, numWaveforms); break;
        case 'c': FxModSlot::applyProperty (rate, name, value); break;
        case 'k': FxModSlot::applyProperty (syncedRate, name, value); break;
        case 'd': FxModSlot::applyProperty (depth, name, value); break;
        case 'e': FxModSlot::applyProperty (startPhase, name, value); break;
        case 'g': FxModSlot::applyProperty (shape, name, value); break;
        case 'f': FxModSlot::applyProperty (lrOffset, name, value); break;
        case 'l': FxModSlot::applyProperty (gain, name, value); break;
        default: break;
    }
}
