/*
 * Processes one band in place through drive, Haas widening and the gain and pan stage, then blends
 * the result with a copy taken before the drive. prepare has to come before process, as it gives
 * the mixer the storage for that copy.
 */
#include "engine/filters/XoverBandProc.h"

#include <algorithm>

namespace
{
    constexpr double gainRampSeconds = 0.03;
    constexpr double mixRampSeconds = 0.05;
} // namespace

XoverBandProc::XoverBandProc()
{
    stage.gain.setRampDurationSeconds (gainRampSeconds);
    stage.gain.setGainLinear (1.0f);
    stage.panner.setRule (juce::dsp::PannerRule::squareRoot3dB);
    stage.panner.setPan (0.0f);

    bandMixer.setMixingRule (FxDryWetMixer::squareRoot3dB);
    bandMixer.setRampLength (mixRampSeconds);
    // Starting fully wet means process skips the mixer until the mix is moved.
    bandMixer.setWetMixProportion (1.0f);
}

XoverBandProc::~XoverBandProc() = default;

void XoverBandProc::prepare (const juce::dsp::ProcessSpec& spec)
{
    drive.prepare (spec);
    haas.prepare (spec);
    stage.prepare (spec);

    // A block size or channel count of 0 is raised to 1, so the store is not empty.
    const auto maxBlock = static_cast<size_t> (std::max<juce::uint32> (spec.maximumBlockSize, 1));
    const auto channels = static_cast<size_t> (std::max<juce::uint32> (spec.numChannels, 1));
    // The block is only a view; dryStorage owns the memory, which arrives uninitialised and is
    // therefore cleared.
    juce::dsp::AudioBlock<float> store (dryStorage, channels, maxBlock);
    store.clear();
    bandMixer.setDryStore (store);
    bandMixer.prepare (spec);
    reset();
}

void XoverBandProc::reset() noexcept
{
    snapRamps();
    haas.reset();
    bandMixer.reset();
}

void XoverBandProc::snapRamps() noexcept
{
    drive.reset();
    stage.reset();
}

void XoverBandProc::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();

    // Fully wet and settled (the usual case), the mixer would only copy the
    // band aside and scale it by 1.
    const bool mixes = bandMixer.getCurrentDryGain() != 0.0f || bandMixer.getTargetDryGain() != 0.0f ||
                       bandMixer.getCurrentWetGain() != 1.0f || bandMixer.getTargetWetGain() != 1.0f;

    // The decision is taken once per block, so the push and the mix below stay paired. Checking
    // targets as well as current gains catches a ramp that has yet to move.
    if (mixes)
        bandMixer.pushDrySamples (block);

    if (! (driveBypassed || context.isBypassed))
        drive.process (context);

    if (! haasBypassed)
        haas.process (context);

    stage.process (context, panBypassed, gainBypassed);

    if (mixes)
        bandMixer.mixWetSamples (block);
}
