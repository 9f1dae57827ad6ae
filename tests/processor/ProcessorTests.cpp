#include "processor/NQVantorAudioProcessor.h"
#include "processor/ProcessorTimerId.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <thread>

namespace
{
    using Layout = juce::AudioProcessor::BusesLayout;

    Layout makeLayout (juce::AudioChannelSet mainIn, juce::AudioChannelSet out, juce::AudioChannelSet sidechain)
    {
        Layout layout;
        layout.inputBuses.add (mainIn);
        layout.inputBuses.add (sidechain);
        layout.outputBuses.add (out);
        return layout;
    }

    void switchRackOff (NQVantorAudioProcessor& p)
    {
        p.fxMainTree.setProperty ("F_Z0_a0", 0.0, nullptr);
    }

    // Processes `seconds` of blocks filled by `fill`, so constant input has
    // passed every ramp and delay; the buffer then holds the last block.
    template <typename Fill>
    void processFor (NQVantorAudioProcessor& p, juce::AudioBuffer<float>& buffer, double seconds, Fill&& fill)
    {
        juce::MidiBuffer midi;
        for (int done = 0; done < (int) (seconds * 48000.0); done += buffer.getNumSamples())
        {
            fill (buffer);
            p.processBlock (buffer, midi);
        }
    }

    // A processor prepared at 48 kHz whose ready gate has opened.
    struct ReadyProcessor
    {
        explicit ReadyProcessor (int blockSize = 64, double rate = 48000.0)
            : owner (std::make_unique<NQVantorAudioProcessor>()), processor (*owner)
        {
            // These tests are about the processor's own path (gate, clip,
            // buffers), so the effect rack is switched off: its output is then
            // the input, delayed by the rack's latency.
            switchRackOff (processor);
            processor.setRateAndBufferSizeDetails (rate, blockSize);
            processor.prepareToPlay (rate, blockSize);
            ready = nqtest::runMessageLoopUntil ([this] { return processor.isReadyToProcess(); }, 2000);

            // The output fades in over 40 ms after preparation and the rack
            // crossfades to its dry path over 50 ms; the tests start after both.
            juce::AudioBuffer<float> silence (3, blockSize);
            juce::MidiBuffer midi;
            for (int done = 0; ready && done < (int) (0.1 * rate); done += blockSize)
            {
                silence.clear();
                processor.processBlock (silence, midi);
            }
        }

        std::unique_ptr<NQVantorAudioProcessor> owner;
        NQVantorAudioProcessor& processor;
        bool ready = false;
    };

    void fillRamp (juce::AudioBuffer<float>& buffer, float scale)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, scale * (float) (i + 1) * (ch == 0 ? 1.0f : -0.5f) / (float) buffer.getNumSamples());
    }
}

TEST (Processor, DeclaresInputOutputAndSidechainBuses)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
    auto& p = *owner;
    ASSERT_EQ (p.getBusCount (true), 2);
    ASSERT_EQ (p.getBusCount (false), 1);

    struct Expected { bool isInput; int index; const char* name; int channels; };
    for (const auto& e : { Expected { true, 0, "Input", 2 }, Expected { true, 1, "Sidechain", 1 },
                           Expected { false, 0, "Output", 2 } })
    {
        const auto* bus = p.getBus (e.isInput, e.index);
        ASSERT_NE (bus, nullptr);
        EXPECT_EQ (bus->getName(), juce::String (e.name));
        EXPECT_EQ (bus->getNumberOfChannels(), e.channels);
        EXPECT_TRUE (bus->isEnabled());
    }
}

TEST (Processor, AcceptsAndRefusesLayouts)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
    auto& p = *owner;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto off = juce::AudioChannelSet::disabled();
    const auto three = juce::AudioChannelSet::createLCR();

    struct Case { juce::AudioChannelSet in, out, side; bool accepted; };
    const Case cases[] = {
        { mono, stereo, mono, true },    { mono, stereo, stereo, true },  { mono, stereo, off, true },
        { stereo, stereo, mono, true },  { stereo, stereo, stereo, true }, { stereo, stereo, off, true },
        { three, stereo, mono, false },  { stereo, mono, mono, false },   { off, stereo, mono, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (p.checkBusesLayoutSupported (makeLayout (c.in, c.out, c.side)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription() << " side " << c.side.getDescription();

    Layout noOutput;
    noOutput.inputBuses.add (stereo);
    EXPECT_FALSE (p.checkBusesLayoutSupported (noOutput));

    Layout noInput;
    noInput.outputBuses.add (stereo);
    EXPECT_FALSE (p.checkBusesLayoutSupported (noInput));
}

TEST (Processor, FixedAnswersToTheHost)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
    auto& p = *owner;
    EXPECT_TRUE (std::isinf (p.getTailLengthSeconds()));
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getCurrentProgram(), 0);
}

// Hosts and validators expect the one program to have a name: the current
// preset's, or "Default" when the state names none.
TEST (Processor, ProgramNameIsThePresetNameOrDefault)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
    auto& p = *owner;
    EXPECT_EQ (p.getProgramName (0), p.filterMainTree.getProperty ("presetname").toString());
    EXPECT_TRUE (p.getProgramName (0).isNotEmpty());

    p.setPresetName ("Dark Sweep");
    EXPECT_EQ (p.getProgramName (0), "Dark Sweep");

    // A state without a name: the load reports "Default".
    auto xml = p.createPresetXml();
    xml.getChildByName ("filtermain")->setAttribute ("presetname", "");
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (xml, chunk);
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (p.getProgramName (0), "Default");
}

TEST (Processor, PassesAudioUnchangedUntilTheReadyGateOpens)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
    auto& p = *owner;
    const auto prepared = juce::Time::getMillisecondCounterHiRes();
    p.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> buffer (3, 64), original (3, 64);
    fillRamp (buffer, 30.0f); // beyond the clip level: untouched while not ready
    original.makeCopyOf (buffer);
    juce::MidiBuffer midi;

    p.processBlock (buffer, midi);
    EXPECT_FALSE (p.isReadyToProcess());
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), original.getSample (ch, i));

    // The gate opens about 300 ms after preparation (JUCE's timer thread may
    // fire up to one of its 100 ms waits early), not straight away. On a
    // loaded machine the loop may return late; only an early opening counts.
    nqtest::runMessageLoopFor (50);
    if (juce::Time::getMillisecondCounterHiRes() - prepared < 150.0)
        EXPECT_FALSE (p.isReadyToProcess());
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return p.isReadyToProcess(); }, 10000));

    // Every further prepareToPlay closes it again, even with unchanged settings.
    p.prepareToPlay (48000.0, 64);
    EXPECT_FALSE (p.isReadyToProcess());
}

// A host may render on the very thread the gate's timer needs (an export
// started right after activating a fresh instance): the gate then opens once
// 300 ms of audio have passed through, not never.
TEST (Processor, TheGateOpensAfter300MillisecondsOfAudioWhenItsTimerGetsNoTurn)
{
    for (const auto rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
        auto& p = *owner;
        constexpr int blockSize = 1000;
        p.prepareToPlay (rate, blockSize);

        juce::AudioBuffer<float> buffer (3, blockSize), original (3, blockSize);
        juce::MidiBuffer midi;
        const auto gateBlocks = (int) std::ceil (0.3 * rate / blockSize);
        for (int block = 0; block <= gateBlocks; ++block)
        {
            fillRamp (buffer, 30.0f); // beyond the clip level: untouched only while the gate is closed
            original.makeCopyOf (buffer);
            p.processBlock (buffer, midi);

            const auto untouched = buffer.getSample (0, blockSize - 1) == original.getSample (0, blockSize - 1);
            EXPECT_EQ (untouched, block < gateBlocks) << "block " << block;
        }
        EXPECT_TRUE (p.isReadyToProcess());
    }
}

TEST (Processor, BlockBeforePrepareStartsTheGateAndPassesThrough)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
    auto& p = *owner;
    juce::AudioBuffer<float> buffer (3, 16);
    fillRamp (buffer, 1.0f);
    const auto before = buffer.getSample (0, 5);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getSample (0, 5), before);

    // The block only raises a request: the gate's timer is started by the
    // message thread, never on the audio thread.
    EXPECT_FALSE (p.isTimerRunning (ReadyGate));
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return p.isReadyToProcess(); }, 10000));
}

// Blocks that come before any prepare know no rate: they pass through and
// count nothing toward the gate's 300 ms, which are counted from the prepare
// on at the prepared rate.
TEST (Processor, BlocksBeforePrepareLeaveTheGateShutAndCountNothing)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
    auto& p = *owner;
    constexpr int blockSize = 32;
    juce::AudioBuffer<float> buffer (3, blockSize), original (3, blockSize);
    juce::MidiBuffer midi;

    const auto untouchedBlock = [&]
    {
        fillRamp (buffer, 30.0f); // beyond the clip level: untouched only while the gate is closed
        original.makeCopyOf (buffer);
        p.processBlock (buffer, midi);
        return buffer.getSample (0, blockSize - 1) == original.getSample (0, blockSize - 1);
    };

    for (int block = 0; block < 100; ++block) // 3,200 samples, no rate known
        ASSERT_TRUE (untouchedBlock()) << "block " << block << " before the prepare";
    EXPECT_FALSE (p.isReadyToProcess());

    p.prepareToPlay (48000.0, blockSize);
    const auto gateBlocks = (int) std::ceil (0.3 * 48000.0 / blockSize);
    for (int block = 0; block <= gateBlocks; ++block)
        EXPECT_EQ (untouchedBlock(), block < gateBlocks) << "block " << block << " after the prepare";
    EXPECT_TRUE (p.isReadyToProcess());
}

// A host that sets a stepped parameter between two steps hears the stored
// step back, so what it reads is what a saved state restores.
TEST (Processor, SteppedParametersSetBetweenStepsAnnounceTheirStep)
{
    struct HostView : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            const juce::SpinLock::ScopedLockType lock (mutex);
            heard[index] = value;
            ++count[index];
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        float last (int index) { const juce::SpinLock::ScopedLockType lock (mutex); return heard[index]; }
        int times (int index) { const juce::SpinLock::ScopedLockType lock (mutex); return count[index]; }

        juce::SpinLock mutex;
        std::map<int, float> heard;
        std::map<int, int> count;
    };

    struct Case
    {
        int row;
        float set, stored;
    };
    const Case cases[] {
        { 0, 0.64f, 1.0f },  // "Filter Power" between off and on
        { 0, 0.3f, 0.0f },
        { 1, 0.5f, 0.6f },   // "Filter Type", six entries: 2.5 rounds to 3
        { 1, 0.4f, 0.4f },   // on a step: nothing more is announced
        { 2, 0.37f, 0.37f }, // a continuous knob keeps its value
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
        auto& p = *owner;
        HostView host;
        p.addListener (&host);

        auto* parameter = p.getParameters()[c.row];
        ASSERT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID, p.parameterIds[c.row]);
        parameter->setValueNotifyingHost (c.set);
        EXPECT_FLOAT_EQ (host.last (c.row), c.set);
        EXPECT_FLOAT_EQ (parameter->getValue(), c.stored);

        const auto echoed = nqtest::runMessageLoopUntil ([&] { return host.last (c.row) == c.stored; }, 2000);
        EXPECT_TRUE (echoed);
        nqtest::runMessageLoopFor (120);
        EXPECT_EQ (host.times (c.row), c.set == c.stored ? 1 : 2);

        // What the host now reads is what the saved state brings back.
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        auto restored = std::make_unique<NQVantorAudioProcessor>();
        restored->setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_FLOAT_EQ (restored->getParameters()[c.row]->getValue(), host.last (c.row));

        p.removeListener (&host);
    }
}

namespace
{
    // The last value a host heard for one parameter.
    struct LastHeard : juce::AudioProcessorListener
    {
        explicit LastHeard (int parameterIndex) : index (parameterIndex) {}

        void audioProcessorParameterChanged (juce::AudioProcessor*, int changed, float value) override
        {
            if (changed == index)
                last.store (value);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        const int index;
        std::atomic<float> last { -1.0f };
    };
} // namespace

// A step set on the audio thread waits for the watch timer; a host that
// saves before the timer ran must still hear the step before the save
// returns, or the value it then reads disagrees with the state it holds.
TEST (Processor, SaveAnnouncesStepsWaitingFromTheAudioThreadFirst)
{

    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    LastHeard host { 0 };
    p.addListener (&host);

    std::thread audio ([&] {
        SteppedParameterEcho::markAudioThread();
        p.getParameters()[0]->setValueNotifyingHost (0.3f); // "Filter Power" between off and on
    });
    audio.join();
    ASSERT_FLOAT_EQ (host.last.load(), 0.3f);

    // No message loop has run since: only the save itself can have told the host.
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    EXPECT_FLOAT_EQ (host.last.load(), 0.0f);

    auto restored = std::make_unique<NQVantorAudioProcessor>();
    restored->setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_FLOAT_EQ (restored->getParameters()[0]->getValue(), host.last.load());

    p.removeListener (&host);
}

TEST (Processor, ClipsEveryOutputSampleToTwenty)
{
    ReadyProcessor r;
    ASSERT_TRUE (r.ready);

    struct Case { float in, out; };
    const Case cases[] = { { 30.0f, 20.0f }, { -25.0f, -20.0f }, { 19.5f, 19.5f },
                           { std::numeric_limits<float>::max(), 20.0f }, { -20.0f, -20.0f } };

    juce::AudioBuffer<float> buffer (3, 64);
    for (const auto& c : cases)
    {
        processFor (r.processor, buffer, 0.01, [&c] (auto& b) { b.clear(); for (int ch = 0; ch < 2; ++ch) juce::FloatVectorOperations::fill (b.getWritePointer (ch), c.in, b.getNumSamples()); });
        EXPECT_EQ (buffer.getSample (0, 63), c.out) << c.in;
        EXPECT_EQ (buffer.getSample (1, 63), c.out) << c.in;
    }
}

TEST (Processor, ZeroLengthBlockChangesNothing)
{
    ReadyProcessor r;
    ASSERT_TRUE (r.ready);
    juce::AudioBuffer<float> buffer (3, 0);
    juce::MidiBuffer midi;
    r.processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getNumSamples(), 0);
}

TEST (Processor, SidechainNeverLeaksIntoTheOutputWithMonoInput)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
    auto& p = *owner;
    ASSERT_TRUE (p.setBusesLayout (makeLayout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(),
                                               juce::AudioChannelSet::mono())));
    switchRackOff (p);
    p.modData.envfUnits[0].followSidechain = true; // a reader, so the processor takes the key
    p.setRateAndBufferSizeDetails (48000.0, 32);
    p.prepareToPlay (48000.0, 32);

    // JUCE's buffer: channel 0 main input, channel 1 sidechain (which is also
    // the right output).
    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;
    const auto fill = [&buffer]
    {
        for (int i = 0; i < 32; ++i)
        {
            buffer.setSample (0, i, 0.25f);
            buffer.setSample (1, i, -0.75f);
        }
    };

    fill();
    p.processBlock (buffer, midi); // still gated
    EXPECT_EQ (buffer.getSample (1, 7), 0.25f);

    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return p.isReadyToProcess(); }, 10000));

    // Past the fade-in and the rack's crossfade that follow preparation.
    processFor (p, buffer, 0.1, [&fill] (auto&) { fill(); });

    for (int i = 0; i < 32; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), 0.25f);
        ASSERT_EQ (buffer.getSample (1, i), 0.25f);
        ASSERT_EQ (p.getSidechainBlock().getSample (0, i), -0.75f);
    }
}

// Where the processor has to take the key (a mono main input overwrites the
// first sidechain channel), a stereo key is taken as one scaled channel; in
// the other layouts the followers read it in place the same way
// (SidechainFollower.HearsTheKeyOfEveryLayoutToTheBit).
TEST (Processor, StereoSidechainIsReducedToOneScaledChannel)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
    auto& p = *owner;
    ASSERT_TRUE (p.setBusesLayout (
        makeLayout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
    p.modData.envfUnits[2].followSidechain = true;
    p.prepareToPlay (48000.0, 16);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return p.isReadyToProcess(); }, 10000));

    // Channel 0 main input, channels 1 and 2 the sidechain.
    juce::AudioBuffer<float> buffer (3, 16);
    buffer.clear();
    for (int i = 0; i < 16; ++i)
    {
        buffer.setSample (1, i, 0.5f);
        buffer.setSample (2, i, 0.5f);
    }
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_NEAR (p.getSidechainBlock().getSample (0, 3), 0.707f, 1.0e-6f);
}

TEST (Processor, HostBlockLongerThanPreparedIsProcessedInPieces)
{
    ReadyProcessor r (32);
    ASSERT_TRUE (r.ready);

    juce::AudioBuffer<float> buffer (3, 100);
    buffer.clear();
    for (int i = 0; i < 100; ++i)
    {
        buffer.setSample (0, i, 40.0f);
        buffer.setSample (1, i, 40.0f);
        buffer.setSample (2, i, (float) i);
    }
    juce::MidiBuffer midi;
    r.processor.processBlock (buffer, midi);

    // The followers read the key of each piece in place
    // (SidechainFollower.HearsTheKeyOfEveryLayoutToTheBit has the pieces of
    // every layout); the block for a key that has to be taken keeps the
    // prepared size.
    ASSERT_EQ (r.processor.getSidechainBlock().getNumSamples(), 32u);
    for (const auto i : { 8, 31, 32, 95, 96, 99 }) // every piece was processed and clipped (past the rack latency)
        EXPECT_EQ (buffer.getSample (0, i), 20.0f) << i;
}

TEST (Processor, PrepareAllocatesTheSharedBlocksForTheBlockSize)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
    auto& p = *owner;
    p.prepareToPlay (44100.0, 256);
    EXPECT_EQ (p.getModulationBlock().getNumChannels(), 56u);
    EXPECT_EQ (p.getModulationBlock().getNumSamples(), 256u);
    EXPECT_EQ (p.getSidechainBlock().getNumSamples(), 256u);
    // 64 ms of the rate: what arrives between a few display frames.
    EXPECT_EQ (p.getScopeFifo().getCapacity(), 2823);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (p.getModulationBlock().getChannelPointer (0)) % 16, 0u);
    EXPECT_EQ (p.getProcessSpec().sampleRate, 44100.0);

    // The channels lie back to back, and a new size reallocates them zeroed.
    EXPECT_EQ (p.getModulationBlock().getChannelPointer (1), p.getModulationBlock().getChannelPointer (0) + 256);
    p.getModulationBlock().fill (1.0f);
    p.prepareToPlay (44100.0, 128);
    EXPECT_EQ (p.getModulationBlock().getNumSamples(), 128u);
    EXPECT_EQ (p.getModulationBlock().getSample (55, 127), 0.0f);
}

TEST (Processor, ProcessBlockDoesNotAllocateOnceReady)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    for (const auto& setup : { std::pair<double, int> { 48000.0, 512 }, { 44100.0, 64 }, { 96000.0, 1 } })
    {
        ReadyProcessor r (setup.second, setup.first);
        ASSERT_TRUE (r.ready);

        juce::AudioBuffer<float> buffer (3, setup.second);
        juce::MidiBuffer midi;
        juce::Random random (7);

        std::size_t allocations = 0;
        for (int block = 0; block < 200; ++block)
        {
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < setup.second; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            nqtest::ScopedAllocationCounter counter;
            r.processor.processBlock (buffer, midi);
            allocations += counter.getCount();
        }
        EXPECT_EQ (allocations, 0u) << "at " << setup.first << " Hz, block " << setup.second;
    }
}

// A host that queues what the plug-in announces from its own message thread
// (JUCE's VST3 host does when that thread is not its own) may hand a step
// announced just before a load back to the plug-in after the load, at its
// next flush or at the start of its next state call. The loaded value must
// win then, in the parameter and in a save made straight after, while a value
// the host sets anew, or long after, is left alone.
TEST (Processor, AStepAnnouncedBeforeAHostLoadDoesNotUndoTheLoad)
{
    struct Case
    {
        const char* what;
        int waitMs;      // message loop run between the load and the host's set
        float afterLoad; // what the host hands over after the load; < 0 for nothing
        float expected;
    };
    const Case cases[] {
        { "the announced step comes back at once", 0, 0.4f, 0.0f },
        { "the announced step comes back after two watch ticks", 120, 0.4f, 0.0f },
        { "nothing comes back", 0, -1.0f, 0.0f },
        { "the host sets another step", 0, 0.8f, 0.8f },
        { "the host sets the same step long after", 600, 0.4f, 0.4f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto owner = std::make_unique<NQVantorAudioProcessor>();
        auto& p = *owner;
        auto* type = p.getParameters()[1]; // "Filter Type", six entries: 0, 0.2 .. 1
        juce::MemoryBlock saved;
        p.getStateInformation (saved); // the first entry

        LastHeard host { 1 };
        p.addListener (&host);
        type->setValueNotifyingHost (0.38f); // stored as 0.4, which is announced
        ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return host.last.load() == 0.4f; }, 10000));

        p.setStateInformation (saved.getData(), (int) saved.getSize());
        ASSERT_FLOAT_EQ (type->getValue(), 0.0f);
        if (c.waitMs > 0)
            nqtest::runMessageLoopFor (c.waitMs);
        if (c.afterLoad >= 0.0f)
            type->setValueNotifyingHost (c.afterLoad);

        // A save before any message has run holds what the parameter settles on.
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        auto restored = std::make_unique<NQVantorAudioProcessor>();
        restored->setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_FLOAT_EQ (restored->getParameters()[1]->getValue(), c.expected);

        nqtest::runMessageLoopFor (200); // the watch timer's 50 ms ticks, a few times over
        EXPECT_FLOAT_EQ (type->getValue(), c.expected);
        EXPECT_FLOAT_EQ (host.last.load(), c.expected);

        p.removeListener (&host);
    }
}
