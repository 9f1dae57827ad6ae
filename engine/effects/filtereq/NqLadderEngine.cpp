#include "engine/effects/filtereq/NqLadderEngine.h"

#include "engine/effects/filtereq/BiquadResponse.h"
#include "engine/effects/common/BypassCopy.h"
#include "engine/effects/common/EngineMath.h"
#include "model/FxDataHandler.h"

#include <cmath>

namespace
{
    constexpr int sCurve = 0;
    constexpr int cubicCurve = 1;
    constexpr int resonanceCurve = 4; // 3x^3.2 - 2x^4.8
    constexpr float knobLow = 0.00001f, knobHigh = 0.999999f;
    constexpr size_t chunkSize = 64; // upsampled samples per cutoff and resonance step
    constexpr double resonanceRampSeconds = 0.0005;
    constexpr double driveRampSeconds = 0.0002;
    constexpr double displayRate = 44100.0;

    // The longest period the filter can ring at (its corner's bottom, about
    // 40 Hz on the 2x signal), twice: a block that happens to sit between
    // the peaks of the slowest audible ring is never taken for its end.
    constexpr double ringReachSeconds = 0.05;

    // A geometric glide never lands on its target in float; this close it is there.
    constexpr float cutoffArrival = 1.0e-6f;

    int coreModeFor (int response) noexcept
    {
        switch (response)
        {
        case 0:
            return LadderFilterCore::lowPass24;
        case 1:
            return LadderFilterCore::bandPass24;
        case 2:
            return LadderFilterCore::highPass24;
        default:
            return -1;
        }
    }
} // namespace

NqLadderEngine::NqLadderEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    cutoffTable.initialise ([] (float x) { return BiquadResponse::displayCutoffHz (x); }, 0.0f, 1.0f, 512);
    core.setMode (LadderFilterCore::lowPass24);
}

NqLadderEngine::~NqLadderEngine() = default;

float NqLadderEngine::smoothingCoefficient (float smooth, float rate) noexcept
{
    const auto s = juce::jlimit (0.0000001f, 0.9999999f, std::isfinite (smooth) ? smooth : 0.3f);
    // (s^12 - 1) / (s - 1), 1 .. 12, summed term by term: the quotient
    // loses most of its digits in float as s nears 1.
    double sum = 0.0, power = 1.0;
    for (int k = 0; k < 12; ++k, power *= s)
        sum += power;
    const auto chunks = static_cast<float> ((sum * 0.000078 + 0.000002) * rate);
    // Below one chunk per half distance the step would overshoot; at the
    // host rates in use it never gets there.
    return std::min (0.693147f / std::max (chunks, 0.1f), 1.0f);
}

void NqLadderEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();

    const auto rateFactor = spec.sampleRate < 192000.0 ? 2.0 : 1.0;
    processingRate = static_cast<float> (rateFactor * spec.sampleRate);

    oversampler.prepare (std::max<size_t> (spec.numChannels, 1), std::max<size_t> (spec.maximumBlockSize, 1));
    gateCopy.delay.setDelay (oversampler.getLatencyInSamples());
    reachSamples = ringReachSeconds * spec.sampleRate + std::ceil (oversampler.getLatencyInSamples());

    // The core takes the host rate while it runs at twice that (see the class note).
    core.prepare (spec);

    resonanceRamp.setLength (rampStepCount (resonanceRampSeconds, spec.sampleRate));
    driveRamp.setLength (rampStepCount (driveRampSeconds, spec.sampleRate));
    reset();
    prepared = true;
}

int NqLadderEngine::getLatencyInSamples() const noexcept
{
    return oversampler.isPrepared() ? static_cast<int> (oversampler.getLatencyInSamples()) : 0;
}

void NqLadderEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    core.reset();
    resonanceRamp.snap();
    driveRamp.target = 1.0f;
    driveRamp.snap();
    core.setDrive (1.0f);

    // After a reset the cutoff glides up from the bottom of its range.
    smoothedCutoff = 0.0f;
    oversampler.reset();
    gateCopy.clear();
    tailSilence.reset();
    firstBlock = true;
}

void NqLadderEngine::endTail (const juce::dsp::AudioBlock<float>& wet, bool inputQuiet) noexcept
{
    const auto quiet = inputQuiet && TailSilence::isBelow (wet, TailSilence::ringFloor);
    tailSilence.update (quiet, static_cast<int> (wet.getNumSamples()), reachSamples);

    // Ended, and still nothing above the floor going in: what the filter
    // would make of that is dropped too, so no residue builds up again.
    if (tailSilence.hasEnded())
    {
        core.reset();
        oversampler.reset();
        wet.clear();
    }
}

void NqLadderEngine::readKnobs (int numSamples, DisplayValues& current) noexcept
{
    const auto& record = dataHandler->ladderParams;

    current.cutoff = readModulatedKnob (record.cutoff, numSamples, knobLow, knobHigh, cubicCurve);
    cutoffTarget = current.cutoff;

    current.resonance = readModulatedKnob (record.resonance, numSamples, knobLow, knobHigh, sCurve);
    resonanceRamp.setTarget (
        juce::jlimit (0.0000001f, 0.9999999f, (*fxCurveTables)[resonanceCurve](current.resonance)));

    const auto drivePosition = readModulatedKnob (record.drive, numSamples, knobLow, knobHigh, sCurve);
    driveRamp.setTarget (drivePosition * 4.0f + 1.0f);
    core.setDrive (driveRamp.step());

    current.response = record.mode.get();
    const auto mode = coreModeFor (current.response);
    if (mode >= 0)
        core.setMode (mode); // a new mode clears the core's states

    cutoffCoefficient = smoothingCoefficient (record.smooth.get(), processingRate);
    current.spare = static_cast<float> (record.secondMode.get());
}

void NqLadderEngine::applyCutoffStep() noexcept
{
    smoothedCutoff += (cutoffTarget - smoothedCutoff) * cutoffCoefficient;
    if (std::abs (cutoffTarget - smoothedCutoff) < cutoffArrival)
        smoothedCutoff = cutoffTarget;

    core.setCutoff (cutoffTable (juce::jlimit (knobLow, 1.0f, smoothedCutoff)));
    core.setSpread (0.0f);
    core.updateCutoff();
    core.setResonance (resonanceRamp.step());
}

void NqLadderEngine::filterUpsampled (juce::dsp::AudioBlock<float> up) noexcept
{
    // A unit just built or reset applies its cutoff in its first block, even
    // when the glide has nothing left to do.
    const bool gliding = smoothedCutoff != cutoffTarget || resonanceRamp.isMoving() || firstBlock;
    if (! gliding)
    {
        core.setResonance (resonanceRamp.current);
        core.process (juce::dsp::ProcessContextReplacing<float> (up));
        return;
    }

    const auto n = up.getNumSamples();
    for (size_t start = 0; start < n; start += chunkSize)
    {
        applyCutoffStep();
        auto chunk = up.getSubBlock (start, std::min (chunkSize, n - start));
        core.process (juce::dsp::ProcessContextReplacing<float> (chunk));
    }
}

void NqLadderEngine::processChunk (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = static_cast<int> (block.getNumSamples());
    auto& record = dataHandler->ladderParams;
    gateCopy.follow (beginPowerGate (block, record.track.get(), record.power.get()), gateDryBlock, block);

    DisplayValues current;
    readKnobs (numSamples, current);

    const auto channels = std::min (
        { block.getNumChannels(), oversampler.getNumChannels(), static_cast<size_t> (LadderFilterCore::maxChannels) });
    const auto audio = block.getSubsetChannelBlock (0, channels);
    const auto inputQuiet = TailSilence::isBelow (audio);
    const auto up = oversampler.processSamplesUp (audio);
    filterUpsampled (up);
    oversampler.processSamplesDown (audio);
    endTail (audio, inputQuiet);

    endTriggerGate (block);

    if (current != sentDisplay || firstBlock)
    {
        sentDisplay = current;
        record.display.writeSlot() = current;
        record.display.publish();
    }
    firstBlock = false;
}

void NqLadderEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto n = block.getNumSamples();
    if (n == 0 || ! oversampler.isPrepared() || passBypassedContext (context))
        return;

    // Blocks longer than prepared run in parts the oversampler and gate can hold.
    const auto part = std::max<size_t> (spec.maximumBlockSize, 1);
    for (size_t start = 0; start < n; start += part)
        processChunk (block.getSubBlock (start, std::min (part, n - start)));
}

std::array<float, 6> NqLadderEngine::computeDisplayCoefficients (const DisplayValues& values) noexcept
{
    const auto hz = BiquadResponse::displayCutoffHz (values.cutoff);
    const auto q =
        0.707f + 7.293f * SharedFxCurveTables::generator (resonanceCurve, juce::jlimit (0.0f, 1.0f, values.resonance));

    std::array<float, 6> raw{};
    switch (values.response)
    {
    case 0:
        BiquadResponse::design (0, displayRate, hz, q, 1.0f, raw);
        break;
    case 2:
        BiquadResponse::design (2, displayRate, hz, q, 1.0f, raw);
        break;
    case 1:
    {
        // The band-pass whose peak gain is Q, which shows the resonance.
        const auto w = juce::MathConstants<double>::twoPi * std::min ((double) hz, 0.49 * displayRate) / displayRate;
        const auto alpha = std::sin (w) / (2.0 * q);
        raw = { (float) (std::sin (w) / 2.0),  0.0f,
                (float) (-std::sin (w) / 2.0), (float) (1.0 + alpha),
                (float) (-2.0 * std::cos (w)), (float) (1.0 - alpha) };
        break;
    }
    default:
        break;
    }
    return raw;
}

bool NqLadderEngine::takeDisplayCoefficients (LadderParams& record, std::array<float, 6>& raw) noexcept
{
    if (! record.display.takeLatest())
        return false;

    raw = computeDisplayCoefficients (record.display.read());
    return true;
}
