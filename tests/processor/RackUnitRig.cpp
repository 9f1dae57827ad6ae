/*
 * Turns one rack unit into a testable processor and measures what it plays. A unit case yields a
 * rack order and a property prefix; the rig writes the order into the effects tree, runs the
 * caller's setup and prepares the processor last, so preparation sees the finished state. Knob
 * ranges are read by probing the effect limits or from the filter field rows, then written back
 * through the same property names. Rendering cuts the input into host blocks and adds allocations
 * and locks to counters that run on across renders and repeated preparation. The remaining
 * functions build repeatable stereo signals and measure the output.
 */
#include "processor/RackUnitRig.h"

#include <cmath>

namespace nqtest
{
    namespace
    {
        // Indexed by the zero-based filterModel, so order and length must match numFilterModels,
        // which bounds both the clamp in name() and the loop in allRackUnitCases().
        const char* const filterModelNames[] = { "Svf", "BandPass", "Dual", "Xover", "Formant", "Resonator" };
        constexpr int numFilterModels = 6;

        // A slot's source row (digit 1) outside the source table reads as no
        // source, while a plain field keeps a finite value or clamps it: that
        // tells the knobs apart from switches, choices and unlisted letters.
        template <typename Apply> std::vector<UnitKnob> knobsFromLimits (const juce::String& prefix, Apply&& apply)
        {
            std::vector<UnitKnob> knobs;
            constexpr float unlistedRow = 1000.0f;

            // Lower case comes before upper case, which fixes the order of the knobs; the state
            // round trip test modulates the first one.
            for (const auto* letters : { "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ" })
            {
                for (auto* c = letters; *c != 0; ++c)
                {
                    const auto name = prefix + juce::String::charToString ((juce::juce_wchar) *c);

                    // Only a slot answers 0 here. A plain field clamped to 0..1 would answer 1,
                    // and an unlisted letter would hand back 1000, so both are passed over.
                    if (apply (name + "1", unlistedRow) != 0.0f)
                        continue;

                    UnitKnob knob;
                    knob.name = name;
                    // The limits are found by overshooting: a knob of -12..12 answers -12 here and
                    // 12 to the next probe. This holds for ranges inside plus or minus one
                    // million.
                    knob.low = apply (name + "0", -1.0e6f);
                    knob.high = apply (name + "0", 1.0e6f);
                    // NaN has no nearest limit, so the probe relies on the limit function
                    // answering it with the field's initial value.
                    knob.initial = apply (name + "0", std::numeric_limits<float>::quiet_NaN());
                    knobs.push_back (knob);
                }
            }

            return knobs;
        }

        // The knob rows of a filter-section model, in letter order.
        std::vector<UnitKnob> filterKnobs (int modelDigit)
        {
            std::vector<UnitKnob> knobs;
            // Digit 0 selects the output stage, digits 1 to 6 the models. Row kinds other than
            // knob are left out below, and a row 'c' of digit 1 becomes "A1_c", still without its
            // slot digit.
            const auto rows = FilterEngineData::modelFields (modelDigit);

            for (auto letter = (juce::juce_wchar) 'a'; letter <= 'z'; ++letter)
                if (const auto* row = rows.find (letter); row != nullptr && row->kind == RowKind::knob)
                    knobs.push_back ({ "A" + juce::String (modelDigit) + "_" + juce::String::charToString (letter),
                                       row->low, row->high, row->initial });

            return knobs;
        }

        // A negative result means that the name is no host parameter; setUnitProperty then writes
        // to the tree instead.
        int parameterIndexOf (NQVantorAudioProcessor& p, const juce::String& name)
        {
            return p.parameterTable.paramIds.indexOf (name);
        }
    } // namespace

    std::string RackUnitCase::name() const
    {
        if (isFilterSection())
            return std::string ("Filter") + filterModelNames[juce::jlimit (0, numFilterModels - 1, filterModel)];

        // Padding to two digits keeps the test names in numeric order when sorted: 7 gives
        // "Type07", 12 gives "Type12".
        return (type < 10 ? "Type0" : "Type") + std::to_string (type);
    }

    juce::String RackUnitCase::prefix() const
    {
        // The digit is one above the model index, because 0 belongs to the output stage and the
        // model choice "A0_e0". Model 0 therefore has the prefix "A1_".
        if (isFilterSection())
            return "A" + juce::String (filterModel + 1) + "_";

        return juce::SharedResourcePointer<UnitPrefixTable>()->getFxPrefix (type);
    }

    std::vector<RackUnitCase> allRackUnitCases()
    {
        std::vector<RackUnitCase> cases;

        for (int model = 0; model < numFilterModels; ++model)
            cases.push_back ({ FxDataHandler::filterSectionType, model });

        // Starts after the filter section, which the loop above has already listed once per model.
        for (int type = FxDataHandler::filterSectionType + 1; type < FxDataHandler::numUnitTypes; ++type)
            cases.push_back ({ type, -1 });

        return cases;
    }

    bool factoryBuilds (int type)
    {
        // The factory takes the data objects and scope FIFO of a processor, so a whole one is
        // built and kept until the result has been compared.
        auto p = std::make_unique<NQVantorAudioProcessor>();
        return FxEngineFactory::create (
                   type, { p->filterData, p->fxData, p->modData, p->seqData, &p->getScopeFifo() }) != nullptr;
    }

    std::vector<UnitKnob> knobsOf (const RackUnitCase& unit)
    {
        if (! unit.isFilterSection())
            return knobsFromLimits (unit.prefix(), [type = unit.type] (const juce::String& name, float value)
                                    { return FxDataHandler::limitUnitProperty (type, name, value); });

        auto knobs = filterKnobs (unit.filterModel + 1);

        // The output stage does not depend on the model, so its "A0_" knobs are added to one case
        // only rather than swept again for each model.
        if (unit.filterModel == 0)
            for (auto& knob : filterKnobs (0))
                knobs.push_back (knob);

        return knobs;
    }

    void setUnitProperty (NQVantorAudioProcessor& p, const RackUnitCase& unit, const juce::String& name, float value)
    {
        if (! unit.isFilterSection())
        {
            // The child is named after the prefix and created on first use, while the property
            // keeps its full name, prefix and slot digit included.
            auto child = p.fxMainTree.getOrCreateChildWithName (unit.prefix(), nullptr);
            child.setProperty (name, value, nullptr);
            return;
        }

        // Filter-section settings that are host parameters go through the
        // parameter, so the parameter and the tree agree as in a host.
        if (const auto index = parameterIndexOf (p, name); index >= 0)
            p.setParameterValue (index, value);
        else
            p.filterMainTree.setProperty (name, value, nullptr);
    }

    std::function<void (NQVantorAudioProcessor&)> knobsAt (const RackUnitCase& unit, float share)
    {
        // Captures copies, so the function can be stored as a setup and run later. It writes slot
        // digit 0 only, leaving source (1) and depth (2) alone. A share of 0.4 on a knob of
        // -12..12 sets -12 + 0.4 * 24 = -2.4.
        return [unit, share] (NQVantorAudioProcessor& p)
        {
            for (const auto& knob : knobsOf (unit))
                setUnitProperty (p, unit, knob.name + "0", knob.low + share * (knob.high - knob.low));
        };
    }

    void addFullDepthLfo (NQVantorAudioProcessor& p)
    {
        // This only supplies the modulation source; a knob follows it once its own "1" and "2"
        // properties select the source and the depth.
        auto lfo = p.modMainTree.getOrCreateChildWithName ("M_A0_", nullptr);
        lfo.setProperty ("M_A0_c0", true, nullptr); // bipolar
        lfo.setProperty ("M_A0_k0", 0.5, nullptr);
        p.modMainTree.setProperty ("M_Z0_b0", "MOD:10", nullptr);
    }

    //==========================================================================
    RackUnitRig::RackUnitRig (const RackUnitCase& unit, double sampleRate, int blockSizeToUse, const Setup& setup)
        : RackUnitRig (unit.rackOrder(), sampleRate, blockSizeToUse,
                       [unit, setup] (NQVantorAudioProcessor& p)
                       {
                           // The model is chosen before the caller's setup, which can still
                           // override it. This value is zero-based, unlike the prefix: model 2 is
                           // stored as 2, but its knobs start with "A3_".
                           if (unit.isFilterSection())
                               setUnitProperty (p, unit, "A0_e0", (float) unit.filterModel);

                           // The enclosing lambda is not empty even when setup is, so the other
                           // constructor's check does not cover this call; calling an empty
                           // std::function throws.
                           if (setup)
                               setup (p);
                       })
    {
    }

    RackUnitRig::RackUnitRig (const juce::String& rackOrder, double sampleRate, int blockSizeToUse, const Setup& setup)
        : rate (sampleRate)
        , blockSize (blockSizeToUse)
        , owner (std::make_unique<NQVantorAudioProcessor>())
    {
        auto& p = *owner;
        // Set before setup runs, so that a setup restoring a whole saved state can replace the
        // order.
        p.fxMainTree.setProperty (p.fxData.orderPropertyId, rackOrder, nullptr);

        if (setup)
            setup (p);

        reprepare (sampleRate, blockSizeToUse);
    }

    void RackUnitRig::reprepare (double newRate, int newBlockSize)
    {
        // render() cuts its blocks by these fields, so they must change together with the
        // processor's own settings.
        rate = newRate;
        blockSize = newBlockSize;
        auto& p = *owner;
        // Comes before prepareToPlay so that code asking the processor for its rate or block size
        // during preparation gets the new values.
        p.setRateAndBufferSizeDetails (rate, blockSize);
        p.prepareToPlay (rate, blockSize);

        // The start-up gate opens from a 300 ms timer; opening it here keeps
        // the suite free of waits.
        p.timerCallback (ProcessorTimerId::ReadyGate);
    }

    juce::AudioBuffer<float> RackUnitRig::render (const juce::AudioBuffer<float>& input,
                                                  const std::function<void (int)>& beforeBlock)
    {
        // The input needs at least two channels; further ones are ignored.
        const auto total = input.getNumSamples();
        juce::AudioBuffer<float> output (2, total);
        juce::AudioBuffer<float> block (3, blockSize); // stereo main bus and the mono sidechain
        juce::MidiBuffer midi;

        for (int start = 0; start < total; start += blockSize)
        {
            const auto n = juce::jmin (blockSize, total - start);
            // The last block may be shorter: 1000 samples at block size 512 give 512 and 488. The
            // final argument keeps the existing memory, and the old contents are not preserved, so
            // all three channels are written again below.
            block.setSize (3, n, false, false, true);

            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, input, ch, start, n);
            block.clear (2, 0, n);

            // Runs before the counters exist, so property changes made here do not count as
            // allocations or locks of the processing.
            if (beforeBlock)
                beforeBlock (start);

            {
                // The counters live in this inner scope so that they cover processBlock alone and
                // not the copying around it.
                ScopedAllocationCounter allocationCounter;
                ScopedLockCounter lockCounter;
                owner->processBlock (block, midi);
                allocations += allocationCounter.getCount();
                locks += lockCounter.getCount();
            }

            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, start, block, ch, 0, n);
        }

        return output;
    }

    //==========================================================================
    juce::AudioBuffer<float> noise (int numSamples, float amplitude, int seed)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        // A fixed seed makes the signal repeatable. The left channel is drawn completely before
        // the right, so a change of length also changes the right channel's values.
        juce::Random random (seed);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));

        return buffer;
    }

    juce::AudioBuffer<float> sine (int numSamples, double sampleRate, double hz, float amplitude)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);

        // The phase is computed afresh from the index, so no rounding error builds up over long
        // signals; the right channel leads by 0.7 radians.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (
                    ch, i,
                    amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate + 0.7 * ch));

        return buffer;
    }

    juce::AudioBuffer<float> constant (int numSamples, float value)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();

        // Opposite signs make the channels cancel in a mono sum, and a unit that swaps or mixes
        // them shows up.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), ch == 0 ? value : -value, numSamples);

        return buffer;
    }

    juce::AudioBuffer<float> nyquist (int numSamples, float amplitude)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);

        // Left runs +, -, +, - and right -, +, -, +, an alternation at half the sample rate.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, (i % 2 == 0) == (ch == 0) ? amplitude : -amplitude);

        return buffer;
    }

    juce::AudioBuffer<float> concat (std::initializer_list<const juce::AudioBuffer<float>*> parts)
    {
        // The length is summed first so that the buffer is allocated once; the parts are borrowed
        // pointers and need two channels each.
        int total = 0;
        for (const auto* part : parts)
            total += part->getNumSamples();

        juce::AudioBuffer<float> buffer (2, total);
        int at = 0;

        for (const auto* part : parts)
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, at, *part, ch, 0, part->getNumSamples());
            at += part->getNumSamples();
        }

        return buffer;
    }

    int silentFrom (const juce::AudioBuffer<float>& buffer)
    {
        // Walks back from the end. With the last non-zero sample at index 6 the result is 7; a
        // fully silent buffer gives 0. NaN does not equal 0, so it counts as sound.
        auto i = buffer.getNumSamples();

        while (i > 0 && buffer.getSample (0, i - 1) == 0.0f && buffer.getSample (1, i - 1) == 0.0f)
            --i;

        return i;
    }

    bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    return false;

        return true;
    }

    float peak (const juce::AudioBuffer<float>& buffer, int start)
    {
        // A NaN loses the comparison in jmax and leaves the result unchanged, so pair this with
        // allFinite. A start at or past the end gives 0.
        float result = 0.0f;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = start; i < buffer.getNumSamples(); ++i)
                result = juce::jmax (result, std::abs (buffer.getSample (ch, i)));

        return result;
    }

    float largestStep (const juce::AudioBuffer<float>& buffer, int start)
    {
        // Each sample is compared with the one before it, hence the lower bound of 1. The samples
        // 0.1, 0.4, -0.2 give 0.6; a positive start also includes the step from start - 1.
        float result = 0.0f;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = juce::jmax (1, start); i < buffer.getNumSamples(); ++i)
                result = juce::jmax (result, std::abs (buffer.getSample (ch, i) - buffer.getSample (ch, i - 1)));

        return result;
    }
} // namespace nqtest
