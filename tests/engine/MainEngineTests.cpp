#include "engine/MainEngine.h"
#include "engine/ModulationBuffer.h"
#include "engine/NqFxEngineBase.h"
#include "engine/NqModEngineBase.h"
#include "engine/filters/Filter_EngineHandler.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"
#include "processor/NQVantorAudioProcessor.h"
#include "shared/ScopeFifo.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{
    using Position = juce::AudioPlayHead::PositionInfo;

    Position playingAt (double ppq, double bpm = 120.0)
    {
        Position position;
        position.setIsPlaying (true);
        position.setBpm (bpm);
        position.setPpqPosition (ppq);
        return position;
    }

    Position stoppedAt (double ppq, double bpm = 120.0)
    {
        auto position = playingAt (ppq, bpm);
        position.setIsPlaying (false);
        return position;
    }

    Position loopingAt (double ppq, double loopStart, double loopEnd, bool looping = true)
    {
        auto position = playingAt (ppq);
        position.setIsLooping (looping);
        position.setLoopPoints (juce::AudioPlayHead::LoopPoints { loopStart, loopEnd });
        return position;
    }

    // An effect engine that passes audio unchanged and reports a latency.
    struct LatentFxEngine : NqFxEngineBase
    {
        LatentFxEngine (int type, int latencyToReport, FxDataHandler& fx, ModDataHandler& mod, GateCtrlSeqData& gate)
            : NqFxEngineBase (type, fx, mod, gate)
            , latency (latencyToReport)
        {
        }

        void prepare (const juce::dsp::ProcessSpec& newSpec) override
        {
            NqFxEngineBase::prepare (newSpec);
            prepared = true;
        }

        int getLatencyInSamples() const noexcept override { return latency; }

        int latency;
    };

    // A modulator that counts its restarts and notes how many it had seen
    // when it last processed a block.
    struct RestartCountingEngine : NqModEngineBase
    {
        RestartCountingEngine (int type, ModDataHandler& mod, GateCtrlSeqData& gate)
            : NqModEngineBase (type, 0, mod, gate)
        {
        }

        void restart() noexcept override { ++restarts; }
        void process (const juce::dsp::ProcessContextReplacing<float>&) noexcept override
        {
            restartsWhenProcessed = restarts;
        }

        int restarts = 0;
        int restartsWhenProcessed = 0;
    };

    // A main engine on the real data handlers, prepared like the processor
    // prepares it, fed with a constant level on both channels. setUp runs
    // before preparation (rack orders, engine factories).
    struct EngineRig
    {
        explicit EngineRig (int blockSizeToUse = 512, double rateToUse = 48000.0,
                            const std::function<void (EngineRig&)>& setUp = {})
            : blockSize (blockSizeToUse)
            , rate (rateToUse)
            , buffer (2, blockSizeToUse)
        {
            if (setUp)
                setUp (*this);

            modulation.allocate (blockSize);
            engine->setModulationBlock (modulation.getBlock());
            engine->prepare ({ rate, (juce::uint32) blockSize, 2 });
        }

        // One block of `level` in, the processed block left in `buffer`.
        void run (float level = 0.5f, const juce::Optional<Position>& position = {})
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), level, blockSize);

            juce::dsp::AudioBlock<float> block (buffer);
            engine->process (juce::dsp::ProcessContextReplacing<float> (block), position);
        }

        // Enough blocks for the 40 ms fade and gain ramps and the mixer's 50 ms.
        void settle (float level = 0.5f, const juce::Optional<Position>& position = {})
        {
            const auto blocks = (int) std::ceil (0.06 * rate / blockSize) + 1;
            for (int i = 0; i < blocks; ++i)
                run (level, position);
        }

        float out (int sample, int channel = 0) const { return buffer.getSample (channel, sample); }

        void fillModulationChannel (int channel)
        {
            for (int i = 0; i < blockSize; ++i)
                modulation.getBlock().setSample (channel, i, (float) (i + 1));
        }

        int blockSize;
        double rate;
        juce::AudioBuffer<float> buffer;

        FilterEngineData filterData { nullptr };
        ModDataHandler modData { nullptr };
        FxDataHandler fxData { nullptr };
        GateCtrlSeqData seqData { nullptr };
        ScopeFifo scopeFifo;
        ModulationBuffer modulation;
        juce::ValueTree fxTree { "fxmain" };
        std::unique_ptr<MainEngine> engine =
            std::make_unique<MainEngine> (filterData, modData, fxData, seqData, scopeFifo);
    };

    // Effect types 0 and 1 in the rack, type 1 reporting the given latency.
    std::function<void (EngineRig&)> rackWithLatency (int latency)
    {
        return [latency] (EngineRig& rig)
        {
            rig.engine->getFxEngineHandler().setEngineFactory (
                [&rig, latency] (int type) -> std::unique_ptr<NqFxEngineBase> {
                    return std::make_unique<LatentFxEngine> (type, type == 1 ? latency : 0, rig.fxData, rig.modData,
                                                             rig.seqData);
                });
            rig.fxTree.setProperty (rig.fxData.orderPropertyId, "FX:10 20", nullptr);
            rig.fxData.bindToTree (rig.fxTree);
        };
    }

    // The first LFO slot in the modulation rack, built as a restart counter.
    void addRestartCounter (EngineRig& rig)
    {
        rig.engine->getModEngineHandler().setEngineFactory (
            [&rig] (int type) -> std::unique_ptr<NqModEngineBase>
            { return std::make_unique<RestartCountingEngine> (type, rig.modData, rig.seqData); });
        rig.modData.moduleListCache = "MOD:10";
        rig.modData.parseModuleList();
    }

    RestartCountingEngine* restartCounterOf (EngineRig& rig)
    {
        return dynamic_cast<RestartCountingEngine*> (rig.engine->getModEngineHandler().getEngine (0));
    }

    float decibelsToGain (float dB)
    {
        return std::pow (10.0f, dB / 20.0f);
    }
} // namespace

TEST (MainEngine, FirstBlocksFadeInFromSilenceOverFortyMilliseconds)
{
    struct Case
    {
        double rate;
        int blockSize;
    };

    for (const auto c : { Case { 48000.0, 512 }, Case { 44100.0, 64 }, Case { 96000.0, 1000 } })
    {
        auto rig = std::make_unique<EngineRig> (c.blockSize, c.rate);
        const auto rampLength = (int) std::floor (0.04 * c.rate);

        std::vector<float> output;
        while ((int) output.size() < rampLength + c.blockSize)
        {
            rig->run (0.5f);
            for (int i = 0; i < c.blockSize; ++i)
                output.push_back (rig->out (i));
        }

        SCOPED_TRACE (c.rate);
        EXPECT_LE (output.front(), 0.5f / (float) rampLength + 1.0e-6f);
        EXPECT_NEAR (output[(size_t) rampLength / 2], 0.25f, 0.01f);

        for (int i = 1; i < rampLength; ++i)
            ASSERT_GT (output[(size_t) i], output[(size_t) i - 1]) << "at sample " << i;

        EXPECT_LT (output[(size_t) rampLength - 2], 0.5f);
        for (auto i = (size_t) rampLength - 1; i < output.size(); ++i)
            ASSERT_FLOAT_EQ (output[i], 0.5f) << "at sample " << i;
    }
}

TEST (MainEngine, RequestedFadeDipsToSilenceAndComesBack)
{
    auto rig = std::make_unique<EngineRig> (512, 48000.0);
    rig->settle();
    ASSERT_FLOAT_EQ (rig->out (511), 0.5f);

    rig->engine->requestFade();

    // 1920 samples down: blocks 1 to 3 fall, block 4 reaches 0 at its sample
    // 383 and stays silent to its end.
    std::vector<float> down;
    for (int block = 0; block < 4; ++block)
    {
        rig->run (0.5f);
        for (int i = 0; i < 512; ++i)
            down.push_back (rig->out (i));
    }

    EXPECT_GT (down.front(), 0.49f);
    for (size_t i = 1; i < 1920; ++i)
        ASSERT_LT (down[i], down[i - 1]) << "at sample " << i;
    for (size_t i = 1919; i < down.size(); ++i)
        ASSERT_EQ (down[i], 0.0f) << "at sample " << i;

    // The next block starts the ramp back up, and 40 ms later all is back.
    rig->run (0.5f);
    EXPECT_GT (rig->out (0), 0.0f);
    EXPECT_LT (rig->out (511), 0.5f);
    for (int block = 0; block < 3; ++block)
        rig->run (0.5f);
    EXPECT_FLOAT_EQ (rig->out (511), 0.5f);
}

TEST (MainEngine, MasterGainsSpanTwelveDecibelsEachWay)
{
    struct Case
    {
        float input, output, expectedDb;
    };

    for (const auto c :
         { Case { 0.5f, 0.5f, 0.0f }, Case { 0.0f, 0.5f, -12.0f }, Case { 1.0f, 0.5f, 12.0f }, Case { 0.5f, 0.0f, -12.0f },
           Case { 0.5f, 1.0f, 12.0f }, Case { 1.0f, 0.0f, 0.0f }, Case { 0.25f, 0.25f, -12.0f } })
    {
        auto rig = std::make_unique<EngineRig>();
        rig->filterData.masterInput = c.input;
        rig->filterData.masterOutput = c.output;
        rig->settle (0.1f);

        EXPECT_NEAR (rig->out (511, 0) / 0.1f, decibelsToGain (c.expectedDb), 1.0e-4f)
            << "input " << c.input << ", output " << c.output;
        EXPECT_NEAR (rig->out (511, 1) / 0.1f, decibelsToGain (c.expectedDb), 1.0e-4f);
    }
}

TEST (MainEngine, MasterMixOutsideItsRangeActsAsTheNearestEnd)
{
    // With the output gain at +12 dB the wet path is 4x louder than the dry
    // path (the output gain acts on the wet signal only), so the mix shows.
    const auto wet = decibelsToGain (12.0f);
    struct Case
    {
        float mix, expectedGain;
    };

    for (const auto c : { Case { 1.3f, wet }, Case { 1.0f, wet }, Case { -0.2f, 1.0f }, Case { 0.0f, 1.0f },
                          Case { 0.5f, std::sqrt (0.5f) * (1.0f + wet) } })
    {
        auto rig = std::make_unique<EngineRig>();
        rig->filterData.masterOutput = 1.0f;
        rig->filterData.masterMix = c.mix;
        rig->settle (0.1f);

        EXPECT_NEAR (rig->out (511) / 0.1f, c.expectedGain, 1.0e-4f) << "mix " << c.mix;
    }
}

TEST (MainEngine, DryPathWaitsForTheRackLatencyUpToItsLimit)
{
    struct Case
    {
        int rackLatency, expectedDelay;
    };

    for (const auto c : { Case { 0, 0 }, Case { 64, 64 }, Case { 128, 128 }, Case { 200, 128 } })
    {
        auto rig = std::make_unique<EngineRig> (512, 48000.0, rackWithLatency (c.rackLatency));
        ASSERT_EQ (rig->engine->getFxEngineHandler().getNumEngines(), 2);
        rig->filterData.masterMix = 0.0f; // dry only
        rig->settle (0.0f);

        rig->buffer.clear();
        rig->buffer.setSample (0, 0, 1.0f);
        juce::dsp::AudioBlock<float> block (rig->buffer);
        rig->engine->process (juce::dsp::ProcessContextReplacing<float> (block), {});

        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR (rig->out (i), i == c.expectedDelay ? 1.0f : 0.0f, 1.0e-6f)
                << "rack latency " << c.rackLatency << ", sample " << i;
    }
}

TEST (MainEngine, DryPathLeavingALongFullyWetStretchStartsFromTheLatestInput)
{
    // Fully wet, the dry path adds nothing, but the moment the mix moves its
    // first samples come from the latency line: they must be the input just
    // before, not what the line held when the stretch began. Block sizes
    // below and above the line's reach.
    constexpr int latency = 100;

    for (const auto blockSize : { 32, 512 })
    {
        auto rig = std::make_unique<EngineRig> (blockSize, 48000.0, rackWithLatency (latency));
        rig->settle (0.9f);
        for (int i = 0; i < 40; ++i)
            rig->run (0.9f);
        const auto blocksBefore = (latency + blockSize - 1) / blockSize;
        for (int i = 0; i < blocksBefore; ++i)
            rig->run (0.5f);

        rig->filterData.masterMix = 0.0f;
        rig->run (0.25f);

        // The rack passes its input, so the wet signal is this block's input
        // and the dry one the input `latency` samples earlier; the mixer's
        // gains glide linearly over 50 ms.
        const auto steps = std::floor (0.05 * 48000.0);
        for (int i = 0; i < blockSize; ++i)
        {
            const auto dryGain = (float) ((i + 1) / steps);
            const auto dry = i < latency ? 0.5f : 0.25f;
            ASSERT_NEAR (rig->out (i), 0.25f * (1.0f - dryGain) + dry * dryGain, 1.0e-5f)
                << "block size " << blockSize << ", sample " << i;
        }
    }
}

namespace
{
    // A rig pair: the same engine with its rest shortcuts on and off.
    enum class Input
    {
        noise,
        signedZeros, // +0 and -0 in turns
        denormals,
        nonFinite, // noise with a NaN, then an infinity
        loud       // noise up to +-32, beyond the processor's clip
    };

    void fillInput (juce::AudioBuffer<float>& buffer, int numSamples, Input input, juce::Random& random)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
            {
                auto value = random.nextFloat() * 2.0f - 1.0f;
                if (input == Input::signedZeros)
                    value = (i + ch) % 2 == 0 ? 0.0f : -0.0f;
                else if (input == Input::denormals)
                    value = std::numeric_limits<float>::denorm_min() * (float) (i % 7 - 3);
                else if (input == Input::loud)
                    value *= 32.0f;
                buffer.setSample (ch, i, value);
            }

        if (input == Input::nonFinite)
        {
            buffer.setSample (0, numSamples / 2, std::numeric_limits<float>::quiet_NaN());
            buffer.setSample (1, numSamples - 1, -std::numeric_limits<float>::infinity());
        }
    }

    struct LatencySetter
    {
        int latency;
        void operator() (EngineRig& rig) const
        {
            auto* engine = dynamic_cast<LatentFxEngine*> (rig.engine->getFxEngineHandler().getEngine (1));
            ASSERT_NE (engine, nullptr);
            engine->latency = latency;
        }
    };
} // namespace

TEST (MainEngine, RestShortcutsGiveTheFullPathsOutputToTheBit)
{
    // Each step runs its blocks after applying its change; the transport
    // plays at the step's tempo (0: stopped) and may jump inside a loop.
    struct Step
    {
        int blocks, blockSize;
        Input input;
        std::function<void (EngineRig&)> change;
        double bpm = 120.0;
        double ppqJump = 0.0;
        int channels = 2;
        bool fromRest = false; // the block before the change took the rest path
    };
    struct Scenario
    {
        const char* what;
        int latency; // of the test rack; the filter section rack reports its model's
        std::vector<Step> steps;
        bool filterSectionOff = false; // the real filter section alone in the rack, switched off
        float clip = std::numeric_limits<float>::infinity();
    };

    const auto set = [] (float in, float out, float mix, bool rackOn)
    {
        return [=] (EngineRig& rig)
        {
            rig.filterData.masterInput = in;
            rig.filterData.masterOutput = out;
            rig.filterData.masterMix = mix;
            rig.fxData.rackOn = rackOn;
        };
    };
    const auto resting = set (0.5f, 0.5f, 1.0f, true);
    const auto none = [] (EngineRig&) {};
    const auto sectionOn = [] (bool on) { return [on] (EngineRig& rig) { rig.filterData.sectionOn = on; }; };
    const auto fade = [] (EngineRig& rig) { rig.engine->requestFade(); };
    const auto sequencer = [] (bool on) { return [on] (EngineRig& rig) { rig.seqData.seqOn = on; }; };

    // The section settled off passes its input delayed and tells the rack
    // how loud that is, so the master skips its check and clip: loud input
    // beyond the clip, a NaN, every master stage and the rack mix leaving
    // the rest, the section switched on and off, odd and oversized blocks.
    const std::vector<Step> settledSection = {
        { 40, 128, Input::noise, resting },
        { 5, 128, Input::loud, none },
        { 10, 128, Input::noise, none },
        { 1, 128, Input::nonFinite, none },
        { 20, 128, Input::noise, none },
        { 10, 128, Input::noise, set (0.5f, 0.8f, 1.0f, true) },
        { 20, 128, Input::noise, resting },
        { 10, 128, Input::noise, set (0.5f, 0.5f, 0.5f, true) },
        { 30, 128, Input::noise, resting },
        { 10, 128, Input::noise, set (0.5f, 0.5f, 1.0f, false) },
        { 30, 128, Input::loud, resting },
        { 1, 128, Input::noise, fade },
        { 30, 128, Input::noise, none },
        { 10, 128, Input::noise, sectionOn (true) },
        { 40, 128, Input::noise, sectionOn (false) },
        { 3, 128, Input::signedZeros, none },
        { 3, 128, Input::denormals, none },
        { 30, 7, Input::noise, none },
        { 3, 512, Input::loud, none },
        { 20, 1, Input::noise, none },
        { 20, 512, Input::noise, none },
    };

    // The instance at rest (the section settled off, the knobs it reads as
    // they were) and each way out of that rest: a knob the model or the
    // output stage reads, a modulation assigned, the model and with it the
    // latency changed, the sequencer, a signal reset, the modulation rack
    // switched, the transport stopping, starting, jumping back in its loop
    // and changing tempo, mono blocks; then the section heard again.
    const auto svfCutoff = [] (float v) { return [v] (EngineRig& rig) { rig.filterData.svf.cutoff.value = v; }; };
    const auto svfDrivePosition = [] (int v) { return [v] (EngineRig& rig) { rig.filterData.svf.drivePosition = v; }; };
    const auto panKnob = [] (float v) { return [v] (EngineRig& rig) { rig.filterData.pan.value = v; }; };
    const auto levelKnob = [] (float v) { return [v] (EngineRig& rig) { rig.filterData.level.value = v; }; };
    const auto resoModulated = [] (bool on)
    {
        return [on] (EngineRig& rig)
        {
            rig.filterData.svf.reso.rowA = on ? 3 : 0;
            rig.filterData.svf.reso.amountA = on ? 0.5f : 0.0f;
            rig.filterData.svf.reso.enabled = on;
        };
    };
    const auto panModulated = [] (bool on) { return [on] (EngineRig& rig) { rig.filterData.pan.enabled = on; }; };
    const auto model = [] (int type) { return [type] (EngineRig& rig) { rig.filterData.filterType = type; }; };
    const auto signalReset = [] (EngineRig& rig) { rig.engine->requestSignalReset(); };
    const auto modulationOn = [] (bool on) { return [on] (EngineRig& rig) { rig.modData.modulationOn = on; }; };
    const auto moduleList = [] (const char* list)
    {
        return [list] (EngineRig& rig)
        {
            rig.modData.moduleListCache = list;
            rig.modData.parseModuleList();
        };
    };

    // One block with the change, right after a stretch at rest; the stretch
    // is long enough for the cutoff glide a change may start to settle.
    const auto out = [] (std::function<void (EngineRig&)> change, int blockSize = 128, double bpm = 120.0,
                         double jump = 0.0, int channels = 2)
    { return Step{ 1, blockSize, Input::noise, std::move (change), bpm, jump, channels, true }; };
    const auto rest = [none] (double bpm = 120.0) { return Step{ 80, 128, Input::noise, none, bpm }; };

    const std::vector<Step> restingInstance = {
        { 40, 128, Input::noise, resting },
        rest(),
        out (svfCutoff (0.3f)),
        rest(),
        out (svfDrivePosition (1), 64),
        rest(),
        out (panKnob (0.2f)), // heard when the section is switched on before the pan has glided
        { 3, 128, Input::noise, none },
        { 1, 128, Input::noise, sectionOn (true) },
        { 30, 128, Input::noise, none },
        { 1, 128, Input::noise, sectionOn (false) },
        rest(),
        out (levelKnob (0.7f), 33),
        { 2, 33, Input::noise, none },
        { 1, 33, Input::noise, sectionOn (true) },
        { 30, 33, Input::noise, none },
        { 1, 128, Input::noise, sectionOn (false) },
        rest(),
        out (resoModulated (true)),
        { 10, 128, Input::noise, none },
        { 1, 128, Input::noise, resoModulated (false) },
        rest(),
        out (panModulated (true)),
        { 10, 128, Input::noise, panModulated (false) },
        rest(),
        out (model (1)), // no latency
        { 20, 128, Input::noise, none },
        { 1, 128, Input::noise, model (0) },
        rest(),
        rest(),
        out (model (2)), // the same latency, heard when the section is switched on
        { 3, 128, Input::noise, none },
        { 1, 128, Input::noise, sectionOn (true) },
        { 20, 128, Input::noise, none },
        { 1, 128, Input::noise, sectionOn (false) },
        { 1, 128, Input::noise, model (0) },
        rest(),
        rest(),
        out (set (0.6f, 0.5f, 1.0f, true)),
        { 10, 128, Input::noise, resting },
        rest(),
        out (set (0.5f, 0.4f, 1.0f, true)),
        { 10, 128, Input::noise, resting },
        rest(),
        out (set (0.5f, 0.5f, 0.7f, true), 7),
        { 10, 128, Input::noise, resting },
        rest(),
        out (set (0.5f, 0.5f, 1.0f, false), 200),
        { 10, 128, Input::noise, resting },
        rest(),
        out (sequencer (true)),
        { 10, 128, Input::noise, sequencer (false) },
        rest(),
        out (fade),
        rest(),
        out (signalReset),
        rest(),
        out (modulationOn (false)),
        rest(),
        out (modulationOn (true)),
        rest(),
        // A modulator joins the rack (built once the list has waited its
        // longest) and writes the modulation every block while the section
        // and the master could rest; then it leaves again.
        out (moduleList ("MOD:10")),
        { 100, 128, Input::noise, none },
        { 1, 128, Input::noise, moduleList ("MOD:") },
        rest(),
        out (none, 128, 0.0), // the transport stops
        rest (0.0),
        out (none, 128, 120.0), // and starts
        rest(),
        out (none, 128, 97.0), // a new tempo
        rest (97.0),
        out (none, 128, 97.0, -3.0), // a jump back inside the loop
        rest (97.0),
        out (none, 128, 97.0, 2.0), // a jump ahead
        rest (97.0),
        out (none, 128, 97.0, 0.0, 1), // mono
        { 5, 128, Input::noise, none, 97.0, 0.0, 1 },
        rest (97.0),
        { 1, 128, Input::signedZeros, none, 97.0, 0.0, 2, true },
        rest (97.0),
        { 1, 128, Input::denormals, none, 97.0, 0.0, 2, true },
        rest (97.0),
        { 1, 128, Input::nonFinite, none, 97.0, 0.0, 2, true },
        rest (97.0),
        { 1, 128, Input::loud, none, 97.0, 0.0, 2, true },
        rest (97.0),
        out (none, 1, 97.0),
        { 20, 1, Input::noise, none, 97.0 },
        out (none, 512, 97.0),
        { 20, 512, Input::noise, none, 97.0 },
        out (sectionOn (true), 128, 97.0),
        { 20, 128, Input::noise, none, 97.0 },
    };

    const Scenario scenarios[] = {
        { "the rack switched off and on after a long fully wet stretch",
          37,
          { { 40, 512, Input::noise, resting },
            { 12, 512, Input::noise, set (0.5f, 0.5f, 1.0f, false) },
            { 12, 300, Input::noise, resting } } },
        { "the master mix leaving and coming back, blocks below and above the line's reach",
          100,
          { { 30, 7, Input::noise, resting },
            { 20, 33, Input::noise, set (0.5f, 0.5f, 0.3f, true) },
            { 30, 129, Input::noise, resting },
            { 12, 512, Input::noise, set (0.5f, 0.5f, 0.0f, false) },
            { 9, 1, Input::noise, resting },
            { 12, 512, Input::noise, resting } } },
        { "the latency changing while everything rests, then the mixes leaving the rest",
          0,
          { { 20, 64, Input::noise, resting },
            { 3, 64, Input::noise, LatencySetter{ 90 } },
            { 3, 200, Input::noise, LatencySetter{ 128 } },
            { 3, 64, Input::noise, LatencySetter{ 200 } },
            { 2, 17, Input::noise, LatencySetter{ 5 } },
            { 2, 17, Input::noise, LatencySetter{ 120 } },
            { 30, 64, Input::noise, set (0.5f, 0.5f, 0.0f, false) },
            { 3, 64, Input::noise, LatencySetter{ 3 } },
            { 30, 64, Input::noise, resting } } },
        { "the master knobs automated every block, mid-ramp and back to rest",
          12,
          { { 10, 512, Input::noise, resting },
            { 1, 96, Input::noise, set (0.8f, 0.2f, 1.0f, true) },
            { 1, 96, Input::noise, set (0.3f, 0.7f, 0.9f, true) },
            { 1, 96, Input::noise, set (0.31f, 0.69f, 1.0f, true) },
            { 1, 5, Input::noise, set (1.0f, 0.0f, 0.5f, false) },
            { 1, 96, Input::noise, set (0.0f, 1.0f, 1.0f, true) },
            { 1, 96, Input::noise, resting },
            { 40, 96, Input::noise, none },
            { 1, 96, Input::noise, set (0.5f, 0.5f, 0.99f, true) },
            { 40, 96, Input::noise, resting } } },
        { "tempo changes, a stopped transport and a jump back inside a loop",
          20,
          { { 20, 256, Input::noise, resting },
            { 10, 256, Input::noise, none, 97.0 },
            { 10, 256, Input::noise, none, 0.0 },
            { 10, 256, Input::noise, none, 140.0 },
            { 1, 256, Input::noise, none, 140.0, -3.0 },
            { 10, 256, Input::noise, set (0.5f, 0.5f, 0.5f, false), 140.0 },
            { 1, 256, Input::noise, none, 60.0, -2.0 },
            { 20, 256, Input::noise, resting, 60.0 } } },
        { "non-finite, signed-zero and denormal input while resting and after",
          64,
          { { 20, 128, Input::noise, resting },
            { 3, 128, Input::signedZeros, none },
            { 1, 128, Input::nonFinite, none },
            { 5, 128, Input::denormals, none },
            { 1, 128, Input::nonFinite, none },
            { 20, 128, Input::noise, none },
            { 1, 128, Input::signedZeros, set (0.5f, 0.5f, 0.0f, false) },
            { 1, 128, Input::nonFinite, none },
            { 30, 128, Input::noise, resting } } },
        { "the control sequencer starting, playing, stopping and starting again while the master rests",
          16,
          { { 20, 128, Input::noise, resting },
            { 1, 128, Input::noise, sequencer (true) },
            { 30, 128, Input::noise, none },
            { 1, 7, Input::noise, sequencer (false) },
            { 30, 128, Input::noise, none },
            { 2, 33, Input::noise, sequencer (true) },
            { 10, 512, Input::noise, none, 140.0 },
            { 10, 512, Input::noise, sequencer (false) },
            { 5, 64, Input::noise, none, 0.0 },
            { 10, 64, Input::noise, sequencer (true), 0.0 },
            { 10, 64, Input::noise, sequencer (false) } } },
        { "the filter section settled off, no clip", 0, settledSection, true },
        { "the filter section settled off, the processor's clip", 0, settledSection, true,
          NQVantorAudioProcessor::outputClipLevel },
        { "the instance at rest and every way out of it", 0, restingInstance, true },
        { "the instance at rest and every way out of it, the processor's clip", 0, restingInstance, true,
          NQVantorAudioProcessor::outputClipLevel },
        { "the test rack with the processor's clip",
          40,
          { { 30, 128, Input::noise, resting },
            { 5, 128, Input::loud, none },
            { 1, 128, Input::nonFinite, none },
            { 30, 128, Input::loud, set (0.5f, 0.5f, 0.5f, false) } },
          false,
          NQVantorAudioProcessor::outputClipLevel },
    };

    // The real rack with the filter section alone in it, switched off.
    const auto filterSectionOffRack = [] (EngineRig& rig)
    {
        rig.fxTree.setProperty (rig.fxData.orderPropertyId, "FX:10", nullptr);
        rig.fxData.bindToTree (rig.fxTree);
        rig.filterData.sectionOn = false;
    };

    for (const auto& scenario : scenarios)
    {
        SCOPED_TRACE (scenario.what);
        const auto rack = scenario.filterSectionOff ? filterSectionOffRack : rackWithLatency (scenario.latency);
        EngineRig fast (512, 48000.0, rack);
        EngineRig full (512, 48000.0, rack);
        full.engine->setRestShortcuts (false);

        if (scenario.filterSectionOff)
        {
            auto* section = dynamic_cast<Filter_EngineHandler*> (full.engine->getFxEngineHandler().getEngine (0));
            ASSERT_NE (section, nullptr);
            section->useFullPathOnly (true);
        }

        for (auto* rig : { &fast, &full })
            rig->engine->setOutputClip (scenario.clip);

        int knownPeakBlocks = 0;
        int restCountBeforeLastBlock = 0;

        juce::Random random (17);
        double ppq = 0.0;
        int block = 0;

        for (const auto& step : scenario.steps)
        {
            if (step.fromRest)
                ASSERT_EQ (fast.engine->getRestBlockCount(), restCountBeforeLastBlock + 1)
                    << "the change before block " << block << " does not come at rest";

            for (auto* rig : { &fast, &full })
                step.change (*rig);

            ppq = std::max (0.0, ppq + step.ppqJump);

            for (int b = 0; b < step.blocks; ++b, ++block)
            {
                restCountBeforeLastBlock = fast.engine->getRestBlockCount();
                fillInput (fast.buffer, step.blockSize, step.input, random);
                full.buffer.makeCopyOf (fast.buffer);

                auto position = loopingAt (ppq, 0.0, 1000.0);
                position.setBpm (step.bpm > 0.0 ? step.bpm : 120.0);
                position.setIsPlaying (step.bpm > 0.0);

                for (auto* rig : { &fast, &full })
                {
                    auto block512 = juce::dsp::AudioBlock<float> (rig->buffer)
                                        .getSubsetChannelBlock (0, (size_t) step.channels)
                                        .getSubBlock (0, (size_t) step.blockSize);
                    rig->engine->process (juce::dsp::ProcessContextReplacing<float> (block512), position);
                }

                if (step.bpm > 0.0)
                    ppq += step.blockSize / 48000.0 * step.bpm / 60.0;

                // What the racks published: the latency for the host, the hand-over to the modulators.
                const auto& fastRack = fast.engine->getFxEngineHandler();
                const auto& fullRack = full.engine->getFxEngineHandler();
                ASSERT_EQ (fastRack.latencySamples, fullRack.latencySamples) << "block " << block;
                ASSERT_EQ (fastRack.latencyChanged, fullRack.latencyChanged) << "block " << block;
                ASSERT_EQ (fast.modData.previousBlockLength.get(), full.modData.previousBlockLength.get())
                    << "block " << block;
                const auto fastModulation = fast.modulation.getBlock(), fullModulation = full.modulation.getBlock();
                for (size_t ch = 0; ch < fastModulation.getNumChannels(); ++ch)
                    ASSERT_EQ (std::memcmp (fastModulation.getChannelPointer (ch),
                                            fullModulation.getChannelPointer (ch),
                                            sizeof (float) * fastModulation.getNumSamples()),
                               0)
                        << "block " << block << ", modulation channel " << ch;

                for (int ch = 0; ch < step.channels; ++ch)
                    ASSERT_EQ (std::memcmp (fast.buffer.getReadPointer (ch), full.buffer.getReadPointer (ch),
                                            sizeof (float) * (size_t) step.blockSize),
                               0)
                        << "block " << block << ", channel " << ch;

                // What the control sequencer published, on or off.
                ASSERT_EQ (fast.seqData.patternPosition.get(), full.seqData.patternPosition.get()) << "block " << block;
                ASSERT_EQ (fast.seqData.publishedRate.get(), full.seqData.publishedRate.get()) << "block " << block;
                for (size_t k = 0; k < fast.seqData.trackRecords.size(); ++k)
                {
                    ASSERT_EQ (fast.seqData.trackRecords[k].state.get(), full.seqData.trackRecords[k].state.get())
                        << "block " << block << ", track " << k;
                    ASSERT_EQ (fast.seqData.trackRecords[k].changeSample.get(),
                               full.seqData.trackRecords[k].changeSample.get())
                        << "block " << block << ", track " << k;
                }

                EXPECT_LT (full.engine->getFxEngineHandler().outputPeak, 0.0f) << "block " << block;
                if (fast.engine->getFxEngineHandler().outputPeak >= 0.0f)
                    ++knownPeakBlocks;
            }
        }

        // The section's stretches at rest are where the master skips its
        // check, and where the instance takes its rest path.
        EXPECT_EQ (full.engine->getRestBlockCount(), 0);
        if (scenario.filterSectionOff)
        {
            EXPECT_GT (knownPeakBlocks, 100);
            EXPECT_GT (fast.engine->getRestBlockCount(), 100);
        }
        else
        {
            EXPECT_EQ (knownPeakBlocks, 0);
            EXPECT_EQ (fast.engine->getRestBlockCount(), 0);
        }
    }
}

TEST (MainEngine, RestEndsWithARackOrderOrAModuleListPublished)
{
    // A unit or a modulator on its way in: the block that takes the list
    // leaves the rest (the engines join later, when built).
    const std::function<void (EngineRig&)> publish[] = {
        [] (EngineRig& rig) { rig.fxTree.setProperty (rig.fxData.orderPropertyId, "FX:10 20", nullptr); },
        [] (EngineRig& rig)
        {
            rig.modData.moduleListCache = "MOD:10";
            rig.modData.parseModuleList();
        },
    };

    for (const auto& change : publish)
    {
        EngineRig rig (128, 48000.0,
                       [] (EngineRig& r)
                       {
                           r.fxTree.setProperty (r.fxData.orderPropertyId, "FX:10", nullptr);
                           r.fxData.bindToTree (r.fxTree);
                           r.filterData.sectionOn = false;
                       });

        for (int b = 0; b < 200; ++b)
            rig.run (0.25f, playingAt (0.0));

        const auto rests = rig.engine->getRestBlockCount();
        rig.run (0.25f, playingAt (0.0));
        ASSERT_EQ (rig.engine->getRestBlockCount(), rests + 1);

        change (rig);
        rig.run (0.25f, playingAt (0.0));
        EXPECT_EQ (rig.engine->getRestBlockCount(), rests + 1);
    }
}

TEST (MainEngine, TempoReachesEveryHandlerOnlyWhilePlaying)
{
    struct Case
    {
        double bpm;
        float expectedReciprocal;
    };

    for (const auto c : { Case { 5.0, 0.1f }, Case { 10.0, 0.1f }, Case { 140.0, 1.0f / 140.0f } })
    {
        auto rig = std::make_unique<EngineRig>();
        rig->run (0.5f, playingAt (0.0, c.bpm));

        // While the host is stopped the handlers keep the tempo they have.
        rig->run (0.5f, stoppedAt (0.0, 90.0));

        SCOPED_TRACE (c.bpm);
        const auto bpm = (float) c.bpm;
        EXPECT_EQ (rig->filterData.tempo.get(), bpm);
        EXPECT_EQ (rig->modData.tempo.get(), bpm);
        EXPECT_EQ (rig->fxData.tempo.get(), bpm);
        EXPECT_EQ (rig->seqData.tempo.get(), bpm);
        EXPECT_FLOAT_EQ (rig->fxData.tempoReciprocal.get(), c.expectedReciprocal);
        EXPECT_FLOAT_EQ (rig->seqData.tempoReciprocal.get(), c.expectedReciprocal);
        EXPECT_FALSE (rig->seqData.hostPlaying.get());
    }
}

TEST (MainEngine, HandlersKeepTheirTempoWithoutAPlayingHost)
{
    auto rig = std::make_unique<EngineRig>();
    auto noTempo = playingAt (3.0);
    noTempo.setBpm ({});

    for (const auto& position : { juce::Optional<Position>{}, juce::Optional<Position> { stoppedAt (1.0, 90.0) },
                                  juce::Optional<Position> { noTempo } })
    {
        rig->run (0.5f, position);
        EXPECT_EQ (rig->filterData.tempo.get(), 120.0f);
        EXPECT_EQ (rig->seqData.tempo.get(), 120.0f);
        EXPECT_FLOAT_EQ (rig->fxData.tempoReciprocal.get(), 1.0f / 120.0f);
    }

    // The playing host without a tempo still gives its position.
    EXPECT_TRUE (rig->seqData.hostPlaying.get());
    EXPECT_EQ (rig->seqData.hostPosition.get(), 3.0);
}

TEST (MainEngine, FirstPlayingBlockAfterAStopResets)
{
    // A stopped block starts a new input-gain ramp; the reset of the next
    // playing block snaps it to its target and clears the modulation buffer.
    struct Case
    {
        bool stoppedBefore;
        bool expectReset;
    };

    for (const auto c : { Case { true, true }, Case { false, false } })
    {
        auto rig = std::make_unique<EngineRig>();
        rig->settle (0.5f, playingAt (0.0));

        rig->filterData.masterInput = 0.0f; // -12 dB, ramped over 40 ms
        rig->run (0.5f, c.stoppedBefore ? stoppedAt (1.0) : playingAt (1.0));
        EXPECT_GT (rig->out (511), 0.5f * decibelsToGain (-12.0f) + 0.01f);

        rig->modulation.getBlock().fill (1.0f);
        rig->run (0.5f, playingAt (1.1));

        SCOPED_TRACE (c.stoppedBefore ? "after a stop" : "while playing");
        const auto snapped = 0.5f * decibelsToGain (-12.0f);
        if (c.expectReset)
            EXPECT_NEAR (rig->out (0), snapped, 1.0e-5f);
        else
            EXPECT_GT (rig->out (0), snapped + 0.01f);

        EXPECT_EQ (rig->modulation.getBlock().getSample (20, 100), c.expectReset ? 0.0f : 1.0f);
        EXPECT_FALSE (rig->engine->isTransportStopped());
    }
}

TEST (MainEngine, NearTheLoopEndTheModulationHoldIsSkipped)
{
    // Loop 4..8 beats at 120 BPM: a 512-sample block at 48 kHz spans 0.0213 beats.
    struct Step
    {
        double ppq;
        bool expectNear;
    };

    // Only channels that a modulator writes are held: LFO 8 (channel 7) is in
    // the rack, built as an engine that leaves its channel as it finds it.
    auto rig = std::make_unique<EngineRig> (512, 48000.0, [] (EngineRig& r) {
        r.engine->getModEngineHandler().setEngineFactory (
            [&r] (int type) -> std::unique_ptr<NqModEngineBase>
            { return std::make_unique<RestartCountingEngine> (type, r.modData, r.seqData); });
        r.modData.moduleListCache = "MOD:80";
        r.modData.parseModuleList();
    });
    rig->run (0.5f, loopingAt (7.0, 4.0, 8.0));
    ASSERT_EQ (rig->engine->getModEngineHandler().getNumEngines(), 1);

    for (const auto step :
         { Step { 7.90, false }, Step { 7.94, true }, Step { 7.97, true }, Step { 4.0, false }, Step { 4.02, false } })
    {
        rig->fillModulationChannel (7);
        rig->run (0.5f, loopingAt (step.ppq, 4.0, 8.0));

        SCOPED_TRACE (step.ppq);
        EXPECT_EQ (rig->engine->isLoopEndNear(), step.expectNear);

        // The hold step flattens a channel to one of the previous block's
        // last values; near the loop end the channel keeps what was in it.
        const auto first = rig->modulation.getBlock().getSample (7, 0);
        const auto last = rig->modulation.getBlock().getSample (7, 511);
        if (step.expectNear)
        {
            EXPECT_EQ (first, 1.0f);
            EXPECT_EQ (last, 512.0f);
        }
        else
        {
            EXPECT_EQ (first, last);
            EXPECT_GE (first, 511.0f);
        }
    }
}

TEST (MainEngine, OnlyAJumpBackInsideAnActiveLoopRestartsTheModulators)
{
    struct Case
    {
        bool looping;
        double from, to;
        int expectedRestarts;
    };

    for (const auto c :
         { Case { true, 6.0, 5.0, 1 }, Case { true, 7.98, 4.0, 1 }, Case { true, 5.0, 6.0, 0 }, Case { false, 7.0, 3.0, 0 },
           Case { true, 10.0, 9.0, 0 }, Case { true, 6.0, 3.0, 0 }, Case { true, 9.0, 5.0, 0 } })
    {
        auto rig = std::make_unique<EngineRig> (512, 48000.0, addRestartCounter);
        auto* counter = restartCounterOf (*rig);
        ASSERT_NE (counter, nullptr);

        rig->run (0.5f, loopingAt (c.from, 4.0, 8.0, c.looping));
        rig->run (0.5f, loopingAt (c.to, 4.0, 8.0, c.looping));

        SCOPED_TRACE (juce::String (c.from) + " -> " + juce::String (c.to) + (c.looping ? " looping" : ""));
        EXPECT_EQ (counter->restarts, c.expectedRestarts);

        // The restart comes before the modulators process the block.
        EXPECT_EQ (counter->restartsWhenProcessed, c.expectedRestarts);
    }
}

TEST (MainEngine, ProcessingAllocatesNothingThroughTransportChanges)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    auto rig = std::make_unique<EngineRig> (256, 44100.0,
                                            [] (EngineRig& r)
                                            {
                                                rackWithLatency (64) (r);
                                                addRestartCounter (r);
                                            });
    rig->settle (0.5f, playingAt (0.0));

    const std::vector<juce::Optional<Position>> positions{
        stoppedAt (2.0),      playingAt (2.0, 97.0),     loopingAt (7.99, 4.0, 8.0), loopingAt (4.0, 4.0, 8.0), {},
        playingAt (1.0, 5.0), loopingAt (6.0, 4.0, 8.0), loopingAt (5.0, 4.0, 8.0)
    };

    std::size_t allocations = 0;
    for (int round = 0; round < 4; ++round)
    {
        // Odd rounds as after a state load: the signal state is cleared at the fade's bottom.
        if (round % 2 == 0)
            rig->engine->requestFade();
        else
            rig->engine->requestSignalReset();
        for (const auto& position : positions)
        {
            nqtest::ScopedAllocationCounter counter;
            rig->run (0.5f, position);
            allocations += counter.getCount();
        }
    }
    EXPECT_EQ (allocations, 0u);
    ASSERT_NE (restartCounterOf (*rig), nullptr);
    EXPECT_GT (restartCounterOf (*rig)->restarts, 0);
}

//==============================================================================
namespace
{
    // An effect engine with signal memory: each output sample is the input
    // plus a residue that decays very slowly, and a NaN or infinity that gets
    // in stays until its signal state is cleared. Like a filter model, it
    // keeps playing through a plain reset.
    struct HoldingFxEngine : NqFxEngineBase
    {
        using NqFxEngineBase::NqFxEngineBase;

        void prepare (const juce::dsp::ProcessSpec& newSpec) override
        {
            NqFxEngineBase::prepare (newSpec);
            prepared = true;
            residue = 0.0f;
        }

        void clearSignalState() noexcept override
        {
            reset();
            residue = 0.0f;
        }

        void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override
        {
            auto block = context.getOutputBlock();
            for (size_t i = 0; i < block.getNumSamples(); ++i)
            {
                const auto in = block.getSample (0, (int) i);
                if (! std::isfinite (in))
                    residue = in;
                for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
                    block.setSample ((int) ch, (int) i, block.getSample ((int) ch, (int) i) + residue);
                residue *= 0.99999f;
            }
        }

        float residue = 0.0f;
    };

    std::function<void (EngineRig&)> rackWithHoldingEngine()
    {
        return [] (EngineRig& rig)
        {
            rig.engine->getFxEngineHandler().setEngineFactory (
                [&rig] (int type) -> std::unique_ptr<NqFxEngineBase>
                { return std::make_unique<HoldingFxEngine> (type, rig.fxData, rig.modData, rig.seqData); });
            rig.fxTree.setProperty (rig.fxData.orderPropertyId, "FX:20", nullptr);
            rig.fxData.bindToTree (rig.fxTree);
        };
    }

    HoldingFxEngine* holdingEngineOf (EngineRig& rig)
    {
        return dynamic_cast<HoldingFxEngine*> (rig.engine->getFxEngineHandler().getEngine (0));
    }
} // namespace

TEST (MainEngine, NonFiniteBlockIsOutputSilentAndTheNextBlocksAreClean)
{
    struct Case
    {
        float bad;
        int at;
    };
    constexpr auto inf = std::numeric_limits<float>::infinity();

    for (const auto c : { Case { std::numeric_limits<float>::quiet_NaN(), 0 }, Case { inf, 300 }, Case { -inf, 511 } })
    {
        auto rig = std::make_unique<EngineRig> (512, 48000.0, rackWithHoldingEngine());
        rig->settle();
        ASSERT_NE (holdingEngineOf (*rig), nullptr);
        ASSERT_FLOAT_EQ (rig->out (511), 0.5f);

        // A bad sample from the host reaches the engine and stays in it.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (rig->buffer.getWritePointer (ch), 0.5f, rig->blockSize);
        rig->buffer.setSample (0, c.at, c.bad);
        juce::dsp::AudioBlock<float> block (rig->buffer);
        {
            nqtest::ScopedAllocationCounter counter;
            rig->engine->process (juce::dsp::ProcessContextReplacing<float> (block), {});
            EXPECT_EQ (counter.getCount(), 0u);
        }

        SCOPED_TRACE (c.bad);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < rig->blockSize; ++i)
                ASSERT_EQ (rig->out (i, ch), 0.0f) << "channel " << ch << " sample " << i;

        // The next blocks are finite and fade back in from silence, without a jump.
        float previous = 0.0f;
        for (int b = 0; b < 5; ++b)
        {
            rig->run (0.5f);
            for (int i = 0; i < rig->blockSize; ++i)
            {
                ASSERT_TRUE (std::isfinite (rig->out (i))) << "block " << b << " sample " << i;
                ASSERT_LE (rig->out (i) - previous, 0.01f) << "block " << b << " sample " << i;
                previous = rig->out (i);
            }
        }
        EXPECT_FLOAT_EQ (rig->out (511), 0.5f);
    }
}

TEST (MainEngine, SignalResetAfterAStateLoadClearsWhatTheEnginesHeld)
{
    for (const bool resetRequested : { false, true })
    {
        auto rig = std::make_unique<EngineRig> (512, 48000.0, rackWithHoldingEngine());
        rig->settle();
        auto* holding = holdingEngineOf (*rig);
        ASSERT_NE (holding, nullptr);

        // What a previous state left in the engine's memory.
        holding->residue = 1.0f;

        if (resetRequested)
            rig->engine->requestSignalReset();
        else
            rig->engine->requestFade();

        // 40 ms down, the reset at the bottom, 40 ms back up.
        for (int b = 0; b < 12; ++b)
            rig->run (0.5f);

        if (resetRequested)
            EXPECT_FLOAT_EQ (rig->out (511), 0.5f);
        else
            EXPECT_GT (rig->out (511), 1.0f); // a plain fade keeps the engine's memory
    }
}

//==============================================================================
namespace
{
    struct TestPlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override { return position; }
        juce::Optional<PositionInfo> position;
    };

    struct ReadyProcessor
    {
        explicit ReadyProcessor (int blockSize)
        {
            processor->setRateAndBufferSizeDetails (48000.0, blockSize);
            processor->prepareToPlay (48000.0, blockSize);
            ready = nqtest::runMessageLoopUntil ([this] { return processor->isReadyToProcess(); }, 2000);
        }

        std::unique_ptr<NQVantorAudioProcessor> processor = std::make_unique<NQVantorAudioProcessor>();
        bool ready = false;
    };
} // namespace

TEST (MainEngineInProcessor, FirstProcessedBlocksFadeInAndThenPassAtUnity)
{
    ReadyProcessor r (512);
    ASSERT_TRUE (r.ready);

    // The master section is under test: with the effect rack switched off
    // its output is the input (the rack crossfades to dry within 50 ms).
    r.processor->fxMainTree.setProperty ("F_Z0_a0", 0.0, nullptr);

    juce::AudioBuffer<float> buffer (3, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 6; ++block)
    {
        for (int ch = 0; ch < 3; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, 512);
        r.processor->processBlock (buffer, midi);

        if (block == 0)
            EXPECT_LT (buffer.getSample (0, 0), 0.001f);
    }
    EXPECT_FLOAT_EQ (buffer.getSample (0, 511), 0.25f);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 511), 0.25f);
}

TEST (MainEngineInProcessor, HostParameterSetAfterAnIdleStretchActsAtOnce)
{
    // The filter section off and the racks empty: the instance does next to
    // no work, which must not keep a host's change from being heard in the
    // very next block.
    ReadyProcessor r (512);
    ASSERT_TRUE (r.ready);
    r.processor->setParameterValue (r.processor->parameterTable.paramIds.indexOf ("A0_a0"), 0.0f);

    juce::AudioBuffer<float> buffer (3, 512);
    juce::MidiBuffer midi;
    const auto runBlock = [&]
    {
        for (int ch = 0; ch < 3; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, 512);
        r.processor->processBlock (buffer, midi);
    };

    for (int block = 0; block < 200; ++block)
        runBlock();
    ASSERT_FLOAT_EQ (buffer.getSample (0, 511), 0.25f);

    r.processor->setParameterValue (r.processor->parameterTable.paramIds.indexOf ("A0_i0"), 0.0f); // -12 dB
    runBlock();
    EXPECT_LT (buffer.getSample (0, 511), 0.25f * 0.9f); // already on its way down within the block

    for (int block = 0; block < 4; ++block)
        runBlock();
    EXPECT_NEAR (buffer.getSample (0, 511), 0.25f * juce::Decibels::decibelsToGain (-12.0f), 1.0e-5f);
    EXPECT_NEAR (buffer.getSample (1, 511), 0.25f * juce::Decibels::decibelsToGain (-12.0f), 1.0e-5f);
}

TEST (MainEngineInProcessor, HostLearnsTheRackLatencyWhenPreparedAndAfterEachRackChange)
{
    auto processor = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *processor;
    p.getMainEngine().getFxEngineHandler().setEngineFactory (
        [&p] (int type) -> std::unique_ptr<NqFxEngineBase>
        { return std::make_unique<LatentFxEngine> (type, type == 1 ? 96 : 0, p.fxData, p.modData, p.seqData); });
    p.fxMainTree.setProperty (p.fxData.orderPropertyId, "FX:10 20", nullptr);

    p.setRateAndBufferSizeDetails (48000.0, 64);
    p.prepareToPlay (48000.0, 64);
    EXPECT_EQ (p.getLatencySamples(), 96);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return p.isReadyToProcess(); }, 2000));

    juce::AudioBuffer<float> buffer (3, 64);
    juce::MidiBuffer midi;
    const auto runBlock = [&]
    {
        buffer.clear();
        p.processBlock (buffer, midi);
        return p.getLatencySamples();
    };

    // Removing the latent unit: the block that applies the change finds the
    // new sum, the next block reports it.
    p.fxMainTree.setProperty (p.fxData.orderPropertyId, "FX:10", nullptr);
    EXPECT_EQ (runBlock(), 96);
    EXPECT_EQ (runBlock(), 0);

    // Adding it back: a block asks for the engine, the message thread builds
    // it, the next block applies it and the one after reports the sum.
    p.fxMainTree.setProperty (p.fxData.orderPropertyId, "FX:20 10", nullptr);
    EXPECT_EQ (runBlock(), 0);
    nqtest::runMessageLoopFor (100);
    EXPECT_EQ (runBlock(), 0);
    EXPECT_EQ (runBlock(), 96);

    // New settings prepare the rack again; the host keeps the rack's latency.
    p.prepareToPlay (44100.0, 128);
    EXPECT_EQ (p.getLatencySamples(), 96);
}

TEST (MainEngineInProcessor, LaterPiecesOfALongHostBlockSeeTheAdvancedPosition)
{
    ReadyProcessor r (32);
    ASSERT_TRUE (r.ready);

    TestPlayHead playHead;
    playHead.position = playingAt (2.0, 120.0);
    r.processor->setPlayHead (&playHead);

    // 100 samples in pieces of 32: the last piece starts 96 samples in.
    juce::AudioBuffer<float> buffer (3, 100);
    buffer.clear();
    juce::MidiBuffer midi;
    r.processor->processBlock (buffer, midi);

    EXPECT_NEAR (r.processor->seqData.hostPosition.get(), 2.0 + 96.0 / 48000.0 * 2.0, 1.0e-9);
    EXPECT_TRUE (r.processor->seqData.hostPlaying.get());
    r.processor->setPlayHead (nullptr);
}

// The output clip runs inside the engine's last pass: every piece of a host
// block longer than the prepared size, both channels, is limited to the
// clip level, sounds within it pass unchanged, and a block the host sends
// with a NaN still comes out silent rather than clipped.
TEST (MainEngineInProcessor, OutputIsClippedInEveryPieceOfAHostBlock)
{
    ReadyProcessor r (64);
    ASSERT_TRUE (r.ready);
    r.processor->fxMainTree.setProperty ("F_Z0_a0", 0.0, nullptr); // the rack off: the output is the input
    r.processor->setParameterValue (r.processor->parameterIds.indexOf ("A0_a0"), 0.0f);

    constexpr int length = 200; // four pieces, the last one short
    constexpr auto clip = NQVantorAudioProcessor::outputClipLevel;
    // Periodic over 8 samples, so the rack's dry path, delayed by its latency, reads the same values.
    const auto inputAt = [] (int ch, int i)
    { return (float) ((((i % 8) + 8) % 8) - 4) * (ch == 0 ? 9.0f : -7.0f) + 0.5f; };
    const auto latency = r.processor->getLatencySamples();

    juce::AudioBuffer<float> buffer (3, length);
    juce::MidiBuffer midi;
    const auto run = [&] (bool withNaN)
    {
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < length; ++i)
                buffer.setSample (ch, i, ch < 2 ? inputAt (ch, i) : 0.0f);
        if (withNaN)
            buffer.setSample (1, 150, std::numeric_limits<float>::quiet_NaN());
        r.processor->processBlock (buffer, midi);
    };

    for (int block = 0; block < 30; ++block) // past the fade-in and the rack's crossfade
        run (false);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), juce::jlimit (-clip, clip, inputAt (ch, i - latency)))
                << "channel " << ch << ", sample " << i;

    run (true);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 128; i < 192; ++i) // the piece that held the NaN
            ASSERT_EQ (buffer.getSample (ch, i), 0.0f) << "channel " << ch << ", sample " << i;
}

TEST (MainEngineInProcessor, RestPathGivesTheFullPathsOutputWhateverHostParameterMoves)
{
    // Two idle instances (the filter section off, the racks empty) as a host
    // drives them, one of them on the full path: every host parameter in
    // turn moves after a stretch at rest and moves back, in host blocks of
    // the prepared size, longer ones the processor splits, and odd ones.
    constexpr int blockSize = 256, longest = 600;
    ReadyProcessor fast (blockSize), full (blockSize);
    ASSERT_TRUE (fast.ready && full.ready);

    auto& fullEngine = full.processor->getMainEngine();
    fullEngine.setRestShortcuts (false);
    auto* section = dynamic_cast<Filter_EngineHandler*> (fullEngine.getFxEngineHandler().getEngine (0));
    ASSERT_NE (section, nullptr);
    section->useFullPathOnly (true);

    TestPlayHead playHead;
    playHead.position = playingAt (0.0);
    for (auto* r : { &fast, &full })
    {
        r->processor->setPlayHead (&playHead);
        r->processor->setParameterValue (r->processor->parameterTable.paramIds.indexOf ("A0_a0"), 0.0f);
    }

    juce::AudioBuffer<float> fastBuffer (3, longest), fullBuffer (3, longest);
    juce::MidiBuffer midi;
    juce::Random random (5);
    const int lengths[] = { blockSize, blockSize, longest, blockSize, 37 };
    double ppq = 0.0;
    int block = 0;

    const auto run = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b, ++block)
        {
            const auto n = lengths[block % 5];
            fastBuffer.setSize (3, n, false, false, true);
            fullBuffer.setSize (3, n, false, false, true);
            fillInput (fastBuffer, n, Input::noise, random);
            fastBuffer.clear (2, 0, n);
            fullBuffer.makeCopyOf (fastBuffer, true);

            playHead.position = playingAt (ppq);
            fast.processor->processBlock (fastBuffer, midi);
            full.processor->processBlock (fullBuffer, midi);
            ppq += n / 48000.0 * 2.0;

            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ (std::memcmp (fastBuffer.getReadPointer (ch), fullBuffer.getReadPointer (ch),
                                        sizeof (float) * (size_t) n),
                           0)
                    << "block " << block << ", channel " << ch;
            ASSERT_EQ (fast.processor->getLatencySamples(), full.processor->getLatencySamples()) << "block " << block;
        }
    };

    // As JUCE's wrappers hand a host's value over on the audio thread.
    const auto hand = [&] (int index, float value)
    {
        for (auto* r : { &fast, &full })
        {
            auto* parameter = r->processor->getParameters()[index];
            parameter->setValue (value);
            parameter->sendValueChangedMessageToListeners (value);
        }
    };

    auto& fastEngine = fast.processor->getMainEngine();
    run (60);
    ASSERT_GT (fastEngine.getRestBlockCount(), 0);

    const auto& parameters = fast.processor->getParameters();
    for (int index = 0; index < parameters.size(); ++index)
    {
        SCOPED_TRACE (parameters[index]->getName (64).toStdString());
        const auto before = parameters[index]->getValue();

        const auto restsBefore = fastEngine.getRestBlockCount();
        run (1);
        ASSERT_EQ (fastEngine.getRestBlockCount(), restsBefore + 1) << "the move does not come at rest";

        hand (index, before < 0.5f ? 0.9f : 0.1f);
        run (4);
        hand (index, before);
        run (40);
    }

    EXPECT_EQ (fullEngine.getRestBlockCount(), 0);
}
