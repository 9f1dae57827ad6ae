#include "engine/filters/Filter_SvfEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "engine/dsp/TailSilence.h"
#include "engine/effects/common/EngineMath.h"
#include "engine/filters/HalfLifeRate.h"
#include "model/FilterEngineData.h"

#include <algorithm>
#include <cmath>

// SSE2 is part of every x86-64 target (MSVC does not define __SSE2__ there).
#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define NQ_SVF_KNOB_COMPARE_SSE2 1
#endif

namespace
{
    // Ramps of the SVF step once per control sub-block; these are their
    // lengths in seconds of host time, counted in sub-blocks.
    constexpr double morphRampSeconds = 0.0005;
    constexpr double resoRampSeconds = 0.0001;
    constexpr double driveRampSeconds = 0.0005;
    constexpr double offsetRampSeconds = 0.0015625;

    float limitKnob (float value, float low, float high) noexcept
    {
        return value >= low ? std::min (value, high) : low; // not-a-number reads as low
    }
} // namespace

Filter_SvfEngine::Filter_SvfEngine (FilterEngineData& filterDataToUse, ModDataHandler& modDataToUse,
                                    FxDataHandler& fxDataToUse, GateCtrlSeqData& gateDataToUse)
    : Filter_EngineBase (filterDataToUse, modDataToUse, fxDataToUse, gateDataToUse)
{
}

Filter_SvfEngine::~Filter_SvfEngine() = default;

float Filter_SvfEngine::resonanceCurve (float x) noexcept
{
    const auto v = limitKnob (x, 0.0f, 1.0f);
    return juce::jlimit (0.0f, 0.99998f, 3.0f * std::pow (v, 1.27f) - 2.0f * std::pow (v, 1.98f));
}

float Filter_SvfEngine::cutoffCurve (float x, double hostRate) noexcept
{
    const auto fmax = std::min (22000.0, std::max (8000.0, 0.5 * hostRate));
    const auto logLow = std::log (20.0);
    return static_cast<float> (std::exp (logLow + static_cast<double> (x) * (std::log (fmax) - logLow)));
}

void Filter_SvfEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    kernel.prepare (spec);

    resoTable.initialise ([] (float x) { return resonanceCurve (x); }, 0.0f, 1.0f, 128);
    const auto hostRate = spec.sampleRate;
    cutoffTable.initialise ([hostRate] (float x) { return cutoffCurve (x, hostRate); }, 0.0f, 1.0f, 256);

    processingRate = static_cast<float> (spec.sampleRate < 192000.0 ? 2.0 * spec.sampleRate : spec.sampleRate);
    smoothingKnob = -1.0f; // the coefficient is computed afresh at the new rate
    inputsHeld = false;

    oversampler.prepare (static_cast<size_t> (std::max<juce::uint32> (spec.numChannels, 1)),
                         static_cast<size_t> (std::max<juce::uint32> (spec.maximumBlockSize, 1)));

    restart();
}

void Filter_SvfEngine::reset() noexcept
{
    const auto rate = spec.sampleRate;
    morphRamp.reset (rampStepCount (morphRampSeconds, rate));
    resoRamp.reset (rampStepCount (resoRampSeconds, rate));
    driveRamp.reset (rampStepCount (driveRampSeconds, rate));
    offsetRamp.reset (rampStepCount (offsetRampSeconds, rate));

    for (auto* ramp : { &morphRamp, &resoRamp, &driveRamp, &offsetRamp })
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());

    glideApplied = false;
    glideResting = false;
}

void Filter_SvfEngine::restart() noexcept
{
    reset();

    // The section keeps its models prepared and restarts the one it switches
    // to, so this drops the tail of the last time this model ran.
    kernel.reset();
    oversampler.reset();
    statesEmpty = true;
    smoothedCutoff = 0.0f;
    firstBlock = true;
}

int Filter_SvfEngine::getLatencyInSamples() const noexcept
{
    return oversampler.isPrepared() ? static_cast<int> (oversampler.getLatencyInSamples()) : 0;
}

float Filter_SvfEngine::readKnob (const FxModSlot& slot, int numSamples) const noexcept
{
    return slot.value.get() + evaluateModulationSlot (*fxCurveTables, modulationBlock, slot, numSamples,
                                                      ModulationReadIndex::effect, 2, 0);
}

inline Filter_SvfEngine::KnobInputs Filter_SvfEngine::readStoredInputs() const noexcept
{
    const auto& svf = filterData->svf;
    return { { svf.cutoff.value.get(), svf.reso.value.get(), svf.morph.value.get(), svf.drive.value.get(),
               svf.offset.value.get(), svf.smooth.value.get(), 0.0f, 0.0f },
             svf.offsetRange.get(),
             svf.drivePosition.get() };
}

// Read every block of a rest: each flag and each compare is taken whole, with
// no branch between them.
inline bool Filter_SvfEngine::anyKnobModulated() const noexcept
{
    const auto& svf = filterData->svf;
    return svf.cutoff.enabled.get() | svf.reso.enabled.get() | svf.morph.enabled.get() | svf.drive.enabled.get() |
           svf.offset.enabled.get() | svf.smooth.enabled.get();
}

// Float equality, as the knobs are compared everywhere: a NaN never matches,
// and -0 matches +0.
inline bool Filter_SvfEngine::knobsMatchHeld() const noexcept
{
    const auto& svf = filterData->svf;
    const auto& held = heldInputs;
    const bool switchesMatch =
        ((svf.offsetRange.get() ^ held.offsetRange) | (svf.drivePosition.get() ^ held.drivePosition)) == 0;

#if NQ_SVF_KNOB_COMPARE_SSE2
    const auto head =
        _mm_setr_ps (svf.cutoff.value.get(), svf.reso.value.get(), svf.morph.value.get(), svf.drive.value.get());
    const auto tail = _mm_setr_ps (svf.offset.value.get(), svf.smooth.value.get(), 0.0f, 0.0f);
    const auto same = _mm_movemask_ps (_mm_cmpeq_ps (head, _mm_load_ps (held.knobs))) |
                      (_mm_movemask_ps (_mm_cmpeq_ps (tail, _mm_load_ps (held.knobs + 4))) << 4);
    return switchesMatch & (same == 0xff);
#else
    const auto now = readStoredInputs();
    bool knobsMatch = true;
    for (int i = 0; i < 6; ++i)
        knobsMatch &= now.knobs[i] == held.knobs[i];
    return switchesMatch & knobsMatch;
#endif
}

inline bool Filter_SvfEngine::holdsInputs() const noexcept
{
    return ! plainPath & inputsHeld & ! anyKnobModulated() & knobsMatchHeld();
}

bool Filter_SvfEngine::restsOnHeldInputs() const noexcept
{
    return glideResting && holdsInputs();
}

void Filter_SvfEngine::updateControls (int numSamples) noexcept
{
    const auto& svf = filterData->svf;

    // Without modulation the targets follow from the stored values alone:
    // the same values again would set what is set. Only the display's morph
    // follows its glide.
    if (holdsInputs())
    {
        displayMorph = morphRamp.getCurrentValue();
        return;
    }

    // Whatever it sets may move the glide again.
    glideResting = false;
    heldInputs = readStoredInputs();
    inputsHeld = ! anyKnobModulated();

    cutoffTarget = limitKnob (readKnob (svf.cutoff, numSamples), 0.0f, 1.0f);

    const auto reso = limitKnob (readKnob (svf.reso, numSamples), 0.0f, 1.0f);
    resoRamp.setTargetValue (resoTable (reso));
    displayReso = reso;

    morphRamp.setTargetValue (limitKnob (readKnob (svf.morph, numSamples), 0.0f, 1.0f));
    driveRamp.setTargetValue (limitKnob (readKnob (svf.drive, numSamples), 0.0f, 1.0f));
    offsetRamp.setTargetValue (limitKnob (readKnob (svf.offset, numSamples), 0.0f, 1.0f));

    // The coefficient only changes with the knob (or the rate, in prepare).
    const auto smooth = limitKnob (readKnob (svf.smooth, numSamples), 0.0000001f, 0.999999f);
    if (smooth != smoothingKnob)
    {
        smoothingKnob = smooth;
        smoothingCoefficient = halfLifeRateFromKnob (smooth, processingRate);
    }

    displayMorph = morphRamp.getCurrentValue();

    // A stored state can hold any number here; the nearest offered choice is
    // what the panel shows, so that is what plays.
    offsetRangeOctaves = juce::jlimit (0, 2, svf.offsetRange.get()) + 1;
    driveAfterFilter = svf.drivePosition.get() >= 1;
}

void Filter_SvfEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto numSamples = block.getNumSamples();

    if (numSamples < 1 || ! oversampler.isPrepared())
        return;

    if (context.isBypassed)
    {
        if (context.getInputBlock().getChannelPointer (0) != block.getChannelPointer (0))
            block.copyFrom (context.getInputBlock());
        return;
    }

    updateControls (static_cast<int> (numSamples));

    // The oversampler holds the prepared channels and block length; more than
    // that is worked in prepared-size pieces, further channels are left as is.
    const auto channels = std::min (block.getNumChannels(), oversampler.getNumChannels());
    const auto chunk = static_cast<size_t> (std::max<juce::uint32> (spec.maximumBlockSize, 1));
    const auto audio = block.getSubsetChannelBlock (0, channels);

    const auto inputSilent = TailSilence::isBelow (audio, 0.0f);

    // Empty states fed silence stay empty and give silence (the drive, the
    // filter and both halves of the oversampler map 0 to 0), so only the
    // glides move on, as they would under sound: a section switched off
    // costs next to nothing.
    if (inputSilent && statesEmpty)
    {
        glideThroughSilence (numSamples);
        return;
    }

    statesEmpty = false;

    // The fused loop steps the controls every half control sub-block of host
    // samples, so it needs an even sub-block length.
    const bool fuse = ! plainPath && channels == 2 && controlBlockSize >= 2 && controlBlockSize % 2 == 0;

    for (size_t start = 0; start < numSamples; start += chunk)
    {
        const auto piece = audio.getSubBlock (start, std::min (chunk, numSamples - start));
        if (fuse)
            processFused (piece);
        else
            processOversampled (piece);
    }

    // Near self-oscillation, rounding can keep a ring of about -120 dBFS
    // going in the states for good; once the input is silent and the tail
    // has fallen below tailFloor, the states are cleared so silence ends in
    // exact zeros.
    if (inputSilent && TailSilence::isBelow (audio, tailFloor))
    {
        audio.clear();
        kernel.reset();
        oversampler.reset();
        statesEmpty = true;
    }

    publishDisplayValues();
}

bool Filter_SvfEngine::isAtRest() const noexcept
{
    return statesEmpty && oversampler.isPrepared();
}

void Filter_SvfEngine::processSilence (int numSamples) noexcept
{
    // What process does with a silent block while the states are empty.
    if (numSamples < 1 || ! oversampler.isPrepared())
        return;

    // Knobs read as before and a glide that rested through the last silent
    // block: another would step nothing and publish nothing.
    updateControls (numSamples);
    if (glideResting)
    {
        ++restingSilentBlocks;
        return;
    }

    glideThroughSilence (static_cast<size_t> (numSamples));
}

void Filter_SvfEngine::glideThroughSilence (size_t numSamples) noexcept
{
    // In the prepared-size pieces process works in.
    const auto chunk = static_cast<size_t> (std::max<juce::uint32> (spec.maximumBlockSize, 1));

    for (size_t start = 0; start < numSamples; start += chunk)
        glideOversampled (std::min (chunk, numSamples - start));

    publishDisplayValues();
    glideResting = glideAtRest();
}

void Filter_SvfEngine::processOversampled (juce::dsp::AudioBlock<float> block) noexcept
{
    const auto upsampled = oversampler.processSamplesUp (block);
    const auto length = upsampled.getNumSamples();
    const auto step = static_cast<size_t> (std::max (controlBlockSize, 1));

    for (size_t start = 0; start < length; start += step)
        filterSubBlock (upsampled.getSubBlock (start, std::min (step, length - start)));

    oversampler.processSamplesDown (block);
}

void Filter_SvfEngine::processFused (juce::dsp::AudioBlock<float> block) noexcept
{
    // The sub-blocks of processOversampled, each half as many host samples.
    const auto numSamples = block.getNumSamples();
    const auto step = static_cast<size_t> (controlBlockSize / 2);
    float* const data[] = { block.getChannelPointer (0), block.getChannelPointer (1) };
    HalfBandOversampler2x::StereoSteps cascades (oversampler);

    // With the glide at rest every control step of the block would leave
    // things as they are, so the block runs as one stretch (the look-ahead
    // never stops) with only the kernel's flush of small states at each
    // sub-block end, where the plain path flushes them.
    if (glideAtRest())
    {
        if (driveAfterFilter)
            fusedSubBlock<true> (data, 0, numSamples, step, cascades);
        else
            fusedSubBlock<false> (data, 0, numSamples, step, cascades);
    }
    else
    {
        for (size_t start = 0; start < numSamples; start += step)
        {
            glideSubBlock();

            const auto end = std::min (numSamples, start + step);
            if (driveAfterFilter)
                fusedSubBlock<true> (data, start, end, step, cascades);
            else
                fusedSubBlock<false> (data, start, end, step, cascades);
        }
    }

    cascades.finish();
}

template <bool driveAfter>
void Filter_SvfEngine::fusedSubBlock (float* const* data, size_t start, size_t end, size_t subBlockLength,
                                      HalfBandOversampler2x::StereoSteps& cascades) noexcept
{
    // The drive is never prepared, so it never ramps inside a sub-block: its
    // block pass would apply these two gains throughout.
    jassert (! drive.isRamping());
    const StereoPair pre (drive.getPreGain()), post (drive.getPostGain());
    TptSvfKernel::StereoSteps filter (kernel);

    // A drive in front of the filter reads only the upsampled input, so it
    // runs a sample ahead with the upsampling, off the filter's chain.
    const auto shape = [&] (StereoPair x) noexcept { return NqOverDrive::shapeOf (pre * x) * post; };
    const auto pass = [] (StereoPair x) noexcept { return x; };

    // The plain path flushes the kernel's small states after every sub-block
    // of oversampled samples; a stretch longer than one does it here.
    const auto ticksPerSubBlock = 2 * subBlockLength;
    auto ticksLeft = ticksPerSubBlock;
    const auto tick = [&] (StereoPair x) noexcept
    {
        if (ticksLeft == 0)
        {
            filter.flushSmallStates();
            ticksLeft = ticksPerSubBlock;
        }
        --ticksLeft;
        return filter.tick (x);
    };

    if constexpr (driveAfter)
        cascades.run (data, start, end, pass, [&] (StereoPair x) noexcept { return shape (tick (x)); });
    else
        cascades.run (data, start, end, shape, tick);

    filter.finish();
}

void Filter_SvfEngine::glideOversampled (size_t numSamples) noexcept
{
    if (glideAtRest())
        return;

    // The same sub-blocks as processOversampled over the upsampled length.
    const auto length = 2 * numSamples;
    const auto step = static_cast<size_t> (std::max (controlBlockSize, 1));

    for (size_t start = 0; start < length; start += step)
        glideSubBlock();
}

bool Filter_SvfEngine::glideAtRest() const noexcept
{
    // The cutoff glide has come to rest (its step, which rounding stops
    // short of the target, leaves it where it is), no ramp moves, and the
    // last step applied these very values: another step would set the
    // kernel and the drive to what they hold.
    if (plainPath || ! glideApplied ||
        smoothedCutoff + (cutoffTarget - smoothedCutoff) * smoothingCoefficient != smoothedCutoff)
        return false;

    for (const auto* ramp : { &offsetRamp, &resoRamp, &morphRamp, &driveRamp })
        if (ramp->isSmoothing())
            return false;

    return appliedGlide.cutoff == smoothedCutoff && appliedGlide.offsetRange == offsetRangeOctaves &&
           appliedGlide.offset == offsetRamp.getCurrentValue() && appliedGlide.reso == resoRamp.getCurrentValue() &&
           appliedGlide.morph == morphRamp.getCurrentValue() && appliedGlide.drive == driveRamp.getCurrentValue();
}

void Filter_SvfEngine::glideSubBlock() noexcept
{
    if (glideAtRest())
        return;

    glideResting = false;
    smoothedCutoff += (cutoffTarget - smoothedCutoff) * smoothingCoefficient;
    const auto u = juce::jlimit (0.00001f, 1.0f, smoothedCutoff);
    displayCutoff = u;

    const auto offset = offsetRamp.getNextValue();
    kernel.setOffset (static_cast<float> (offsetRangeOctaves) * (2.0f * offset - 1.0f));

    const auto reso = resoRamp.getNextValue();
    const auto amount = static_cast<double> (reso);
    kernel.setQ (static_cast<float> (1.0 / std::sqrt (2.0 * std::max (1.0 - amount, 1.0e-6))));

    kernel.setCutoff (cutoffTable (u));
    kernel.updateOffsetCutoff();
    kernel.updateCoefficients();

    const auto morph = morphRamp.getNextValue();
    kernel.setMorph (morph);

    // The drive is never prepared, so its own ramp has no length and each new
    // value applies in this sub-block; driveRamp does the gliding.
    const auto driveValue = driveRamp.getNextValue();
    drive.setDrive (driveValue);

    appliedGlide = { smoothedCutoff, offset, reso, morph, driveValue, offsetRangeOctaves };
    glideApplied = true;
}

void Filter_SvfEngine::filterSubBlock (juce::dsp::AudioBlock<float> subBlock) noexcept
{
    glideSubBlock();

    const juce::dsp::ProcessContextReplacing<float> context (subBlock);
    if (driveAfterFilter)
    {
        kernel.process (context);
        drive.process (context);
    }
    else
    {
        drive.process (context);
        kernel.process (context);
    }
}

void Filter_SvfEngine::publishDisplayValues() noexcept
{
    const bool changed =
        displayCutoff != publishedCutoff || displayReso != publishedReso || displayMorph != publishedMorph;
    if (! changed && ! firstBlock)
        return;

    publishedCutoff = displayCutoff;
    publishedReso = displayReso;
    publishedMorph = displayMorph;
    firstBlock = false;

    auto& slot = filterData->svfDisplayInputs.writeSlot();
    slot.cutoff = publishedCutoff;
    slot.reso = publishedReso;
    slot.morph = publishedMorph;
    filterData->svfDisplayInputs.publish();
}
