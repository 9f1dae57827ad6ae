/*
 * Each test builds an AmpFixture, writes pan, level and modulation settings into its filterData,
 * runs stereo blocks through the amp stage in place and compares the samples with gains worked out
 * by hand. The fixture owns both the settings and the modulation buffer that the stage reads, so a
 * test changes them between blocks without handing anything over again. Most checks let the gains
 * settle and look at the last sample; two look inside blocks, one at the shape of the level glide
 * and one at bit equality between the engine's normal path and its plain stage.
 */
#include "engine/filters/NqVantor_AmpEngine.h"
#include "model/FilterEngineData.h"
#include "model/ModDataHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    constexpr int blockSize = 256;
    constexpr double rate = 48000.0;

    // The stage is constructed from filterData and modData, so both must be declared before amp.
    // The modulation block refers to modulationChannels, and those pointers refer to the vector's
    // storage, so a fixture must not be copied or moved and the vector must not be resized.
    struct AmpFixture
    {
        AmpFixture()
            : modulation (56 * blockSize, 0.0f)
        {
            // One contiguous buffer is cut into 56 rows of blockSize samples. Row 1 starts at
            // offset 0 and row 2 at 256.
            for (int ch = 0; ch < 56; ++ch)
                modulationChannels[ch] = modulation.data() + ch * blockSize;

            amp.modulationBlock = juce::dsp::AudioBlock<float> (modulationChannels, 56, blockSize);
            amp.prepare ({ rate, blockSize, 2 });
            amp.reset();
        }

        // Runs enough blocks of a constant input for both ramps to settle and
        // returns the last left and right samples.
        std::pair<float, float> settle (float leftIn, float rightIn)
        {
            std::vector<float> left (blockSize), right (blockSize);
            float* channels[] = { left.data(), right.data() };

            // Twenty blocks are 5120 samples, about 107 ms at 48 kHz. The input is written afresh
            // for every block because processing replaces it; otherwise a gain of 0.5 would be
            // applied again to its own output.
            for (int b = 0; b < 20; ++b)
            {
                std::fill (left.begin(), left.end(), leftIn);
                std::fill (right.begin(), right.end(), rightIn);
                juce::dsp::AudioBlock<float> block (channels, 2, blockSize);
                amp.process (juce::dsp::ProcessContextReplacing<float> (block));
            }

            return { left.back(), right.back() };
        }

        // Rows count from 1, as rowA does, so row must lie in 1..56. The write lands in the memory
        // the stage already refers to and holds for later blocks until it is overwritten.
        void setModulationRow (int row, float value) { std::fill_n (modulationChannels[row - 1], blockSize, value); }

        ModDataHandler modData{ nullptr };
        FilterEngineData filterData{ nullptr };
        NqVantor_AmpEngine amp{ filterData, modData };
        std::vector<float> modulation;
        float* modulationChannels[56] = {};
    };
} // namespace

TEST (NqVantor_AmpEngine, SquareRootPanLaw)
{
    struct Case
    {
        // The expected gains are sqrt (2 (1 - pan)) on the left and sqrt (2 pan) on the right. At
        // 0.25 that gives sqrt 1.5 and sqrt 0.5, whose squares add up to 2, as they do at the
        // centre.
        float pan, left, right;
    };

    // Unity at the centre, sqrt 2 on the near side at either end, equal power between.
    const Case cases[] = {
        { 0.0f, std::sqrt (2.0f), 0.0f },
        { 0.25f, std::sqrt (1.5f), std::sqrt (0.5f) },
        { 0.5f, 1.0f, 1.0f },
        { 0.75f, std::sqrt (0.5f), std::sqrt (1.5f) },
        { 1.0f, 0.0f, std::sqrt (2.0f) },
    };

    for (const auto& c : cases)
    {
        AmpFixture f;
        f.filterData.pan.value = c.pan;
        const auto [left, right] = f.settle (0.5f, 0.5f);
        EXPECT_NEAR (left, 0.5f * c.left, 1e-5f) << "pan " << c.pan;
        EXPECT_NEAR (right, 0.5f * c.right, 1e-5f) << "pan " << c.pan;
    }
}

TEST (NqVantor_AmpEngine, LevelAndPanWithModulationAreClamped)
{
    struct Case
    {
        const char* what;
        // The effective setting is the stored value plus amount times modValue, held to 0..1.
        // Level 0.8 + 0.9 = 1.7 plays as 1, and level 0.2 - 0.9 = -0.7 plays as 0. Pan 0.8 + 0.9
        // is held at 1, which leaves the left side silent and the right at sqrt 2.
        float pan, panAmount, level, levelAmount, modValue;
        float leftGain, rightGain;
    };

    // Modulation row 1 carries modValue; amount 1 shapes to 1.
    const Case cases[] = {
        { "defaults pass unchanged", 0.5f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f },
        { "level 0 is silence", 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
        { "half level", 0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f, 0.5f },
        { "level pushed past 1 stays at 1", 0.5f, 0.0f, 0.8f, 1.0f, 0.9f, 1.0f, 1.0f },
        { "level pushed below 0 is silence", 0.5f, 0.0f, 0.2f, -1.0f, 0.9f, 0.0f, 0.0f },
        { "pan pushed past right", 0.8f, 1.0f, 1.0f, 0.0f, 0.9f, 0.0f, std::sqrt (2.0f) },
        { "pan pushed past left", 0.3f, -1.0f, 1.0f, 0.0f, 0.9f, std::sqrt (2.0f), 0.0f },
    };

    for (const auto& c : cases)
    {
        // A new fixture for each case keeps gains and modulation from carrying over.
        AmpFixture f;
        f.setModulationRow (1, c.modValue);
        f.filterData.pan.value = c.pan;
        f.filterData.pan.rowA = 1;
        f.filterData.pan.amountA = c.panAmount;
        f.filterData.pan.updateEnabled();
        f.filterData.level.value = c.level;
        f.filterData.level.rowA = 1;
        f.filterData.level.amountA = c.levelAmount;
        f.filterData.level.updateEnabled();

        const auto [left, right] = f.settle (0.25f, 0.25f);
        EXPECT_NEAR (left, 0.25f * c.leftGain, 1e-5f) << c.what;
        EXPECT_NEAR (right, 0.25f * c.rightGain, 1e-5f) << c.what;
    }
}

TEST (NqVantor_AmpEngine, LevelGlidesOverFiveMilliseconds)
{
    AmpFixture f;
    // The stage first comes to rest at gain 1, so the block below holds the whole glide down to 0
    // and nothing of an earlier one.
    f.settle (1.0f, 1.0f);
    f.filterData.level.value = 0.0f;

    // With an input of ones and pan at the centre, each output sample is the gain itself.
    std::vector<float> left (blockSize, 1.0f), right (blockSize, 1.0f);
    float* channels[] = { left.data(), right.data() };
    juce::dsp::AudioBlock<float> block (channels, 2, blockSize);
    f.amp.process (juce::dsp::ProcessContextReplacing<float> (block));

    // The block of 256 samples is longer than the 240-sample ramp, so it shows the start, the
    // middle and the end. A straight ramp falls by 1/240 per sample: about 0.996 after one step
    // and 0.5 after 120. The end is compared exactly because the ramp must land on 0, not merely
    // come close.
    const int rampSamples = static_cast<int> (0.005 * rate); // 240
    EXPECT_GT (left[0], 0.9f);                               // no jump
    EXPECT_NEAR (left[rampSamples / 2], 0.5f, 0.01f);
    EXPECT_EQ (left[rampSamples + 1], 0.0f);
    EXPECT_EQ (right.back(), 0.0f);
}

TEST (NqVantor_AmpEngine, AtRestItGivesJuceStagesBitsAndItsRestMatchesTheirRamps)
{
    // Pan and level moves, each followed by blocks of gliding and of rest, at
    // odd block lengths, against the same engine running JUCE's panner and
    // gain throughout. The rest query must turn true exactly when the output
    // stops gliding, or the shorter pass would play a gain the ramps have not
    // reached.
    struct Move
    {
        float pan, level;
    };

    // Some moves change pan alone, as the second does, and the last changes level alone, so one
    // gain control can rest while the other glides.
    const Move moves[] = { { 0.5f, 1.0f },  { 0.0f, 1.0f }, { 1.0f, 0.3f }, { 0.25f, 0.0f },
                           { 0.73f, 0.8f }, { 0.5f, 0.5f }, { 0.1f, 1.0f }, { 0.1f, 0.2f } };
    // Four blocks make 494 samples, so the 24 blocks of a move make 2964, about 62 ms.
    const int lengths[] = { 256, 37, 1, 200 };

    AmpFixture fast, plain;
    plain.amp.usePlainStage (true);
    long sample = 0;
    int restingBlocks = 0;

    for (const auto& move : moves)
        for (int b = 0; b < 24; ++b)
        {
            const auto n = lengths[b % 4];
            std::vector<float> out[2][2];

            // Both fixtures get the same settings and the same input. The sine's phase runs on
            // across blocks through sample, and the channel number shifts it, so swapped channels
            // would show up.
            for (auto* f : { &fast, &plain })
            {
                f->filterData.pan.value = move.pan;
                f->filterData.level.value = move.level;
                auto& o = out[f == &fast ? 0 : 1];
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        o[ch].push_back (std::sin (0.01f * static_cast<float> (sample + i) + static_cast<float> (ch)));

                float* channels[] = { o[0].data(), o[1].data() };
                juce::dsp::AudioBlock<float> block (channels, 2, static_cast<size_t> (n));
                f->amp.process (juce::dsp::ProcessContextReplacing<float> (block));
            }

            // Rest is queried after the block has been processed. The count proves at the end that
            // resting blocks were among those compared; without it the test could pass with the
            // stage gliding throughout.
            restingBlocks += fast.amp.isAtRest() ? 1 : 0;

            // Comparing bytes is stricter than comparing floats: at level 0 a negative input times
            // 0 gives -0, which == would accept as equal to +0.
            for (int ch = 0; ch < 2; ++ch)
                for (size_t i = 0; i < static_cast<size_t> (n); ++i)
                    ASSERT_EQ (0, std::memcmp (&out[0][ch][i], &out[1][ch][i], sizeof (float)))
                        << out[0][ch][i] << " against " << out[1][ch][i] << ": pan " << move.pan << " level "
                        << move.level << " block " << b << " sample " << i;

            sample += n;
        }

    EXPECT_GT (restingBlocks, 0);
}

TEST (NqVantor_AmpEngine, ModulationMovesPanAndLevelWhileTheirStoredValuesRest)
{
    // Row 1 steps while the stored values stay put: the stage must follow it.
    struct Step
    {
        float modValue, leftGain, rightGain;
    };

    // Level 0.2 + m (an amount of 1 shapes to 1).
    AmpFixture f;
    f.filterData.level.value = 0.2f;
    f.filterData.level.rowA = 1;
    f.filterData.level.amountA = 1.0f;
    f.filterData.level.updateEnabled();

    // The last step returns to the first value, so a stage that followed the modulation upwards
    // but not back down would fail. One fixture serves all steps.
    const Step steps[] = { { 0.0f, 0.2f, 0.2f }, { 0.3f, 0.5f, 0.5f }, { 0.8f, 1.0f, 1.0f }, { 0.0f, 0.2f, 0.2f } };

    for (const auto& step : steps)
    {
        f.setModulationRow (1, step.modValue);
        const auto [left, right] = f.settle (0.5f, 0.5f);
        EXPECT_NEAR (left, 0.5f * step.leftGain, 1e-5f) << "level, modulation " << step.modValue;
        EXPECT_NEAR (right, 0.5f * step.rightGain, 1e-5f) << "level, modulation " << step.modValue;
    }

    // Level is made neutral, with amount 0 and value 1, before pan takes over row 1. Otherwise the
    // same row would move both and the pan gains could not be read on their own.
    f.filterData.level.amountA = 0.0f;
    f.filterData.level.updateEnabled();
    f.filterData.level.value = 1.0f;
    f.filterData.pan.rowA = 1;
    f.filterData.pan.amountA = 1.0f;
    f.filterData.pan.updateEnabled();

    // Pan 0.5 + m: full right at m = 0.5, back to the centre at 0.
    const Step panSteps[] = { { 0.5f, 0.0f, std::sqrt (2.0f) },
                              { 0.0f, 1.0f, 1.0f },
                              { -0.5f, std::sqrt (2.0f), 0.0f } };

    for (const auto& step : panSteps)
    {
        f.setModulationRow (1, step.modValue);
        const auto [left, right] = f.settle (0.5f, 0.5f);
        EXPECT_NEAR (left, 0.5f * step.leftGain, 1e-5f) << "pan, modulation " << step.modValue;
        EXPECT_NEAR (right, 0.5f * step.rightGain, 1e-5f) << "pan, modulation " << step.modValue;
    }
}

TEST (NqVantor_AmpEngine, ModulationSwitchedOnWhileTheStoredValuesRestTakesEffect)
{
    // The stage skips reading knobs whose stored values did not move; a
    // modulation assigned afterwards moves nothing stored and must still be
    // heard from the next block on: stored 0.5 plus 0.3 sounds as 0.8 stored.
    for (auto slot : { &FilterEngineData::level, &FilterEngineData::pan })
    {
        AmpFixture modulated, stored;
        for (auto* f : { &modulated, &stored })
        {
            // Both settings get their neutral values first; the chosen slot is overwritten
            // afterwards, so this order matters.
            f->filterData.level.value = 1.0f;
            f->filterData.pan.value = 0.5f;
            (f->filterData.*slot).value = f == &modulated ? 0.5f : 0.8f;
        }
        // Settling before the modulation is assigned brings the stage to rest on stored 0.5, the
        // state in which it could miss the change.
        modulated.settle (0.5f, 0.5f);

        modulated.setModulationRow (1, 0.3f);
        (modulated.filterData.*slot).rowA = 1;
        (modulated.filterData.*slot).amountA = 1.0f;
        (modulated.filterData.*slot).updateEnabled();

        // For pan, both fixtures should reach sqrt 0.4 on the left and sqrt 1.6 on the right,
        // times the input of 0.5.
        const auto [left, right] = modulated.settle (0.5f, 0.5f);
        const auto [expectedLeft, expectedRight] = stored.settle (0.5f, 0.5f);
        EXPECT_NEAR (left, expectedLeft, 1e-5f) << (slot == &FilterEngineData::level ? "level" : "pan");
        EXPECT_NEAR (right, expectedRight, 1e-5f) << (slot == &FilterEngineData::level ? "level" : "pan");
    }
}
