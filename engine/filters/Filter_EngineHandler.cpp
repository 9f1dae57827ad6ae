#include "engine/filters/Filter_EngineHandler.h"

#include "engine/NonFiniteGuard.h"
#include "engine/effects/common/TriggerGate.h"
#include "engine/filters/Filter_DualEngine.h"
#include "engine/filters/Filter_FormantEngine.h"
#include "engine/filters/Filter_ResoEngine.h"
#include "engine/filters/Filter_ResonatorEngine.h"
#include "engine/filters/Filter_SvfEngine.h"
#include "engine/filters/Filter_XoverEngine.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/FxModSlot.h"
#include "model/GateCtrlSeqData.h"

#include <algorithm>
#include <cmath>

Filter_EngineHandler::Filter_EngineHandler (int typeIdToUse, FilterEngineData& filterDataToUse,
                                            FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                            GateCtrlSeqData& gateDataToUse)
    : Filter_EngineHandler (
          typeIdToUse, filterDataToUse, fxDataToUse, modDataToUse, gateDataToUse,
          [&] (int filterType)
          { return createFilterModel (filterType, filterDataToUse, modDataToUse, fxDataToUse, gateDataToUse); })
{
}

Filter_EngineHandler::Filter_EngineHandler (int typeIdToUse, FilterEngineData& filterDataToUse,
                                            FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                            GateCtrlSeqData& gateDataToUse, const ModelFactory& modelFactory)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
    , outputStage (filterDataToUse, modDataToUse)
    , filterData (&filterDataToUse)
    , fxData (&fxDataToUse)
{
    sectionMixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);

    for (int type = 0; type < numFilterModels; ++type)
        models[static_cast<size_t> (type)] = modelFactory (type);
}

Filter_EngineHandler::~Filter_EngineHandler() = default;

std::unique_ptr<Filter_EngineBase>
Filter_EngineHandler::createFilterModel (int filterType, FilterEngineData& filterData, ModDataHandler& modData,
                                         FxDataHandler& fxData, GateCtrlSeqData& gateData)
{
    // Each model gets its case once its engine exists; until then the
    // section passes its input through mix, pan and level.
    switch (filterType)
    {
    case FilterEngineData::svfModel:
        return std::make_unique<Filter_SvfEngine> (filterData, modData, fxData, gateData);
    case FilterEngineData::bandPassModel:
        return std::make_unique<Filter_ResoEngine> (filterData, modData, fxData, gateData);
    case FilterEngineData::dualModel:
        return std::make_unique<Filter_DualEngine> (filterData, modData, fxData, gateData);
    case FilterEngineData::xoverModel:
        return std::make_unique<Filter_XoverEngine> (filterData, modData, fxData, gateData);
    case FilterEngineData::formantModel:
        return std::make_unique<Filter_FormantEngine> (filterData, modData, fxData, gateData);
    case FilterEngineData::resonatorModel:
        return std::make_unique<Filter_ResonatorEngine> (filterData, modData, fxData, gateData);
    default:
        break;
    }

    return nullptr;
}

//==============================================================================
void Filter_EngineHandler::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();

    for (auto& model : models)
    {
        if (model != nullptr)
        {
            model->setModulationBlock (modulationBlock);
            model->prepare (spec);
        }
    }

    outputStage.prepare (spec);
    sectionMixer.prepare (spec);
    bypassDelay.prepare (spec);
    mutedScratch.allocate (static_cast<size_t> (maxModelLatency) * spec.numChannels, true);

    // The model is chosen here already, so the latency the rack reports right
    // after preparation is the model's; otherwise the host would hear of it
    // only some blocks later.
    selectFilterModel();
    applyLatency();

    reset();
    prepared = true;
}

void Filter_EngineHandler::reset() noexcept
{
    // The gate ramps keep going: a reset of the rack is no gate change. The
    // model only snaps its ramps: a rack reset comes at every transport
    // start, and the filter must not start again from an empty state there.
    if (filterEngine != nullptr)
        filterEngine->reset();

    outputStage.reset();
    sectionMixer.reset();
    bypassDelay.reset();

    // Both lines are cleared to +0, which is what a muted block of silence leaves.
    mutedHistory = maxModelLatency;
    deferredMuted = 0;
    recentPeaks = {};
    outputPeak = -1.0f;
    restingSettled = false;
}

float Filter_EngineHandler::RecentPeaks::add (float blockPeak, int numSamples, int reach) noexcept
{
    const auto covered = olderComplete || recentCount >= reach;
    recent = std::max (recent, blockPeak);
    recentCount += numSamples;
    const auto peak = std::max (recent, older);

    if (recentCount >= maxModelLatency)
    {
        older = recent;
        olderComplete = true;
        recent = 0.0f;
        recentCount = 0;
    }

    return covered ? peak : -1.0f;
}

void Filter_EngineHandler::clearSignalState() noexcept
{
    reset();

    if (filterEngine != nullptr)
        filterEngine->restart();
}

void Filter_EngineHandler::setModulationBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    NqFxEngineBase::setModulationBlock (block);
    outputStage.modulationBlock = block;

    for (auto& model : models)
        if (model != nullptr)
            model->setModulationBlock (block);
}

int Filter_EngineHandler::getLatencyInSamples() const noexcept
{
    return filterEngine != nullptr ? filterEngine->getLatencyInSamples() : 0;
}

void Filter_EngineHandler::applyLatency() noexcept
{
    modelLatency = juce::jlimit (0, maxModelLatency, getLatencyInSamples());
    sectionMixer.setWetLatency (static_cast<float> (modelLatency));
    bypassDelay.setDelay (modelLatency);
}

//==============================================================================
void Filter_EngineHandler::selectFilterModel() noexcept
{
    const auto type = filterData->filterType.get();

    if (type != currentFilterType)
    {
        // A type outside the models keeps the current model running.
        if (juce::isPositiveAndBelow (type, numFilterModels))
        {
            filterEngine = models[static_cast<size_t> (type)].get();

            // The model was prepared with the section; it starts fresh, the
            // old model's tail is dropped.
            if (filterEngine != nullptr)
                filterEngine->restart();
        }

        applyLatency();
        currentFilterType = type;
    }
}

void Filter_EngineHandler::updateFilterEngine (bool powerOn, int numSamples) noexcept
{
    selectFilterModel();

    const auto mix = powerOn ? readModulatedKnob (filterData->filterMix, numSamples, 0.000001f, 1.0f) : 0.0f;
    sectionMixer.setWetMixProportion (mix);
}

void Filter_EngineHandler::silenceBlownModel (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // A model that blew up (a state gone to infinity or NaN) would otherwise
    // keep feeding the host garbage: its block is silenced and it restarts.
    block.clear();

    if (filterEngine != nullptr)
        filterEngine->restart();
}

bool Filter_EngineHandler::gateRestsOff() const noexcept
{
    // The crossfade has ended on the bypass copy: the input is muted through
    // the whole block and the copy passes unscaled.
    return ! gateBypassRamp.isSmoothing() && ! gateInputRamp.isSmoothing() &&
           gateBypassRamp.getCurrentValue() == 1.0f && gateInputRamp.getCurrentValue() == 0.0f;
}

bool Filter_EngineHandler::processSettledOff (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    // With the power off and everything come to rest, the full path mutes
    // the input, runs the model, the output stage and the wet side of the
    // mixer on signed zeros, multiplies them by a wet gain of 0 and adds the
    // muted (zero) dry history and then the bypass copy. For a bypass copy
    // of normal numbers and +0 that sum is the bypass copy itself, to the
    // bit; all the rest leaves no trace but the dry line's new samples and
    // the model's glides, which are done here without the audio. The dry
    // line's new samples are the input times 0, which the bypass line holds
    // as well: they are written only when a block leaves this path.
    const auto& block = context.getOutputBlock();

    if (fullPathOnly || firstBlock || context.isBypassed || mutedHistory < modelLatency || ! fitsSettledPass (block) ||
        ! gateRestsOff() || ! sectionMixer.isAtRest() || sectionMixer.getCurrentWetGain() != 0.0f ||
        sectionMixer.getCurrentDryGain() != 1.0f || ! outputStage.isAtRest() ||
        (filterEngine != nullptr && ! filterEngine->isAtRest()))
        return false;

    if (! passSettled (block))
        return false;

    if (filterEngine != nullptr)
        filterEngine->processSilence (static_cast<int> (block.getNumSamples()));

    restingSettled = true;
    return true;
}

bool Filter_EngineHandler::fitsSettledPass (const juce::dsp::AudioBlock<float>& block) const noexcept
{
    const auto n = block.getNumSamples();
    const auto channels = block.getNumChannels();
    return n <= static_cast<size_t> (spec.maximumBlockSize) && channels == bypassDelay.getNumChannels() &&
           channels <= static_cast<size_t> (maxScratchChannels) && gateDryBlock.getNumSamples() >= n &&
           gateDryBlock.getNumChannels() >= channels;
}

bool Filter_EngineHandler::passSettled (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // The bypass delay and the input scan in one pass: the block is stored
    // in the line and replaced by its delayed copy on the way. A block the
    // full path must take is put back from the line, which then drops it.
    const auto n = block.getNumSamples();
    const auto channels = block.getNumChannels();
    if (bypassDelay.makeRoom (n) < n)
        return false;

    float* line[maxScratchChannels];
    for (size_t ch = 0; ch < channels; ++ch)
        line[ch] = bypassDelay.getWritePointer (ch);

    const auto inputPeak =
        delayFindingPeakOfNormalOrPositiveZero (block, line, static_cast<size_t> (bypassDelay.getDelay()));

    if (inputPeak < 0.0f)
    {
        for (size_t ch = 0; ch < channels; ++ch)
            std::copy (line[ch], line[ch] + n, block.getChannelPointer (ch));
        return false;
    }

    bypassDelay.commitWrite (n);

    mutedHistory = std::min (mutedHistory + static_cast<int> (n), maxModelLatency);
    deferredMuted = std::min (deferredMuted + static_cast<int> (n), maxModelLatency);
    outputPeak = recentPeaks.add (inputPeak, static_cast<int> (n), modelLatency);
    ++settledBlocks;
    return true;
}

bool Filter_EngineHandler::restsWhole() const noexcept
{
    return restingSettled && ! filterData->sectionOn.get() && filterData->filterType.get() == currentFilterType &&
           outputStage.holdsInputs() && (filterEngine == nullptr || filterEngine->restsOnHeldInputs());
}

bool Filter_EngineHandler::processResting (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // A settled block (see processSettledOff) in which nothing was read that
    // moved: the model's silent block and the output stage's knob reads
    // would set nothing, so only the bypass delay and the scan are left.
    // Where the full process would not take the settled path either, the
    // caller runs it.
    outputPeak = -1.0f;
    return block.getNumSamples() > 0 && fitsSettledPass (block) && passSettled (block);
}

void Filter_EngineHandler::writeDeferredMuted() noexcept
{
    // What the settled blocks would have pushed into the mixer's dry line:
    // the input times 0, which the bypass line still holds as its newest
    // samples. No latency reads further back than those.
    const auto count = static_cast<size_t> (deferredMuted);
    const auto channels = bypassDelay.getNumChannels();
    deferredMuted = 0;

    if (count == 0 || channels == 0)
        return;

    float* pointers[maxScratchChannels] = {};
    const auto usedChannels = std::min (channels, static_cast<size_t> (maxScratchChannels));

    for (size_t ch = 0; ch < usedChannels; ++ch)
    {
        const auto* in = bypassDelay.getNewest (ch, count);
        auto* out = mutedScratch.get() + ch * static_cast<size_t> (maxModelLatency);
        pointers[ch] = out;

        for (size_t i = 0; i < count; ++i)
            out[i] = in[i] * 0.0f;
    }

    const juce::dsp::AudioBlock<const float> muted (pointers, usedChannels, count);
    const auto room = std::max<size_t> (spec.maximumBlockSize, 1);

    for (size_t start = 0; start < count; start += room)
        sectionMixer.pushDrySamples (muted.getSubBlock (start, std::min (room, count - start)));
}

void Filter_EngineHandler::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto n = block.getNumSamples();
    const auto numSamples = static_cast<int> (n);
    const bool powerOn = filterData->sectionOn.get();
    outputPeak = -1.0f;
    restingSettled = false;

    updateFilterEngine (powerOn, numSamples);

    if (n == 0)
        return;

    outputStage.updateOutputControls (numSamples);

    const bool haveDryCopy =
        gateDryBlock.getNumSamples() >= n && gateDryBlock.getNumChannels() >= block.getNumChannels();

    if (! powerOn && haveDryCopy && processSettledOff (context))
        return;

    auto dryCopy = haveDryCopy ? gateDryBlock.getSubBlock (0, n).getSubsetChannelBlock (0, block.getNumChannels())
                               : juce::dsp::AudioBlock<float>();

    if (deferredMuted > 0)
        writeDeferredMuted();

    // The bypass line takes samples no settled block scanned.
    recentPeaks.forget();

    CtrlSeqTrackState track;
    const bool trackGates = TriggerGate::readTrack (*gateData, fxData->filterSectionTrack.get(), track);
    const bool gated = haveDryCopy && (trackGates || ! powerOn);
    bool mutedBlock = false;

    // The bypass delay follows the input every block, so its line holds the
    // right history whenever the gate or the power switch needs it. Only a
    // gated block reads the delayed copy; otherwise the input is only stored,
    // in the same pieces as process stores it.
    if (gated)
    {
        dryCopy.copyFrom (block);
        bypassDelay.process (dryCopy);
    }
    else if (haveDryCopy && bypassDelay.getNumChannels() > 0)
    {
        // No latency reads further back than the newest maxModelLatency samples.
        const auto first = fullPathOnly ? size_t{ 0 } : n - std::min (n, static_cast<size_t> (maxModelLatency));

        for (auto start = first; start < n;)
            start += bypassDelay.write (block.getSubBlock (start, n - start));
    }

    if (gated)
    {
        const bool gateOn = powerOn && track.gateOn;
        const int position = powerOn ? track.position : 0;
        TriggerGate::setTargets (gateBypassRamp, gateInputRamp, gateOn);

        // Loaded with the power already off: no fade from a state never heard.
        if (firstBlock)
            NqFxEngineBase::reset();

        // A block muted through and through keeps the muted history growing.
        mutedBlock = gateRestsOff() && peakOfNormalOrPositiveZero (block) >= 0.0f;

        TriggerGate::applyCrossfade (dryCopy, block, gateBypassRamp, gateInputRamp,
                                     TriggerGate::startSample (position, numSamples), numSamples);
    }
    else
    {
        // Ungated the model is heard in full; the next gated block fades from there.
        gateBypassRamp.setCurrentAndTargetValue (0.0f);
        gateInputRamp.setCurrentAndTargetValue (1.0f);
    }

    firstBlock = false;
    mutedHistory = mutedBlock ? std::min (mutedHistory + numSamples, maxModelLatency) : 0;

    sectionMixer.pushDrySamples (block);

    if (filterEngine == nullptr)
    {
        outputStage.processStage (context);
    }
    else
    {
        filterEngine->process (context);

        // A resting output stage takes one pass that scans the model's output
        // on the way; a blown block is silenced and passed again, which at
        // rest gives what the stage gives silence. Otherwise the scan comes
        // first, as the stage's ramps may move only once.
        if (outputStage.takesRestingPass (context))
        {
            if (outputStage.processRestingFindingNonFinite (block))
            {
                silenceBlownModel (block);
                outputStage.processStage (context);
            }
        }
        else
        {
            if (containsNonFinite (block))
                silenceBlownModel (block);

            outputStage.processStage (context);
        }
    }

    sectionMixer.mixWetSamples (block);

    if (gated)
        block.add (dryCopy);
}
