/*
 * Filters the input down to one channel, diffuses it, feeds it to both sides of the tank and
 * scales the stereo result. process does this in chunks of the work buffer; diffuse and
 * processTail split the same path in two, and diffuse must run first because it records whether
 * the input was quiet. Both routes end in endTail, which watches for silence and clears the
 * filters, diffuser and tank once the tail is over. Filter states and rings carry over between
 * chunks and blocks, so only reset or a finished tail breaks the signal's continuity.
 */
#include "engine/effects/reverbs/PlateReverbCore.h"

#include "engine/filters/OnePoleTpt.h"

PlateReverbCore::PlateReverbCore()
{
    setHighPassCutoff (defaultCutoffHz);
    setLowPassCutoff (defaultCutoffHz);
    outputGain.setGainLinear (1.0f); // juce::dsp::Gain starts at 0, silent
    // The buffer's length is the step of the chunk loops, so it must not be 0, or those loops
    // would never advance. prepare keeps the same minimum of 1.
    work.setSize (2, 1);
}

void PlateReverbCore::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = std::max (spec.sampleRate, 1.0);
    const auto blockSize = std::max (static_cast<int> (spec.maximumBlockSize), 1);
    work.setSize (2, blockSize);

    // The filters keep their cutoffs in hertz; a new rate gives new coefficients.
    setHighPassCutoff (highPassCutoff);
    setLowPassCutoff (lowPassCutoff);

    const juce::dsp::ProcessSpec mono{ spec.sampleRate, spec.maximumBlockSize, 1 };
    const juce::dsp::ProcessSpec stereo{ spec.sampleRate, spec.maximumBlockSize, 2 };
    diffuser.prepare (mono);
    tank.prepare (stereo);
    outputGain.prepare (stereo);
    // Comes after outputGain.prepare so that the ramp is counted in steps of the new sample rate.
    setGainRampSeconds (gainRampSeconds);
    reset();
}

void PlateReverbCore::setGainRampSeconds (double seconds) noexcept
{
    gainRampSeconds = seconds;
    outputGain.setRampDurationSeconds (seconds);
    // Resetting also jumps the gain to its target, so a change of ramp time cuts short a glide in
    // progress.
    outputGain.reset();
}

void PlateReverbCore::reset() noexcept
{
    clearRings();
    outputGain.reset();
    tailSilence.reset();
}

// Leaves the output gain and the silence counter alone, so that endTail can clear the sound in
// mid-stream without disturbing a gain glide.
void PlateReverbCore::clearRings() noexcept
{
    highPassState = lowPassState = 0.0f;
    diffuser.reset();
    tank.reset();
}

double PlateReverbCore::longestPathSamples() const noexcept
{
    // The pre-delay may be on its way to a new value, so the longer of the current and target
    // delays counts. Too short an estimate would cut off sound that is still travelling.
    double samples = std::max (diffuser.getPreDelaySamples(), diffuser.getPreDelayTargetSamples()) + 1.0;
    for (int k = 0; k < DattoroDiffuser::numAllpasses; ++k)
        samples += diffuser.getAllpass (k).getDelaySamples();

    for (int side = 0; side < 2; ++side)
    {
        const auto& lineB = tank.getDelayB (side);
        // Swept parts count at their longest: the input all-pass by its ring length, and line B
        // stretched by the sweep fraction.
        samples += tank.getInputAllpass (side).getRingLength() + tank.getDecayAllpass (side).getDelaySamples()
                   + tank.getDelayA (side).getLength()
                   + lineB.getLength() * (1.0 + static_cast<double> (DattoroTank::tapSweepFraction));
    }
    return samples;
}

bool PlateReverbCore::endTail (const juce::dsp::AudioBlock<float>& block, bool inputQuiet) noexcept
{
    const auto stereo = block.getSubsetChannelBlock (0, std::min (block.getNumChannels(), static_cast<size_t> (2)));
    // Both ends must be quiet: a silent output alone may only mean that a new sound is still
    // inside the pre-delay.
    const auto quiet = inputQuiet && TailSilence::isBelow (stereo);
    if (! tailSilence.update (quiet, static_cast<int> (block.getNumSamples()), longestPathSamples()))
        return false;

    clearRings();
    // What remains in this block is already under the floor; zeroing it makes the output exact
    // silence from here on.
    stereo.clear();
    return true;
}

void PlateReverbCore::setHighPassCutoff (float hz) noexcept
{
    highPassCutoff = hz;
    highPassG = static_cast<float> (OnePoleTpt::coefficient (hz, sampleRate));
}

void PlateReverbCore::setLowPassCutoff (float hz) noexcept
{
    lowPassCutoff = hz;
    lowPassG = static_cast<float> (OnePoleTpt::coefficient (hz, sampleRate));
}

void PlateReverbCore::filterMono (const float* left, const float* right, float* mono, int n) noexcept
{
    const auto hpG = highPassG, lpG = lowPassG;
    auto hp = highPassState, lp = lowPassState;
    // Two equal channels at 0.5 sum to 1.0 and leave as 0.707, while a single channel passes at
    // its own level.
    const auto scale = right != nullptr ? 0.707f : 1.0f;

    for (int i = 0; i < n; ++i)
    {
        const auto x = (right != nullptr ? left[i] + right[i] : left[i]) * scale;
        // The high-pass is the input minus its own low-pass, and what is left then runs through
        // the second low-pass.
        const auto high = x - OnePoleTpt::lowPass (x, hpG, hp);
        mono[i] = OnePoleTpt::lowPass (high, lpG, lp);
    }

    // Tiny states are flushed to zero so that they do not decay into slow denormal numbers. A NaN
    // state fails the comparison as well and is cleared, so it does not carry into the next call.
    highPassState = std::abs (hp) > 1.0e-15f ? hp : 0.0f;
    lowPassState = std::abs (lp) > 1.0e-15f ? lp : 0.0f;
}

void PlateReverbCore::diffuse (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = block.getNumChannels();
    const auto total = static_cast<int> (block.getNumSamples());
    if (channels == 0)
        return;

    // Has to be measured before filterMono overwrites channel 0. processTail uses it later, when
    // the original input is gone.
    diffusedInputQuiet = TailSilence::isBelow (block);

    auto* left = block.getChannelPointer (0);
    auto* right = channels >= 2 ? block.getChannelPointer (1) : nullptr;
    // Output and left input are the same array; this works because filterMono reads both channels
    // at i before it writes sample i.
    filterMono (left, right, left, total);
    diffuser.processMono (left, total);

    for (size_t c = 1; c < channels; ++c)
        juce::FloatVectorOperations::copy (block.getChannelPointer (c), left, total);
}

bool PlateReverbCore::processTail (const juce::dsp::AudioBlock<float>& block, bool bypassed) noexcept
{
    const auto channels = block.getNumChannels();
    const auto total = static_cast<int> (block.getNumSamples());
    if (channels == 0)
        return false;

    // What the owner's stage handed on, and what the core took in before it.
    const auto inputQuiet = diffusedInputQuiet && TailSilence::isBelow (block);

    auto* left = block.getChannelPointer (0);
    auto* right = channels >= 2 ? block.getChannelPointer (1) : work.getWritePointer (1);
    const auto chunk = work.getNumSamples();

    // Without a second channel the right output lands in the spare buffer,
    // a piece at a time.
    for (int start = 0; start < total; start += chunk)
    {
        const auto n = std::min (chunk, total - start);
        // A real right channel advances with the block, but the spare buffer is only one chunk
        // long and is written from its start on each pass. With a chunk of 512, 1200 samples take
        // passes of 512, 512 and 176.
        auto* r = channels >= 2 ? right + start : right;
        tank.process (left + start, channels >= 2 ? r : left + start, left + start, r, n);
    }

    // Runs before the output gain, so silence is judged on the tank's own level and a low gain
    // setting cannot end a tail early.
    const auto ended = endTail (block, inputQuiet);

    // Bypass skips only the gain; filters, diffuser and tank have run by now, so the tail keeps
    // moving.
    if (! bypassed)
    {
        auto stereo = block.getSubsetChannelBlock (0, std::min (channels, static_cast<size_t> (2)));
        outputGain.process (juce::dsp::ProcessContextReplacing<float> (stereo));
    }
    return ended;
}

void PlateReverbCore::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto block = context.getOutputBlock();
    const auto channels = block.getNumChannels();
    const auto total = static_cast<int> (block.getNumSamples());
    if (channels == 0 || total == 0)
        return;

    auto* left = block.getChannelPointer (0);
    auto* right = channels >= 2 ? block.getChannelPointer (1) : nullptr;
    auto* mono = work.getWritePointer (0);
    auto* spare = work.getWritePointer (1);
    const auto chunk = work.getNumSamples();
    // Taken from the whole block up front, since the loop below replaces the input with the tank's
    // output.
    const auto inputQuiet = TailSilence::isBelow (block);

    // The diffused mono signal feeds both sides of the tank.
    for (int start = 0; start < total; start += chunk)
    {
        const auto n = std::min (chunk, total - start);
        // The mono sum goes to its own buffer, so this chunk's input has been fully read before
        // the tank writes over it.
        filterMono (left + start, right != nullptr ? right + start : nullptr, mono, n);
        diffuser.processMono (mono, n);
        tank.process (mono, mono, left + start, right != nullptr ? right + start : spare, n);
    }

    endTail (block, inputQuiet);

    if (! context.isBypassed)
    {
        auto stereo = block.getSubsetChannelBlock (0, std::min (channels, static_cast<size_t> (2)));
        outputGain.process (juce::dsp::ProcessContextReplacing<float> (stereo));
    }
}
