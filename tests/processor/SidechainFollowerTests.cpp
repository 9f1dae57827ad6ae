#include "processor/NQVantorAudioProcessor.h"
#include "engine/MainEngine.h"
#include "shared/ModSourceId.h"
#include "support/HeadlessJuce.h"
#include "tests/engine/modulators/ModulatorEngineRig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
    constexpr int follower = 1; // the rack's second envelope follower
    constexpr int followerChannel = ModSourceId::envfFirst + follower;
    constexpr double rate = 48000.0;

    enum class Event
    {
        none,
        switchToSidechain, // the follower starts on the input and is switched over
        switchToInput,     // and the other way
        disableSidechain   // the host disables the sidechain bus and prepares again
    };

    struct Case
    {
        const char* what;
        int mainInputs;    // 1 or 2
        int keyChannels;   // 0: the sidechain bus disabled
        int hostBlock;     // samples the host hands over a block
        int preparedBlock; // the prepared maximum (a longer host block runs in pieces)
        Event event;
    };

    juce::AudioChannelSet channelSet (int channels)
    {
        return channels == 0 ? juce::AudioChannelSet::disabled()
                             : juce::AudioChannelSet::canonicalChannelSet (channels);
    }

    bool useLayout (NQVantorAudioProcessor& p, int mainInputs, int keyChannels)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (channelSet (mainInputs));
        layout.inputBuses.add (channelSet (keyChannels));
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        return p.setBusesLayout (layout);
    }

    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    // The follower as the processor's rack runs it, beside the same follower
    // run alone on what it should hear: per piece of each host block, the
    // main input (a mono one on both sides) and the key as the processor
    // took it before (a mono key copied, a stereo one as (L + R) x 0.707, no
    // key as silence), so its output is the one the processor gave.
    struct FollowerBeside
    {
        explicit FollowerBeside (const Case& c)
            : c (c)
            , reference (followerChannel, rate, c.preparedBlock)
        {
            ready = useLayout (p, c.mainInputs, c.keyChannels);
            p.setRateAndBufferSizeDetails (rate, c.preparedBlock);
            p.prepareToPlay (rate, c.preparedBlock);
            ready = ready && nqtest::runMessageLoopUntil ([this] { return p.isReadyToProcess(); }, 10000);

            // Settings that make the level move quickly with the key.
            for (auto* record : { &p.modData.envfUnits[follower], &reference.mod->envfUnits[follower] })
            {
                record->rise.value = 0.05f;
                record->fall.value = 0.1f;
                record->inputGain.value = 0.7f;
                record->followSidechain = c.event != Event::switchToSidechain;
            }
        }

        void fillHostBlock()
        {
            host.setSize (std::max (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), c.hostBlock, false,
                          false, true);
            for (int ch = 0; ch < host.getNumChannels(); ++ch)
                for (int i = 0; i < c.hostBlock; ++i)
                {
                    // Every channel its own tone and level, bursts with silence between.
                    const auto t = (double) (played + i);
                    const auto burst = ((played + i) / 1500 + ch) % 3 != 0 ? 1.0 : 0.0;
                    host.setSample (ch, i,
                                    (float) (burst * (0.2 + 0.25 * ch) * std::sin (t * (0.01 + 0.013 * ch) + ch)));
                }
        }

        // One host block through the processor; `handed` keeps what the host handed over.
        void processBlock()
        {
            fillHostBlock();
            handed.makeCopyOf (host, true);
            p.processBlock (host, midi);
            played += c.hostBlock;
        }

        // The reference through the block last handed over.
        void runReference()
        {
            const auto offset = c.mainInputs; // the key follows the main input
            for (int start = 0; start < c.hostBlock; start += c.preparedBlock)
            {
                const auto n = std::min (c.preparedBlock, c.hostBlock - start);
                for (int ch = 0; ch < 2; ++ch)
                    reference.audio.copyFrom (ch, 0, handed, std::min (ch, c.mainInputs - 1), start, n);

                key.clear();
                if (keyChannels > 0)
                {
                    auto* k = key.getWritePointer (0);
                    juce::FloatVectorOperations::copy (k, handed.getReadPointer (offset, start), n);
                    if (keyChannels > 1)
                    {
                        juce::FloatVectorOperations::add (k, handed.getReadPointer (offset + 1, start), n);
                        juce::FloatVectorOperations::multiply (k, 0.707f, n);
                    }
                }
                reference.gate->setSidechainBlock (juce::dsp::AudioBlock<float> (key));
                reference.process (n);
            }
        }

        // The last piece of the last block, sample by sample, to the bit.
        ::testing::AssertionResult sameAsReference() const
        {
            const auto n = (c.hostBlock - 1) % c.preparedBlock + 1;
            for (int i = 0; i < n; ++i)
            {
                const auto ours = p.getModulationBlock().getSample (followerChannel, i);
                const auto theirs = reference.sample (followerChannel, i);
                if (! sameBits (ours, theirs))
                    return ::testing::AssertionFailure()
                           << "sample " << i << ": " << ours << " against " << theirs << " at " << played;
            }
            return ::testing::AssertionSuccess();
        }

        const Case& c;
        std::unique_ptr<NQVantorAudioProcessor> owner = std::make_unique<NQVantorAudioProcessor>();
        NQVantorAudioProcessor& p = *owner;
        nqtest::ModulatorEngineRig reference;
        juce::AudioBuffer<float> host, handed;
        juce::AudioBuffer<float> key{ 1, c.preparedBlock };
        int keyChannels = c.keyChannels;
        juce::MidiBuffer midi;
        int played = 0;
        bool ready = false;
    };
} // namespace

// A follower set to the sidechain hears the key of every piece of every
// block in each layout the host can give (mono or stereo main input, mono,
// stereo or no sidechain, host blocks longer than the prepared size), also
// when it joins the rack or is switched over while the host plays: its
// output matches, to the bit, that of the same follower fed the key as the
// processor has always taken it. A host that disables the sidechain bus
// leaves the follower hearing silence, not the last key repeated.
TEST (SidechainFollower, HearsTheKeyOfEveryLayoutToTheBit)
{
    const Case cases[] = {
        { "stereo main, mono key", 2, 1, 64, 64, Event::none },
        { "stereo main, stereo key", 2, 2, 64, 64, Event::none },
        { "mono main, mono key", 1, 1, 64, 64, Event::none },
        { "mono main, stereo key", 1, 2, 64, 64, Event::none },
        { "stereo main, no key", 2, 0, 64, 64, Event::none },
        { "mono main, no key", 1, 0, 64, 64, Event::none },
        { "stereo main, mono key, in pieces", 2, 1, 100, 32, Event::none },
        { "mono main, mono key, in pieces", 1, 1, 100, 32, Event::none },
        { "mono main, stereo key, in pieces", 1, 2, 75, 32, Event::none },
        { "stereo main, stereo key, switched over", 2, 2, 64, 64, Event::switchToSidechain },
        { "mono main, mono key, switched over", 1, 1, 64, 64, Event::switchToSidechain },
        { "mono main, stereo key, switched over in pieces", 1, 2, 100, 32, Event::switchToSidechain },
        { "mono main, mono key, switched back to the input", 1, 1, 64, 64, Event::switchToInput },
        { "stereo main, mono key, bus disabled", 2, 1, 64, 64, Event::disableSidechain },
        { "mono main, stereo key, bus disabled", 1, 2, 64, 64, Event::disableSidechain },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FollowerBeside f (c);
        ASSERT_TRUE (f.ready);

        // The follower joins the rack while the host plays (the module list
        // is taken at the start of a block); the reference starts with the
        // block in which it first runs.
        float peak = 0.0f;
        f.p.modMainTree.setProperty ("M_Z0_b0", "MOD:" + juce::String ((followerChannel + 1) * 10), nullptr);
        auto& rack = f.p.getMainEngine().getModEngineHandler();
        for (int i = 0; i < 400 && rack.getNumEngines() == 0; ++i)
        {
            nqtest::runMessageLoopFor (2);
            f.processBlock();
        }
        ASSERT_EQ (rack.getNumEngines(), 1);
        ASSERT_EQ (rack.getEngine (0)->getInstance(), follower);
        f.runReference();
        ASSERT_TRUE (f.sameAsReference()) << "the first block";

        for (int block = 0; block < 120; ++block)
        {
            if (block == 40)
            {
                if (c.event == Event::switchToSidechain || c.event == Event::switchToInput)
                    for (auto* record : { &f.p.modData.envfUnits[follower], &f.reference.mod->envfUnits[follower] })
                        record->followSidechain = c.event == Event::switchToSidechain;

                if (c.event == Event::disableSidechain)
                {
                    // As a host does it: the layout between blocks, then the
                    // same settings again (the follower keeps its state).
                    ASSERT_TRUE (useLayout (f.p, c.mainInputs, 0));
                    f.p.prepareToPlay (rate, c.preparedBlock);
                    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&f] { return f.p.isReadyToProcess(); }, 10000));
                    f.keyChannels = 0;
                }
            }

            f.processBlock();
            f.runReference();
            ASSERT_TRUE (f.sameAsReference()) << "block " << block;
            peak = std::max (peak, f.p.getModulationBlock().getSample (followerChannel, 0));
        }

        // The key moved the follower: it did not read silence all along.
        if (c.keyChannels > 0 && c.event == Event::none)
            EXPECT_GT (peak, 0.05f);
    }
}
