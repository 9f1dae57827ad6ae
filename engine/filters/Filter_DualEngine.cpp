/*
 * Runs the two filters on a 2x oversampled signal, in series or averaged in parallel, and hands
 * their display values to the message thread. process reads the power switches, updates the
 * controls of the filters that are on, and then works through the block in pieces no longer than
 * the prepared length. Each piece takes either block passes or a loop per sample; the filters'
 * states, ramps and glides are shared by both paths, so the choice can change from block to block.
 * Publishing comes last, when the cutoffs have reached their values for the block.
 */
#include "engine/filters/Filter_DualEngine.h"

#include "engine/filters/FilterModelHelpers.h"
#include "model/FilterEngineData.h"

#include <algorithm>

Filter_DualEngine::Filter_DualEngine (FilterEngineData& filterDataToUse, ModDataHandler& modDataToUse,
                                      FxDataHandler& fxDataToUse, GateCtrlSeqData& gateDataToUse)
    : Filter_EngineBase (filterDataToUse, modDataToUse, fxDataToUse, gateDataToUse)
{
    // filterIndex picks the entry of dualFilters that a filter reads. Both default to 0, so
    // without the second line F2 would follow F1's knobs.
    filters[0].filterIndex = 0;
    filters[1].filterIndex = 1;
}

Filter_DualEngine::~Filter_DualEngine() = default;

void Filter_DualEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    processingRate = static_cast<float> (spec.sampleRate);
    // At 48000 Hz the smoothing rate below becomes 96000; from 192000 Hz upwards it is the host
    // rate itself.
    oversamplingFactor = spec.sampleRate < 192000.0 ? 2 : 1;

    // Always one 2x stage; the factor above only sets the filters' smoothing rate.
    const auto channels = static_cast<size_t> (std::max<juce::uint32> (spec.numChannels, 1));
    const auto maxBlock = static_cast<size_t> (std::max<juce::uint32> (spec.maximumBlockSize, 1));
    oversampler.prepare (channels, maxBlock);

    for (auto& filter : filters)
    {
        filter.prepare (spec);
        // The glide coefficient is worked out from this rate in updateControls, so it must be set
        // before the first block.
        filter.processingRate = static_cast<float> (oversamplingFactor * spec.sampleRate);
        filter.controlBlockSize = controlBlockSize;
    }

    // Twice the block length, because the parallel route copies the signal after upsampling.
    parallelBuffer = juce::dsp::AudioBlock<float> (parallelStorage, 2, 2 * maxBlock);
    parallelBuffer.clear();

    restart();
}

void Filter_DualEngine::reset() noexcept
{
    // The oversampler and firstBlock are left alone, so this neither interrupts the sound nor
    // forces the display to be published.
    for (auto& filter : filters)
        filter.snapRamps();
}

void Filter_DualEngine::restart() noexcept
{
    for (auto& filter : filters)
        filter.reset();

    oversampler.reset();

    // Forces the next processed block to publish, even if the display values are equal to the last
    // ones.
    firstBlock = true;
}

int Filter_DualEngine::getLatencyInSamples() const noexcept
{
    return oversampler.isPrepared() ? static_cast<int> (oversampler.getLatencyInSamples()) : 0;
}

void Filter_DualEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto numSamples = block.getNumSamples();

    // Before prepare the block is left unchanged, and no control or display value moves.
    if (numSamples < 1 || ! oversampler.isPrepared())
        return;

    if (FilterModelHelpers::passIfBypassed (context))
        return;

    // Read once, so that all pieces of the block and the published values agree on which filters
    // are on.
    const std::array<bool, 2> on{ { filterData->dualFilters[0].on.get(), filterData->dualFilters[1].on.get() } };

    for (size_t i = 0; i < filters.size(); ++i)
    {
        // A power switch changes what the display shows even when nothing else did.
        if (on[i] != lastPower[i])
        {
            lastPower[i] = on[i];
            firstBlock = true;
        }

        // A filter that is off keeps the mode it last read, so its getMode may be stale; the
        // choice of path below therefore ignores it.
        if (on[i])
            filters[i].updateControls (modulationBlock, static_cast<int> (numSamples), *filterData);
    }

    const auto route = juce::jlimit (0, 1, filterData->dualRoute.get());

    // The oversampler holds the prepared channels and block length; further
    // channels are left as they are.
    const auto channels = std::min ({ block.getNumChannels(), oversampler.getNumChannels(), size_t{ 2 } });
    const auto svfOnly = (! on[0] || filters[0].getMode() == DualFilterfProc::svfMode) &&
                         (! on[1] || filters[1].getMode() == DualFilterfProc::svfMode);
    // The fused loop steps by half a control block in host samples: 64 becomes 32. An odd size
    // would not match the sub-blocks of the block passes, and a size of 1 would give a step of 0
    // that never ends. It also takes exactly two channel pointers.
    const bool fuse = ! plainPath && svfOnly && channels == 2 && controlBlockSize >= 2 && controlBlockSize % 2 == 0;

    // With a prepared length of 512, a host block of 1200 runs as 512, 512 and 176. The knobs are
    // not read again between pieces.
    FilterModelHelpers::forEachPiece (block.getSubsetChannelBlock (0, channels), spec.maximumBlockSize,
                                      [&] (const juce::dsp::AudioBlock<float>& piece)
                                      {
                                          if (fuse)
                                              processFused (piece, route, on[0], on[1]);
                                          else
                                              processOversampled (piece, route, on[0], on[1]);
                                      });

    publishDisplayValues (on[0], on[1]);
}

void Filter_DualEngine::processOversampled (juce::dsp::AudioBlock<float> block, int route, bool on1, bool on2) noexcept
{
    // Up and down sampling run even with both filters off, so the latency does not change with the
    // power switches.
    auto upsampled = oversampler.processSamplesUp (block);
    const juce::dsp::ProcessContextReplacing<float> mainContext (upsampled);

    if (route == serialRoute)
    {
        if (on1)
            filters[0].process (mainContext);
        if (on2)
            filters[1].process (mainContext);
    }
    else
    {
        auto copy = parallelBuffer.getSubsetChannelBlock (0, upsampled.getNumChannels())
                        .getSubBlock (0, upsampled.getNumSamples());
        // Must be taken before F1 runs, because F1 overwrites the upsampled signal in place and F2
        // needs the unfiltered input.
        copy.copyFrom (upsampled);

        if (on1)
            filters[0].process (mainContext);
        if (on2)
            filters[1].process (juce::dsp::ProcessContextReplacing<float> (copy));

        // With only F1 on, the copy is still dry, so the result is half filtered and half dry.
        // With both off, the two equal halves add up to the input.
        upsampled.add (copy).multiplyBy (0.5f);
    }

    oversampler.processSamplesDown (block);
}

void Filter_DualEngine::processFused (juce::dsp::AudioBlock<float> block, int route, bool on1, bool on2) noexcept
{
    // The filters' sub-blocks, each half as many host samples. In series the
    // second filter takes the first's output; in parallel both take the
    // upsampled input and their outputs are averaged, as the block passes do.
    const auto numSamples = block.getNumSamples();
    const auto step = static_cast<size_t> (controlBlockSize / 2);
    float* const data[] = { block.getChannelPointer (0), block.getChannelPointer (1) };
    // One object carries the oversampler through all sub-blocks, so it is finished once, after the
    // loop.
    HalfBandOversampler2x::StereoSteps cascades (oversampler);
    const bool serial = route == serialRoute;

    for (size_t start = 0; start < numSamples; start += step)
    {
        // The control step must come before the SvfSteps are built, since their constructor picks
        // up the drive gains for the whole sub-block.
        if (on1)
            filters[0].stepControls();
        if (on2)
            filters[1].stepControls();

        // Built for both; only those that are on run.
        DualFilterfProc::SvfSteps first (filters[0]), second (filters[1]);

        const auto filtered = [&] (StereoPair x) noexcept
        {
            if (serial)
            {
                if (on1)
                    x = first.tick (x);
                if (on2)
                    x = second.tick (x);
                return x;
            }

            const auto a = on1 ? first.tick (x) : x;
            const auto b = on2 ? second.tick (x) : x;
            return (a + b) * 0.5f;
        };

        // In series the first filter's drive reads only the upsampled
        // input, so it runs a sample ahead with the upsampling.
        const auto end = std::min (numSamples, start + step);
        const auto firstDrive = [&] (StereoPair x) noexcept { return first.drive (x); };
        const auto afterFirstDrive = [&] (StereoPair x) noexcept
        {
            x = first.filterDriven (x);
            return on2 ? second.tick (x) : x;
        };

        // The split gives the same result as tick, which is the drive followed by the filter. With
        // F1 off in series, or in parallel, the general function does the work.
        if (serial && on1)
            cascades.run (data, start, end, firstDrive, afterFirstDrive);
        else
            cascades.run (data, start, end, filtered);

        // Each filter that ran is finished before the next round builds new SvfSteps on the same
        // kernels.
        if (on1)
            first.finish();
        if (on2)
            second.finish();
    }

    cascades.finish();
}

void Filter_DualEngine::publishDisplayValues (bool on1, bool on2) noexcept
{
    // Both filters are asked every block so each keeps its shown values current.
    const auto changed1 = filters[0].takeDisplayChange();
    const auto changed2 = filters[1].takeDisplayChange();

    // Steady settings publish nothing, so the message thread rebuilds the curve only after a
    // change.
    if (! (changed1 || changed2 || firstBlock))
        return;

    firstBlock = false;

    auto& slot = filterData->dualDisplayInputs.writeSlot();
    const bool on[] = { on1, on2 };

    // Both entries are filled even if one filter changed, because the slot is published as a
    // whole. A filter that is off hands over its last values with on set to false.
    for (size_t i = 0; i < filters.size(); ++i)
    {
        const auto& shown = filters[i].getPublishedDisplay();
        auto& out = slot.filters[i];
        out.on = on[i];
        out.mode = shown.mode;
        out.type = shown.type;
        out.cutoff = shown.cutoff;
        out.reso = shown.reso;
        out.morph = shown.morph;
    }

    filterData->dualDisplayInputs.publish();
}
