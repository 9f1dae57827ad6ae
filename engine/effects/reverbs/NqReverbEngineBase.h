// Frame of the three reverb engines: plate core, tone filters, gain, mix and ducking.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/common/NqDucker_Engine.h"
#include "engine/effects/reverbs/PlateReverbCore.h"

struct ReverbParamsBase;

// Reads the knobs the reverbs share once per block (pre-delay, damping,
// decay, high-pass, low-pass, gain, mix, ducking) and runs a block around
// the engine's wet stage: ducker analysis of the input as it arrives, trigger
// gate, settings, dry push, the wet stage, ducking of the wet signal, mix.
//
// The tone filters glide once per block (floor(fs x 0.0004) blocks) and their
// coefficients are worked out only in blocks where they move, and in the
// first block after a reset, so a new rate or a reset never leaves them at a
// stale cutoff.
class NqReverbEngineBase : public NqFxEngineBase
{
public:
    static constexpr float highPassLowHz = 20.0f, highPassHighHz = 1300.0f;
    static constexpr float lowPassLowHz = 300.0f, lowPassHighHz = 20000.0f;

    NqReverbEngineBase (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqReverbEngineBase() override;

    void setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept override;

    // Mix knob to wet proportion: x^2.1 of the knob held to 1e-6 .. 0.9999999,
    // at least 1e-7 and at most 0.9999999.
    static float wetProportionForKnob (float knob) noexcept;

    // Knob 0..1 on an exponential curve of the given steepness from low to
    // high: low + (high - low) (base^x - 1) / (base - 1). The rate knobs of
    // the modulated and tremolo reverbs.
    static float exponentialKnob (float knob, float base, float low, float high) noexcept;

    const PlateReverbCore& getCore() const noexcept { return core; }
    const FxDryWetMixer& getMixer() const noexcept { return mixer; }
    const NqDucker_Engine& getDucker() const noexcept { return ducker; }
    float getLowPassCeiling() const noexcept { return lowPassHigh; }

protected:
    // The derived engine's prepare calls this first, then prepares its own
    // units, then calls its reset and sets prepared.
    void prepareReverb (const juce::dsp::ProcessSpec& newSpec);

    // The shared part of reset: gate ramps, tone-filter ramps, core, mixer, ducker.
    void resetReverb() noexcept;

    // Steps after the power switch: diffuser, tank, filters, gain, mix.
    void updateReverbParameters (const ReverbParamsBase& record, int numSamples) noexcept;

    // One block: chunks of the prepared size, each through the steps above
    // with wetStage (a callable taking the block) as the wet path and
    // moreSettings (a callable taking the sample count) run after the shared
    // settings while the unit is on; firstBlock is still set in it.
    template <typename WetStage, typename MoreSettings>
    void runReverbBlock (const juce::dsp::AudioBlock<float>& block, const ReverbParamsBase& record,
                         WetStage&& wetStage, MoreSettings&& moreSettings) noexcept
    {
        const auto total = block.getNumSamples();
        const auto chunk = static_cast<size_t> (spec.maximumBlockSize);
        if (total == 0 || chunk == 0 || block.getNumChannels() == 0)
            return;

        for (size_t start = 0; start < total; start += chunk)
        {
            const auto part = block.getSubBlock (start, std::min (chunk, total - start));
            if (beginReverbChunk (part, record))
            {
                moreSettings (static_cast<int> (part.getNumSamples()));
                firstBlock = false;
            }
            mixer.pushDrySamples (part);
            wetStage (part);
            endReverbChunk (part);
        }
    }

    PlateReverbCore core;
    FxDryWetMixer mixer{ 64 };
    NqDucker_Engine ducker;
    bool duckerActive = false;

private:
    // Power switch, ducker analysis, gate and settings; returns whether the unit is on.
    bool beginReverbChunk (const juce::dsp::AudioBlock<float>& block, const ReverbParamsBase& record) noexcept;

    // Ducking of the wet block, mix, gate's second half.
    void endReverbChunk (const juce::dsp::AudioBlock<float>& block) noexcept;

    void updateToneFilters() noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> highPassRamp{ 0.1f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> lowPassRamp{ 0.99f };
    float lowPassHigh = lowPassHighHz;
    bool duckingOn = false;
    KnobMappingCache<1> wetOfMixKnob; // its pow runs only when the knob moved

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqReverbEngineBase)
};
