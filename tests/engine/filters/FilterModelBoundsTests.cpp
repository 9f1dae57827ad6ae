/*
 * Pushes the 3BP, Dual and Xover filter models to their limits, then checks that the host's
 * parameters select them and that they cut a high tone. The first test builds models directly
 * through the section's factory, drives them with loud noise at full settings and then feeds
 * silence until the output must be exactly zero. The second runs a whole processor, waits for its
 * rack to hold the filter section, and switches models by parameter while comparing input and
 * output power. Both depend on preparation coming before processing, and both process in place, so
 * input has to be written anew for each block.
 */
#include "engine/MainEngine.h"
#include "engine/NqVantor_FxEngineHandler.h"
#include "engine/filters/Filter_EngineHandler.h"
#include "processor/NQVantorAudioProcessor.h"

#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 192;

    void setEverySlot (FxModSlot& slot, float value, int row)
    {
        // Full value and both modulation rows at full positive amount.
        slot.value = value;
        slot.rowA = row;
        slot.amountA = 1.0f;
        slot.rowB = row;
        slot.amountB = 1.0f;
        // Called last, once value, rows and amounts all hold their new settings.
        slot.updateEnabled();
    }

    // Every knob of the 3BP, Dual and Xover models at its top with full modulation.
    void turnEverythingUp (FilterEngineData& data, int row)
    {
        // The braced list holds pointers, so the loop changes the slots in data itself and not
        // copies of them.
        auto& bp = data.bandPass;
        for (auto* slot : { &bp.bp1, &bp.reso, &bp.drive, &bp.smooth, &bp.spread, &bp.lfoRate, &bp.lfoDepth,
                            &bp.envAttack, &bp.envRelease, &bp.envInputGain, &bp.envAmount })
            setEverySlot (*slot, 1.0f, row);
        // These are plain values without modulation rows, so they are set directly. The range is
        // opened to its full 0 to 1 span.
        bp.bp2 = 1.0f;
        bp.bp3 = 1.0f;
        bp.rangeLow = 0.0f;
        bp.rangeHigh = 1.0f;
        bp.drivePosition = 1;

        for (auto& f : data.dualFilters)
        {
            f.on = true;
            f.mode = 1;
            f.type = 1;
            for (auto* slot : { &f.cutoff, &f.reso, &f.morph, &f.drive })
                setEverySlot (*slot, 1.0f, row);
        }
        for (auto* slot : { &data.dualOffset, &data.dualSmooth, &data.dualCutoffLink })
            setEverySlot (*slot, 1.0f, row);

        for (auto& band : data.xoverBands)
            for (auto* slot : { &band.drive, &band.haas, &band.pan, &band.level, &band.mix })
                setEverySlot (*slot, 1.0f, row);
    }
} // namespace

TEST (FilterModels, BoundedAtEveryKnobsMaximumAndSilenceEndsInZeros)
{
    // Declared first because the four data objects take its address; being destroyed in reverse
    // order, they are gone before it.
    juce::UndoManager undoManager;
    FilterEngineData data (&undoManager);
    ModDataHandler mod (&undoManager);
    FxDataHandler fx (&undoManager);
    GateCtrlSeqData gate (&undoManager);

    // A modulation block whose row 1 stays at full scale.
    juce::HeapBlock<char> modulationStorage;
    // The block is a view of 56 channels on memory owned by modulationStorage, which therefore has
    // to outlive each model that is given it.
    juce::dsp::AudioBlock<float> modulation (modulationStorage, 56, blockSize);
    // The freshly allocated memory has no defined content; clearing it leaves every channel but
    // the one filled next at zero.
    modulation.clear();
    modulation.getSingleChannelBlock (0).fill (1.0f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    juce::Random random (4);
    // Flushing denormals also lets a decaying filter state reach true zero, which the exact
    // comparisons at the end rely on.
    juce::ScopedNoDenormals noDenormals; // as the processor runs its rack

    for (const auto type :
         { FilterEngineData::bandPassModel, FilterEngineData::dualModel, FilterEngineData::xoverModel })
    {
        // The dual's two ladders in both routes.
        for (const int route : { 0, 1 })
        {
            // Has to be repeated for each pass, since the silence part of the previous pass left
            // the resonances at zero.
            turnEverythingUp (data, 1);
            data.dualRoute = route;
            // A new model for each pass, so no filter state carries over from the last route or
            // type.
            auto model = Filter_EngineHandler::createFilterModel (type, data, mod, fx, gate);
            ASSERT_NE (model, nullptr) << type;
            model->setModulationBlock (modulation);
            model->prepare ({ rate, (juce::uint32) blockSize, 2 });

            float peak = 0.0f;
            // 400 blocks of 192 samples are about 1.7 seconds of noise at 44100 Hz.
            for (int b = 0; b < 400; ++b)
            {
                // 24 dB is a factor of 10^(24/20), about 15.85, applied here to noise between -1
                // and 1.
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, 15.85f * (random.nextFloat() * 2.0f - 1.0f)); // +24 dBFS
                juce::dsp::AudioBlock<float> block (buffer);
                model->process (juce::dsp::ProcessContextReplacing<float> (block));
                for (int ch = 0; ch < 2; ++ch)
                    peak = std::max (peak, buffer.getMagnitude (ch, 0, blockSize));
            }
            EXPECT_TRUE (std::isfinite (peak)) << "type " << type << " route " << route;
            // 200 is about 12.6 times the input's peak, or 22 dB above it: room for resonance and
            // drive, but not for a runaway.
            EXPECT_LT (peak, 200.0f) << "type " << type << " route " << route;

            // At full resonance the ladders ring on by themselves; without it
            // a silent input ends in exact zeros.
            for (auto* slot : { &data.bandPass.reso, &data.dualFilters[0].reso, &data.dualFilters[1].reso })
                setEverySlot (*slot, 0.0f, 0);

            // The cast applies before the division: 176400 / 192 gives 918 whole blocks, just
            // under four seconds.
            for (int b = 0; b < (int) (4.0 * rate) / blockSize; ++b)
            {
                buffer.clear();
                juce::dsp::AudioBlock<float> block (buffer);
                model->process (juce::dsp::ProcessContextReplacing<float> (block));
            }
            // The buffer still holds the last block, so the tail may take all the time before that
            // to die away.
            EXPECT_EQ (buffer.getMagnitude (0, 0, blockSize), 0.0f) << "type " << type << " route " << route;
            EXPECT_EQ (buffer.getMagnitude (1, 0, blockSize), 0.0f) << "type " << type << " route " << route;
        }
    }
}

TEST (FilterModels, EachModelIsChosenByTheHostParameterAndShapesTheSound)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    // Stores the rate and block size in the base class, which prepareToPlay does not do by itself.
    p.setRateAndBufferSizeDetails (rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    // An assertion, because nothing after it means anything on a processor that is not ready.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return p.isReadyToProcess(); }, 2000));

    Filter_EngineHandler* section = nullptr;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (3, blockSize);
    // Silent blocks are processed between the message loop's turns, and the rack is searched again
    // after each one until the section turns up. The pointer found is borrowed from the rack.
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            buffer.clear();
            p.processBlock (buffer, midi);
            auto& rack = p.getMainEngine().getFxEngineHandler();
            for (int i = 0; i < rack.getNumEngines(); ++i)
                if (auto* e = dynamic_cast<Filter_EngineHandler*> (rack.getEngine (i)))
                    section = e;
            return section != nullptr;
        },
        3000));

    struct Case
    {
        int type;
        const char* parameter; // one knob of the model that closes it down
        float value;
    };
    const Case cases[] = { { 1, "A2_d0", 0.0f }, { 2, "A3_d0", 0.1f }, { 3, "A4_m0", 0.0f } };

    for (const auto& c : cases)
    {
        // The model is selected first, then the knob that closes it. Knobs moved by earlier cases
        // stay where they were put, but belong to the other models.
        p.setParameterValue (p.parameterIds.indexOf ("A0_e0"), (float) c.type);
        p.setParameterValue (p.parameterIds.indexOf (c.parameter), c.value);

        double inPower = 0.0, outPower = 0.0;
        // The first 100 blocks, about 0.44 seconds, let the model switch and the knob's movement
        // settle; the next 100 are measured.
        for (int block = 0; block < 200; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // A high tone the three settings cut: far above the 3BP's
                // bands (the third moved to the bottom), above the closed
                // Dual, in the silenced high band of the Xover.
                const auto x = 0.25f * (float) std::sin (0.0001 + 2.0 * juce::MathConstants<double>::pi * 15000.0 *
                                                                      (block * blockSize + i) / rate);
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
                buffer.setSample (2, i, 0.0f);
                // Summed from x while filling, since processBlock overwrites the buffer.
                if (block >= 100)
                    inPower += (double) x * x;
            }
            p.processBlock (buffer, midi);
            if (block >= 100)
                for (int i = 0; i < blockSize; ++i)
                    outPower += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
        }

        EXPECT_EQ (section->getCurrentFilterType(), c.type);
        ASSERT_NE (section->getFilterEngine(), nullptr) << c.type;
        EXPECT_EQ (p.getLatencySamples(), section->getLatencyInSamples()) << c.type;
        // A hundredth of the power is -20 dB. The 19200 measured samples at amplitude 0.25 sum to
        // about 600, so the output has to stay below about 6.
        EXPECT_LT (outPower, 0.01 * inPower) << "type " << c.type;
    }
}
