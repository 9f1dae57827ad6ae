#include "engine/MainEngine.h"

#include "engine/NonFiniteGuard.h"

#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"
#include "shared/ScopeFifo.h"

#include <algorithm>
#include <cmath>

namespace
{
    // A master gain knob 0..1 spans -12 .. +12 dB with 0 dB in the middle.
    float knobToDecibels (float value) noexcept
    {
        return 24.0f * value - 12.0f;
    }

    // Tempo-derived lengths never use less than 10 BPM, so they stay finite.
    float tempoFloor (float bpm) noexcept
    {
        return bpm > 10.0f ? bpm : 10.0f;
    }

    // A playing host that gives no ppq position usually still gives the time;
    // without either the position counts as the song start.
    double readPpq (const juce::AudioPlayHead::PositionInfo& info, float tempo) noexcept
    {
        if (const auto ppq = info.getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
            return *ppq;

        if (const auto seconds = info.getTimeInSeconds(); seconds.hasValue() && std::isfinite (*seconds))
            return *seconds * (double) tempo / 60.0;

        return 0.0;
    }
} // namespace

MainEngine::MainEngine (FilterEngineData& filterDataToUse, ModDataHandler& modDataToUse, FxDataHandler& fxDataToUse,
                        GateCtrlSeqData& seqDataToUse, ScopeFifo& scopeFifo)
    : modEngineHandler (modDataToUse, seqDataToUse)
    , fxEngineHandler (filterDataToUse, modDataToUse, fxDataToUse, seqDataToUse, &scopeFifo)
    , ctrlSeqEngine (seqDataToUse, modDataToUse)
    , filterData (filterDataToUse)
    , modData (modDataToUse)
    , fxData (fxDataToUse)
    , seqData (seqDataToUse)
{
    inputGain.setGainLinear (1.0f);
    outputGain.setGainLinear (1.0f);
    fadeGain.setGainLinear (0.0f);

    masterMixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
    masterMixer.setWetMixProportion (1.0f);

    // The rack's dry samples are the master's, pushed just before the rack
    // runs (the modulation rack leaves the audio as it is), so the two
    // mixers share one history.
    static_assert (NqVantor_FxEngineHandler::maxRackLatency <= maximumDryLatency);
    fxEngineHandler.readDryHistoryOf (&masterMixer);
}

MainEngine::~MainEngine() = default;

void MainEngine::setModulationBlock (const juce::dsp::AudioBlock<float>& block)
{
    modEngineHandler.setModulationBlock (block);
    fxEngineHandler.setModulationBlock (block);
}

void MainEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;

    modEngineHandler.prepare (spec);
    fxEngineHandler.prepare (spec);
    ctrlSeqEngine.prepare (spec);

    for (auto* gain : { &fadeGain, &inputGain, &outputGain })
    {
        gain->prepare (spec);
        gain->setRampDurationSeconds (gainRampSeconds);
    }

    masterMixer.prepare (spec);
    appliedMasterInputs = {};
    reset();
}

void MainEngine::setRestShortcuts (bool enabled) noexcept
{
    restShortcuts = enabled;
    endRest();
    masterMixer.setRestShortcuts (enabled);
    fxEngineHandler.setRestShortcuts (enabled);

    // The full path keeps a dry history per mixer, as before the two shared one.
    fxEngineHandler.readDryHistoryOf (enabled ? &masterMixer : nullptr);
}

void MainEngine::reset() noexcept
{
    modEngineHandler.reset();
    fxEngineHandler.reset();
    resetControlSequencer();

    inputGain.reset();
    outputGain.reset();
    masterMixer.reset();

    loopRestartPending = false;
    transportStopped = false;
    playedSinceReset = false;

    // The master's dry line and the rack's input line are cleared alike.
    restArmed = false;
    deferredDry = 0;
}

void MainEngine::process (const juce::dsp::ProcessContextReplacing<float>& context,
                          const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept
{
    // A reference, not a copy: the caller has just written the block's fields
    // one by one, and copying them in wider loads right away stalls on the
    // store buffer.
    const auto& block = context.getOutputBlock();
    const auto numSamples = static_cast<int> (block.getNumSamples());

    // The master mixer and the racks hold buffers of the prepared size.
    jassert (block.getNumChannels() <= spec.numChannels && block.getNumSamples() <= spec.maximumBlockSize);

    syncTransport (position, numSamples);

    if (restArmed)
    {
        // A block of the transport's own (a reset, a tempo, a loop restart) is no rest.
        const auto transportQuiet = ! transportMoved;
        transportMoved = false;

        if (transportQuiet && restsWhole (context) && processResting (block))
            return;

        endRest();
    }

    updateMasterSection();

    if (clearStep >= 0)
    {
        continueSignalClear (block);
        return;
    }

    runControlSequencer (numSamples);
    playedSinceReset = true;

    applyGain (inputGain, context);

    // Fully wet with its gains at rest, the master mix would add the dry
    // signal times 0: the mixer keeps only the history its latency line may
    // read later, and the mix pass is skipped. The rack's mixer reads the
    // same samples from this line.
    const auto dryResting = restShortcuts && masterMixer.isRestingFullyWet();
    masterMixer.pushDrySamples (block);

    modEngineHandler.process (context);
    fxEngineHandler.process (context);

    // What the rack left goes out as it is when nothing below touches it.
    auto knownPeak = fxEngineHandler.outputPeak;

    if (applyGain (outputGain, context))
        knownPeak = -1.0f;

    if (! dryResting)
    {
        masterMixer.mixWetSamples (block);
        knownPeak = -1.0f;
    }

    if (fadeGain.isSmoothing() || fadeGain.getGainLinear() < 1.0f)
    {
        fadeGain.process (context);
        knownPeak = -1.0f;
    }

    // A block known to be finite and within the clip (which leaves such a
    // sample as it is) needs neither the check nor the clip. Only a block
    // whose peak is known may leave the instance at rest, so a playing rack
    // pays nothing for the rest.
    if (restShortcuts && knownPeak >= 0.0f)
    {
        if (knownPeak > outputClipLevel)
            silenceNonFiniteBlock (block);

        // What only the racks' own blocks change, which no rest block runs,
        // is taken here once (see restsSteady).
        restArmed = masterRests() && fxEngineHandler.restsSteady() && modEngineHandler.restsSteady();
        return;
    }

    silenceNonFiniteBlock (block);
}

bool MainEngine::masterRests() const noexcept
{
    const auto gainRests = [] (const juce::dsp::Gain<float>& gain)
    { return ! gain.isSmoothing() && gain.getGainLinear() == 1.0f; };

    return gainRests (inputGain) && gainRests (outputGain) && gainRests (fadeGain) && masterMixer.isRestingFullyWet() &&
           appliedMasterInputs.latency == fxEngineHandler.latencySamples && ! fxData.ctrlSeqOn.get() &&
           ctrlSeqEngine.isRestingOff();
}

bool MainEngine::restsWhole (const juce::dsp::ProcessContextReplacing<float>& context) const noexcept
{
    // The master inputs as they were applied (a NaN never compares equal);
    // a fade request, the sequencer switched on, a list or rack order
    // published or a knob of the resting engine moved ends the rest.
    return context.getOutputBlock().getNumSamples() > 0 && ! context.isBypassed &&
           ! fadeRequested.load (std::memory_order_relaxed) &&
           filterData.masterInput.get() == appliedMasterInputs.input &&
           filterData.masterOutput.get() == appliedMasterInputs.output &&
           filterData.masterMix.get() == appliedMasterInputs.mix && ! seqData.seqOn.get() &&
           modEngineHandler.restsStill() && fxEngineHandler.restsStill();
}

bool MainEngine::processResting (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // What the full path does in such a block: the master section keeps its
    // settings (clearing the latency flag), the sequencer and every gain are
    // skipped, the modulation rack hands over the block length, the master's
    // dry push stores the newest samples (here: counted, as the rack's input
    // line holds them), the rack's one engine delays the block, and the
    // check and clip run unless the rack knows the block finite within it.
    if (! fxEngineHandler.processResting (block))
        return false;

    const auto numSamples = static_cast<int> (block.getNumSamples());
    fxEngineHandler.latencyChanged = false;
    modEngineHandler.processResting (numSamples);
    deferredDry = std::min (deferredDry + numSamples, maximumDryLatency);
    ++restBlocks;

    if (const auto knownPeak = fxEngineHandler.outputPeak; knownPeak < 0.0f || knownPeak > outputClipLevel)
        silenceNonFiniteBlock (block);

    return true;
}

void MainEngine::endRest() noexcept
{
    if (deferredDry > 0)
        writeDeferredDry();
    restArmed = false;
}

void MainEngine::writeDeferredDry() noexcept
{
    // The rest blocks' input is the rack's (the input gain rested at 1, the
    // modulation rack passes the audio on), which the resting engine's line
    // holds as its newest samples; pushed in blocks the line takes whole,
    // with the mixer as it rested, they leave the history the pushes of the
    // full path would have.
    const auto count = static_cast<size_t> (deferredDry);
    deferredDry = 0;

    const auto* line = fxEngineHandler.getRestingInputLine();
    constexpr size_t maxChannels = 8;
    if (line == nullptr || line->getNumChannels() > maxChannels)
    {
        jassertfalse;
        return;
    }

    const float* newest[maxChannels] = {};
    for (size_t ch = 0; ch < line->getNumChannels(); ++ch)
        newest[ch] = line->getNewest (ch, count);

    const juce::dsp::AudioBlock<const float> samples (newest, line->getNumChannels(), count);
    const auto room = std::max<size_t> (spec.maximumBlockSize, 1);

    for (size_t start = 0; start < count; start += room)
        masterMixer.pushDrySamples (samples.getSubBlock (start, std::min (room, count - start)));
}

bool MainEngine::applyGain (juce::dsp::Gain<float>& gain,
                            const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    // A gain resting at exactly 1 would leave every sample as it is.
    if (! gain.isSmoothing() && gain.getGainLinear() == 1.0f)
        return false;

    gain.process (context);
    return true;
}

void MainEngine::silenceNonFiniteBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto nonFinite = outputClipLevel < std::numeric_limits<float>::infinity()
                               ? clipAndFindNonFinite (block, outputClipLevel)
                               : containsNonFinite (block);
    if (! nonFinite)
        return;

    block.clear();
    clearSignalState();

    // Back from silence without a click.
    fadeGain.setGainLinear (0.0f);
    fadeGain.reset();
}

void MainEngine::clearSignalState() noexcept
{
    modEngineHandler.reset();
    fxEngineHandler.clearSignalState();
    clearMasterStages();
}

void MainEngine::continueSignalClear (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // Nothing runs while the engines are cleared, so none of them takes in
    // what another one still holds from the previous state.
    block.clear();

    const auto modSteps = modEngineHandler.getNumResetSteps();
    const auto fxSteps = fxEngineHandler.getNumClearSteps();

    for (auto left = clearStepsPerBlock ((int) block.getNumSamples()); left > 0; --left, ++clearStep)
    {
        if (clearStep < modSteps)
        {
            modEngineHandler.resetStep (clearStep);
        }
        else if (clearStep < modSteps + fxSteps)
        {
            fxEngineHandler.clearSignalStateStep (clearStep - modSteps);
        }
        else
        {
            clearMasterStages();
            clearStep = -1;
            fadeGain.setGainLinear (1.0f);
            return;
        }
    }
}

void MainEngine::clearMasterStages() noexcept
{
    inputGain.reset();
    outputGain.reset();
    masterMixer.reset();
    restArmed = false;
    deferredDry = 0;
}

void MainEngine::updateMasterSection() noexcept
{
    // Each knob is read once; setting a gain, mix or latency to the value it
    // already has changes nothing (a running ramp carries on), so a block in
    // which none of them moved leaves the section as it is. A NaN never
    // compares equal, so it always takes the full path.
    const MasterInputs inputs{ filterData.masterInput.get(), filterData.masterOutput.get(), filterData.masterMix.get(),
                               fxEngineHandler.latencySamples };

    if (! restShortcuts || ! (inputs == appliedMasterInputs))
    {
        const auto knobToGain = [] (float knob) { return juce::Decibels::decibelsToGain (knobToDecibels (knob)); };
        inputGain.setGainLinear (inputGainMapping (knobToGain, inputs.input));
        outputGain.setGainLinear (outputGainMapping (knobToGain, inputs.output));
        masterMixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, inputs.mix));

        // The dry path waits for the rack's latency, as far as the mixer's delay reaches.
        masterMixer.setWetLatency ((float) juce::jlimit (0, maximumDryLatency, inputs.latency));
        appliedMasterInputs = inputs;
    }

    fxEngineHandler.latencyChanged = false;

    fxData.ctrlSeqOn = seqData.seqOn.get();

    if (fadeRequested.load (std::memory_order_relaxed) && fadeRequested.exchange (false, std::memory_order_acq_rel) &&
        fadeGain.getGainLinear() != 0.0f)
        fadeGain.setGainLinear (0.0f);

    // Once a fade-out has run its course (or at the start), ramp back in.
    const auto fadeTarget = fadeGain.getGainLinear();
    if (! fadeGain.isSmoothing() && fadeTarget <= 0.001f && fadeTarget != 1.0f)
    {
        // At the bottom of the fade nothing is heard, so clearing the
        // engines there after a state load cannot click; the output comes
        // back once the last of them is cleared.
        // Engines that have played nothing since they were prepared or
        // reset hold little; they are cleared at once, so the output starts
        // as it would have without the load.
        if (signalResetRequested.exchange (false, std::memory_order_acq_rel))
        {
            if (playedSinceReset)
                clearStep = 0;
            else
                clearSignalState();
        }

        if (clearStep < 0)
            fadeGain.setGainLinear (1.0f);
    }
}

void MainEngine::syncTransport (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                                int numSamples) noexcept
{
    const auto hasPosition = position.hasValue() && ! juce::JUCEApplicationBase::isStandaloneApp();
    const auto playing = hasPosition && position->getIsPlaying();

    if (! playing)
    {
        transportStopped = true;
    }
    else
    {
        const auto& info = *position;

        // Tempo is handed over only while the host plays; a missing or
        // meaningless tempo keeps the last one.
        if (const auto bpm = info.getBpm();
            bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0 && (float) *bpm != hostTempo)
        {
            handTempoOver ((float) *bpm);
            transportMoved = true;
        }

        const auto ppq = readPpq (info, seqData.tempo.get());
        seqData.hostPosition = ppq;

        if (transportStopped)
        {
            reset();
            transportMoved = true;
        }

        const auto loop = info.getLoopPoints();
        if (info.getIsLooping() && loop.hasValue() && loop->ppqStart <= ppq && ppq <= loop->ppqEnd)
            followHostLoop (ppq, *loop, numSamples);
    }

    // Near a loop end the modulation rack keeps the raw previous block instead
    // of holding its last sample across the jump.
    if (loopEndNear)
        modData.previousBlockLength = 0;

    if (loopRestartPending)
    {
        modEngineHandler.restartEngines();
        resetControlSequencer();
        loopRestartPending = false;
        transportMoved = true;
    }

    seqData.hostPlaying = playing;
}

void MainEngine::handTempoOver (float bpm) noexcept
{
    hostTempo = bpm;

    filterData.tempo = bpm;
    modData.tempo = bpm;
    fxData.setTempo (bpm);
    seqData.tempo = bpm;
    seqData.tempoReciprocal = 1.0f / tempoFloor (bpm);
}

void MainEngine::followHostLoop (double ppq, const juce::AudioPlayHead::LoopPoints& loop, int numSamples) noexcept
{
    const auto beatsPerSample = (double) tempoFloor (seqData.tempo.get()) / 60.0 / spec.sampleRate;
    const auto blockEnd = ppq + numSamples * beatsPerSample;

    if (loop.ppqEnd - blockEnd < 0.05)
        loopEndNear = true;

    if (loopEndNear && (ppq - loop.ppqStart < 0.5 || lastLoopPpq >= ppq))
        loopEndNear = false;

    if (lastLoopPpq > ppq)
        loopRestartPending = true;

    lastLoopPpq = ppq;
}

void MainEngine::runControlSequencer (int numSamples) noexcept
{
    // The switch as the rack was told it this block (updateMasterSection).
    if (restShortcuts && ! fxData.ctrlSeqOn.get() && ctrlSeqEngine.isRestingOff())
        return;

    ctrlSeqEngine.processBlock (numSamples);
}

void MainEngine::resetControlSequencer() noexcept
{
    ctrlSeqEngine.reset();
}
