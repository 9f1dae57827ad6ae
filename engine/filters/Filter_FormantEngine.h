// Filter-section model "Formant": four vowel filters crossfaded on an X/Y pad.
#pragma once

#include "engine/dsp/Phasor.h"
#include "engine/filters/Filter_EngineBase.h"
#include "engine/filters/NqVowelFilter2.h"

#include <array>

struct FxModSlot;

// Each corner of the pad has its own vowel (or three-vowel morph) and voice
// size; resonance, glide speed and output gain are shared. The corners'
// outputs are weighted bilinearly by the X/Y position (corner 1 top left,
// 2 top right, 3 bottom left, 4 bottom right), with 5 ms weight ramps. An
// optional rotary motion circles the point around the knob position.
// The position actually played is published for the pad display.
class Filter_FormantEngine : public Filter_EngineBase
{
public:
    static constexpr int numCorners = 4;

    Filter_FormantEngine (FilterEngineData& filterData, ModDataHandler& modData, FxDataHandler& fxData,
                          GateCtrlSeqData& gateData);
    ~Filter_FormantEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Weight ramps and the output gain snap to their targets; the vowel
    // filters keep their states and the rotary phase runs on.
    void reset() noexcept override;

    // reset, then clears the vowel filters.
    void restart() noexcept override;

    // Bilinear weights of corners 1..4 for a pad position (each 0..1).
    static std::array<float, numCorners> cornerWeights (float x, float y) noexcept;

    // Vowel knob plus four vowel steps of modulation to a vowel index:
    // truncated, a negative index wraps once (-1 is "U"), then held to 0..4.
    static int vowelIndex (float knob, float modulation) noexcept;

    const NqVowelFilter2& getVowelFilter (int corner) const noexcept
    {
        return vowelFilters[static_cast<size_t> (corner)];
    }
    float getCornerWeightTarget (int corner) const noexcept
    {
        return cornerGainRamps[static_cast<size_t> (corner)].getTargetValue();
    }
    float getPlayedX() const noexcept { return playedX; }
    float getPlayedY() const noexcept { return playedY; }

private:
    struct PadOffset
    {
        float x = 0.0f, y = 0.0f;
    };

    float readMod (const FxModSlot& slot, int numSamples) const noexcept;
    void updateControls (int numSamples) noexcept;
    void updateXyPosition (int numSamples) noexcept;
    PadOffset computeRotaryOffsets (int numSamples) noexcept;
    float computeRotaryRate (int numSamples) const noexcept;
    void syncRotaryToTransport() noexcept;

    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, numCorners> cornerGainRamps;
    std::array<NqVowelFilter2, numCorners> vowelFilters;
    juce::dsp::Gain<float> outputGain;
    juce::AudioBuffer<float> cornerBlock; // two channels per corner
    juce::AudioBuffer<float> phaseBlock;
    Phasor rotaryPhasor;
    float rotaryWidth = 0.0f;
    float playedX = 0.5f, playedY = 0.5f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_FormantEngine)
};
