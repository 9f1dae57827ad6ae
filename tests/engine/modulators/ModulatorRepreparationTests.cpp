#include "shared/ModSourceId.h"
#include "model/UnitPrefixTable.h"
#include "tests/engine/modulators/ModulatorEngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using nqtest::ModulatorEngineRig;

namespace
{
    // Every knob, switch and choice of the unit at 0.7 (switches on, choices
    // at their first entry), except the letters given; rows and amounts stay
    // 0, so no unit modulates another.
    void configure (ModulatorEngineRig& rig, int typeId, const std::map<char, float>& overrides)
    {
        const juce::SharedResourcePointer<UnitPrefixTable> prefixes;
        const auto prefix = prefixes->getModPrefix (typeId);
        juce::ValueTree unit (prefix);

        for (char letter = 'a'; letter <= 'z'; ++letter)
        {
            const auto found = overrides.find (letter);
            unit.setProperty (prefix + juce::String::charToString (letter) + "0",
                              found != overrides.end() ? found->second : 0.7f, nullptr);
        }

        juce::ValueTree modMain ("modmain");
        modMain.appendChild (unit, nullptr);
        rig.mod->applyAllProperties (modMain);
    }

    void render (ModulatorEngineRig& rig, std::vector<float>& out, int blocks, int blockSize)
    {
        for (int b = 0; b < blocks; ++b)
        {
            rig.process (blockSize);
            for (int c = 0; c < ModulationBuffer::numChannels; ++c)
                for (int i = 0; i < blockSize; ++i)
                    out.push_back (rig.sample (c, i));
        }
    }
} // namespace

// Whatever an engine derives from the sample rate (smoothing coefficients,
// ramp lengths, phase increments) must follow a new prepare: an engine that
// ran at 44.1 kHz and is prepared again at 96 kHz plays like a new one.
TEST (ModulatorEngines, PreparedAgainAtANewRatePlayLikeAFreshEngine)
{
    constexpr double oldRate = 44100.0, newRate = 96000.0;
    constexpr int blockSize = 512;

    // The random unit draws from a generator seeded at random: at the slowest
    // free rate no value is drawn in this test, so its output is the smoothed
    // step of the bipolar offset, which shows the smoothing time.
    const std::map<char, float> randomUnit { { 'd', 0.0f }, { 'h', 0.0f }, { 'k', 0.0f } };

    // The step sequencer's jitter is random too: off.
    const std::map<char, float> stepSequencer { { 'o', 0.0f } };

    int tested = 0; // units that played

    for (int typeId = 0; typeId < ModSourceId::numSources; ++typeId)
    {
        SCOPED_TRACE ("type " + std::to_string (typeId));
        const auto kind = ModTypeId::kindOf (typeId);
        const auto& overrides = kind == ModKind::rnd ? randomUnit
                                : kind == ModKind::stepSeq ? stepSequencer
                                                           : std::map<char, float> {};

        ModulatorEngineRig again (typeId, oldRate, blockSize);
        if (again.engine == nullptr)
            continue;

        configure (again, typeId, overrides);
        again.process (32); // long enough to set every cached value at the old rate
        again.engine->prepare ({ newRate, (juce::uint32) blockSize, 2 });
        again.engine->reset();
        again.fillAll (0.0f);

        ModulatorEngineRig fresh (typeId, newRate, blockSize);
        configure (fresh, typeId, overrides);
        fresh.engine->reset();
        fresh.fillAll (0.0f);

        std::vector<float> expected, actual;
        render (fresh, expected, 8, blockSize);
        render (again, actual, 8, blockSize);

        ASSERT_EQ (actual.size(), expected.size());
        float largest = 0.0f;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            largest = std::max (largest, std::abs (expected[i]));
            ASSERT_NEAR (actual[i], expected[i], 1.0e-5f)
                << "channel " << (i / blockSize) % ModulationBuffer::numChannels << ", sample " << i % blockSize
                << " of block " << i / (blockSize * ModulationBuffer::numChannels);
        }

        // Units that need sources, patterns or input stay silent here; the
        // others must play for the comparison to prove anything.
        if (kind == ModKind::lfo || kind == ModKind::rnd)
            EXPECT_GT (largest, 0.01f);
        tested += largest > 0.01f ? 1 : 0;
    }

    EXPECT_GE (tested, 25);
}
