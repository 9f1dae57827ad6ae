// The feedback delays and the reverbs end their tails in exact zeros once
// they fall under the silence floor, never earlier, and play again after.
#include "ModEffectsTestRig.h"

#include "../filters/BlockRunner.h"
#include "engine/dsp/TailSilence.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

using namespace modfxtest;

namespace
{
    constexpr int reverbType = 31, modVerbType = 32, tremVerbType = 33;
    constexpr int feedbackUnits[] = { 1, 2, 3, 4, 5, 6, reverbType, modVerbType, tremVerbType };

    bool isReverb (int type) { return type >= reverbType; }

    // A unit of either family at its defaults, but wet only.
    std::unique_ptr<EngineRig> makeWetRig (int type)
    {
        auto rig = makeRig (type);
        if (isReverb (type))
            reverbRecordOf (rig->fx, type).mix.value = 1.0f;
        else
            delayRecordOf (rig->fx, type).mix.value = 1.0f;
        return rig;
    }

    // 50 ms of noise at the given peak, then silence.
    struct Burst
    {
        explicit Burst (float amplitude)
        {
            juce::Random random (29);
            for (auto& channel : samples)
                for (auto& x : channel)
                    x = amplitude * (2.0f * random.nextFloat() - 1.0f);
        }

        float operator() (int ch, long n) const { return n < length ? samples[(size_t) ch][(size_t) n] : 0.0f; }

        static constexpr long length = 2400;
        std::array<std::array<float, (size_t) length>, 2> samples{};
    };

    nqtest::Channels render (EngineRig& rig, double seconds, const std::function<float (int, long)>& input)
    {
        juce::ScopedNoDenormals noDenormals; // as the processor runs the rack
        return nqtest::runProcessor (*rig.engine, (int) (seconds * rate), blockSize, input);
    }

    // Index after the last sample of either channel that is not exactly 0.
    long soundsUntil (const nqtest::Channels& out)
    {
        long last = 0;
        for (const auto& channel : out)
            for (long i = (long) channel.size(); i > last; --i)
                if (channel[(size_t) i - 1] != 0.0f)
                {
                    last = i;
                    break;
                }
        return last;
    }

    float peakOf (const nqtest::Channels& out, long from, long to)
    {
        float p = 0.0f;
        for (const auto& channel : out)
            for (long i = std::max (from, 0L); i < std::min (to, (long) channel.size()); ++i)
                p = std::max (p, std::abs (channel[(size_t) i]));
        return p;
    }

    double rmsOf (const nqtest::Channels& out, long from, long to)
    {
        return std::hypot (nqtest::rms (out[0], (size_t) from, (size_t) to),
                           nqtest::rms (out[1], (size_t) from, (size_t) to));
    }

    std::string nameOf (int type) { return "type " + std::to_string (type); }
} // namespace

// Delays at a high feedback (0.84 in the loop, 1.5 dB lost per repeat,
// hundreds of repeats before float underflow), reverbs at their default and
// a long decay, all wet: a 0 dBFS burst ends in exact zeros within the stated
// time (measured: 30 to 36 s, the multi-tap 48 s; the reverbs 6.4 s and 12.1
// s), and only after the output has been under the floor for a while, so
// nothing audible is cut and the drop cannot click. The silence then holds.
TEST (FeedbackTails, EndInExactZerosUnderTheFloorWithinTheirTime)
{
    struct Case
    {
        int type;
        float loopKnob; // delay feedback or reverb decay
        double endsWithinSeconds;
    };
    const Case cases[] = {
        { 1, 0.7f, 40.0 }, { 2, 0.7f, 40.0 },  { 3, 0.7f, 40.0 },  { 4, 0.7f, 40.0 },  { 5, 0.7f, 55.0 },
        { 6, 0.7f, 40.0 }, { 31, 0.35f, 8.0 }, { 32, 0.35f, 8.0 }, { 33, 0.35f, 8.0 }, { 31, 0.6f, 15.0 },
    };

    const Burst burst (1.0f);
    for (const auto& c : cases)
    {
        auto rig = makeWetRig (c.type);
        if (isReverb (c.type))
            reverbRecordOf (rig->fx, c.type).decay.value = c.loopKnob;
        else
            delayRecordOf (rig->fx, c.type).feedback.value = c.loopKnob;

        const auto out = render (*rig, c.endsWithinSeconds + 1.5, burst);
        const auto end = soundsUntil (out);
        const auto context = nameOf (c.type) + ", loop knob " + std::to_string (c.loopKnob);

        EXPECT_LE (end, Burst::length + (long) (c.endsWithinSeconds * rate))
            << context << ": still sounding " << (double) (end - Burst::length) / rate << " s after the burst";
        EXPECT_GT (end, Burst::length + (long) rate) << context << ": the tail is there at first";
        EXPECT_LE (peakOf (out, end - (long) (0.25 * rate), end), TailSilence::floor)
            << context << ": the tail was dropped while above the floor";
    }
}

// The same burst at -30 and at -90 dBFS, the unit at its defaults but wet
// only: the quiet tail is the loud one 60 dB down, sample for sample (within
// 2 %), as long as that lies above -120 dBFS, so the floor cuts nothing a
// listener could hear even in a quiet passage.
TEST (FeedbackTails, AQuietTailIsTheLoudOneScaledDownUntilTheFloor)
{
    constexpr float scale = 1.0e-3f;
    const auto compareAbove = 16.0f * TailSilence::floor;
    const Burst loudBurst (0.0316f), quietBurst (0.0316f * scale);

    for (const auto type : feedbackUnits)
    {
        const auto loud = render (*makeWetRig (type), 8.0, loudBurst);
        const auto quiet = render (*makeWetRig (type), 8.0, quietBurst);

        long compared = 0, lastCompared = 0;
        float worst = 0.0f;
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < loud[ch].size(); ++i)
            {
                const auto expected = scale * loud[ch][i];
                if (std::abs (expected) <= compareAbove)
                    continue;
                ++compared;
                lastCompared = std::max (lastCompared, (long) i);
                // Rounding and the units' own flushes of tiny states differ
                // a little between the two levels; a cut tail would differ
                // by all of it.
                const auto allowed = 0.02f * std::abs (expected) + TailSilence::floor;
                worst = std::max (worst, std::abs (quiet[ch][i] - expected) / allowed);
            }

        EXPECT_GT (lastCompared, Burst::length + (long) (0.5 * rate))
            << nameOf (type) << ": the compared tail reaches past half a second";
        EXPECT_GT (compared, 1000) << nameOf (type);
        EXPECT_LT (worst, 1.0f) << nameOf (type) << ": the quiet tail departs from the loud one";
    }
}

// Once a tail has ended, the next burst sounds as it does in a fresh unit:
// repeats and reverb come back, feedback included.
TEST (FeedbackTails, SoundAgainAfterTheirTailEnded)
{
    const Burst burst (0.5f);
    for (const auto type : feedbackUnits)
    {
        auto used = makeWetRig (type);
        const auto first = render (*used, 30.0, burst);
        ASSERT_LT (soundsUntil (first), (long) (28.0 * rate)) << nameOf (type) << ": the first tail ended";

        const auto again = render (*used, 1.5, burst);
        const auto reference = render (*makeWetRig (type), 1.5, burst);
        const auto early = rmsOf (again, 0, (long) (0.6 * rate)) / rmsOf (reference, 0, (long) (0.6 * rate));
        const auto late = rmsOf (again, (long) (0.8 * rate), (long) (1.5 * rate))
                          / rmsOf (reference, (long) (0.8 * rate), (long) (1.5 * rate));
        EXPECT_NEAR (early, 1.0, 0.2) << nameOf (type) << ": the first repeats";
        EXPECT_NEAR (late, 1.0, 0.2) << nameOf (type) << ": the fed-back repeats";
    }
}

// Within the floor is quiet, on every channel to the last sample.
TEST (FeedbackTails, QuietMeansEverySampleWithinTheFloor)
{
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    const auto quiet = [&] { return TailSilence::isBelow (juce::dsp::AudioBlock<const float> (buffer)); };

    EXPECT_TRUE (quiet());
    buffer.setSample (1, 63, -TailSilence::floor);
    EXPECT_TRUE (quiet());
    buffer.setSample (1, 63, -2.0f * TailSilence::floor);
    EXPECT_FALSE (quiet()) << "the last sample of the second channel counts";
}
