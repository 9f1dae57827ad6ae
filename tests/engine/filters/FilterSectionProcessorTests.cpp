/*
 * Tests the filter section inside a complete processor, reached the way a host would: parameters
 * set between blocks and audio passed through processBlock. SectionProcessor prepares the
 * processor, waits for readiness and runs off the start-up fade, so tests have to check ready
 * before they go on. They then look up the section in the rack and examine the default sound,
 * allocations and latency across model changes, and the output under extreme input. Parameter
 * values and filter states persist within one test, while a new SectionProcessor starts each test
 * afresh.
 */
#include "engine/MainEngine.h"
#include "engine/NqVantor_FxEngineHandler.h"
#include "engine/filters/Filter_EngineHandler.h"
#include "processor/NQVantorAudioProcessor.h"

#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    // A processor in its default state ("FX:10": the rack holds only the
    // filter section) with the section built and the start-up fade over.
    struct SectionProcessor
    {
        SectionProcessor()
            : owner (std::make_unique<NQVantorAudioProcessor>())
            , p (*owner)
        {
            p.setRateAndBufferSizeDetails (rate, blockSize);
            p.prepareToPlay (rate, blockSize);
            // Kept as a flag because a fatal gtest assertion cannot be used in a constructor; the
            // tests assert on it.
            ready = nqtest::runMessageLoopUntil ([this] { return p.isReadyToProcess(); }, 2000);

            juce::AudioBuffer<float> silence (3, blockSize);
            // Skipped when the processor never became ready. Otherwise 14400 samples are covered
            // by 57 blocks, the last one running past the mark.
            for (int done = 0; ready && done < (int) (0.3 * rate); done += blockSize)
            {
                // Cleared each time, as processBlock leaves its output in the same buffer.
                silence.clear();
                p.processBlock (silence, midi);
            }
        }

        // Searches the rack anew on each call and returns a borrowed pointer, or null when the
        // rack holds no filter section.
        Filter_EngineHandler* section() const
        {
            auto& rack = p.getMainEngine().getFxEngineHandler();
            for (int i = 0; i < rack.getNumEngines(); ++i)
                if (auto* engine = dynamic_cast<Filter_EngineHandler*> (rack.getEngine (i)))
                    return engine;
            return nullptr;
        }

        void setParameter (const char* id, float plainValue)
        {
            p.setParameterValue (p.parameterIds.indexOf (id), plainValue);
        }

        // RMS of the left output for a sine of the given frequency, after 0.2 s.
        float sineGain (float frequency)
        {
            juce::AudioBuffer<float> buffer (3, blockSize);
            // The phase carries on over the block edges, but each call starts again from zero.
            double phase = 0.0;
            double inSquares = 0.0, outSquares = 0.0;

            // 19200 / 256 gives 75 blocks. Measuring begins with the first block that starts at or
            // after sample 9600, which is block 38.
            for (int block = 0; block < (int) (0.4 * rate) / blockSize; ++block)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto x = 0.25f * (float) std::sin (phase);
                    phase += juce::MathConstants<double>::twoPi * frequency / rate;
                    buffer.setSample (0, i, x);
                    buffer.setSample (1, i, x);
                    buffer.setSample (2, i, 0.0f);
                }

                // Has to be read before processBlock replaces the input with the output.
                if (block * blockSize >= (int) (0.2 * rate))
                    for (int i = 0; i < blockSize; ++i)
                        inSquares += (double) buffer.getSample (0, i) * buffer.getSample (0, i);

                p.processBlock (buffer, midi);

                if (block * blockSize >= (int) (0.2 * rate))
                    for (int i = 0; i < blockSize; ++i)
                        outSquares += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
            }

            // Output RMS relative to input RMS: both sums cover the same samples, so their number
            // cancels out. 1 means unchanged level and 0.1 means -20 dB.
            return (float) std::sqrt (outSquares / inSquares);
        }

        std::unique_ptr<NQVantorAudioProcessor> owner;
        // Refers to the object in owner, so owner has to be declared, and thus initialised, before
        // it.
        NQVantorAudioProcessor& p;
        juce::MidiBuffer midi;
        bool ready = false;
    };
} // namespace

TEST (FilterSectionInProcessor, DefaultStateRunsTheSvfSection)
{
    SectionProcessor s;
    ASSERT_TRUE (s.ready);
    auto* section = s.section();
    ASSERT_NE (section, nullptr) << "the default rack holds the filter section";
    EXPECT_EQ (section->getCurrentFilterType(), 0);

    if (section->getFilterEngine() == nullptr)
    {
        // Without the SVF model the section passes its input.
        EXPECT_NEAR (s.sineGain (1000.0f), 1.0f, 0.01f);
        return;
    }

    // Fully open the SVF passes a mid-band tone; closed down it cuts a high one.
    EXPECT_NEAR (s.sineGain (1000.0f), 1.0f, 0.1f);
    // The section keeps running between the two measurements; the 0.2 s that sineGain leaves out
    // give the new setting time to take effect.
    s.setParameter ("A1_a0", 0.2f);
    EXPECT_LT (s.sineGain (8000.0f), 0.1f);
}

TEST (FilterSectionInProcessor, ModelChangesByAutomationDoNotAllocateAndReportLatency)
{
#if defined(__SANITIZE_ADDRESS__)
    // Leaves the test at once and marks it as skipped, not passed.
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    SectionProcessor s;
    ASSERT_TRUE (s.ready);
    auto* section = s.section();
    ASSERT_NE (section, nullptr);

    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::Random random (21);
    std::size_t allocations = 0;

    // Visits all six types and comes back to 0 and 2, so switching to a model used before is
    // covered as well as the first switch to it.
    for (const int type : { 1, 2, 0, 5, 3, 4, 0, 2, 0 })
    {
        s.setParameter ("A0_e0", (float) type); // the host's automation, between blocks

        for (int block = 0; block < 4; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            // Created after the input is filled and read straight after processBlock, so the
            // test's own work stays out of the count.
            nqtest::ScopedAllocationCounter counter;
            s.p.processBlock (buffer, s.midi);
            allocations += counter.getCount();
        }

        EXPECT_EQ (section->getCurrentFilterType(), type);
        // The processor's figure has to follow the section's after each switch, within the four
        // blocks just run.
        EXPECT_EQ (s.p.getLatencySamples(), section->getLatencyInSamples()) << "type " << type;
    }

    // One total over 36 blocks, which include the ones where the switches happen.
    EXPECT_EQ (allocations, 0u);
}

TEST (FilterSectionInProcessor, ExtremeInputStaysFinite)
{
    SectionProcessor s;
    ASSERT_TRUE (s.ready);
    s.setParameter ("A1_b0", 1.0f); // full resonance where the SVF exists
    s.setParameter ("A1_d0", 1.0f); // full drive

    struct Signal
    {
        const char* name;
        // A plain function pointer, which lambdas without captures convert to; the random source
        // is therefore passed in as an argument.
        float (*sample) (int i, juce::Random& random);
    };

    // The Nyquist signal flips sign on each sample. Its index restarts with each block, but as 256
    // is even the alternation carries on unbroken.
    const Signal signals[] = {
        { "+24 dBFS noise", [] (int, juce::Random& r) { return 15.85f * (r.nextFloat() * 2.0f - 1.0f); } },
        { "DC", [] (int, juce::Random&) { return 15.85f; } },
        { "Nyquist", [] (int i, juce::Random&) { return (i % 2 == 0) ? 15.85f : -15.85f; } },
    };

    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::Random random (33);

    for (const auto& signal : signals)
    {
        // The same processor goes through all signals and types, so a model may also meet what
        // earlier input left behind.
        for (const int type : { 0, 1, 2, 3, 4, 5 })
        {
            s.setParameter ("A0_e0", (float) type);

            for (int block = 0; block < 40; ++block)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, signal.sample (i, random));
                // Cleared for each block because processing is in place and the loop above fills
                // just the first two channels.
                buffer.clear (2, 0, blockSize);

                s.p.processBlock (buffer, s.midi);

                // Checked sample by sample with a fatal assertion, so the test stops at the first
                // bad value and names the signal and type.
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << signal.name << " type " << type;
            }
        }
    }
}
