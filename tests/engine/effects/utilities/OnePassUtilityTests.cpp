// The utility and bass mono engines run their stages in one pass. Each must
// give, sample for sample and bit for bit, what its stages give one after
// the other as JUCE's processors, while the knobs glide and at any block size.
#include "../FilterFxRig.h"

#include "engine/dsp/UpdateStepRamp.h"
#include "engine/effects/common/EngineMath.h"
#include "engine/effects/utilities/NqStereoWidth.h"

#include <juce_dsp/juce_dsp.h>

using filterfx::Rig;

namespace
{
    constexpr int utilType = 34;
    constexpr int bassMonoType = 36;

    // Knob values per block: a change every few blocks, so glides start at
    // every offset inside a block and overlap one another.
    struct KnobMove
    {
        int block;
        float first, second, third;
    };

    const KnobMove moves[] = {
        { 0, 0.5f, 0.5f, 0.5f },   { 3, 0.9f, 0.2f, 0.7f },   { 5, 0.1f, 0.8f, 0.3f },   { 11, 0.6f, 0.6f, 1.0f },
        { 12, 0.0f, 0.0f, 0.0f },  { 30, 1.0f, 1.0f, 0.45f }, { 31, 0.3f, 0.4f, 0.55f }, { 70, 0.75f, 0.25f, 0.6f },
        { 140, 0.2f, 0.9f, 0.2f }, { 141, 0.5f, 0.5f, 0.5f },
    };

    const KnobMove& movesAt (int block)
    {
        const KnobMove* current = &moves[0];
        for (const auto& m : moves)
            if (m.block <= block)
                current = &m;
        return *current;
    }

    // A loud stereo pair for most of the run, then silence, so tails decay
    // through the states' clearing as well.
    float programme (int ch, long i)
    {
        if (i > 40000)
            return 0.0f;
        const auto t = (double) i;
        return ch == 0 ? (float) (0.6 * std::sin (0.004 * t) + 0.2 * std::sin (0.31 * t))
                       : (float) (0.5 * std::sin (0.0053 * t + 1.0) - 0.25 * std::sin (0.17 * t));
    }

    void expectSameBlock (const juce::AudioBuffer<float>& got, const juce::AudioBuffer<float>& expected, int block,
                          int blockSize)
    {
        for (int ch = 0; ch < got.getNumChannels(); ++ch)
            for (int i = 0; i < got.getNumSamples(); ++i)
                ASSERT_EQ (got.getSample (ch, i), expected.getSample (ch, i))
                    << "block size " << blockSize << ", channels " << got.getNumChannels() << ", block " << block
                    << ", channel " << ch << ", sample " << i;
    }

    // The utility as three stages: width, then JUCE's balance panner, then JUCE's gain.
    struct UtilityStages
    {
        explicit UtilityStages (int blockSize)
        {
            panner.setRule (juce::dsp::PannerRule::balanced);
            gain.setRampDurationSeconds (0.03);
            const juce::dsp::ProcessSpec spec{ 48000.0, (juce::uint32) blockSize, 2 };
            panner.prepare (spec);
            gain.prepare (spec);
        }

        void process (juce::AudioBuffer<float>& buffer, const KnobMove& knobs, bool first)
        {
            width.setWidth (juce::jlimit (0.00001f, 0.999999f, knobs.first) * 2.0f);
            panner.setPan (juce::jlimit (0.00001f, 0.999999f, knobs.second) * 2.0f - 1.0f);
            gain.setGainDecibels (knobs.third * 24.0f - 12.0f);
            if (first)
            {
                panner.reset();
                gain.reset();
            }

            juce::dsp::AudioBlock<float> block (buffer);
            width.process (block);
            panner.process (juce::dsp::ProcessContextReplacing<float> (block));
            gain.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        NqStereoWidth width;
        juce::dsp::Panner<float> panner;
        juce::dsp::Gain<float> gain;
    };

    // The bass mono as JUCE stages: a Linkwitz-Riley low-pass and high-pass
    // on copies of the block, a gain on the low band, the low band summed to
    // mono, both bands added; the filters' tiny states cleared every 512 samples.
    struct BassMonoStages
    {
        explicit BassMonoStages (int blockSize)
            : low (2, blockSize)
            , high (2, blockSize)
        {
            lowFilter.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
            highFilter.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
            gain.setRampDurationSeconds (0.04);
            const juce::dsp::ProcessSpec spec{ 48000.0, (juce::uint32) blockSize, 2 };
            lowFilter.prepare (spec);
            highFilter.prepare (spec);
            gain.prepare (spec);
            ramp.setLength (rampStepCount (0.0004, 48000.0)); // 0.4 ms worth of blocks
        }

        void process (juce::AudioBuffer<float>& buffer, const KnobMove& knobs, bool first)
        {
            const auto n = buffer.getNumSamples();
            ramp.setTarget (knobs.first);
            if (first)
                ramp.snap();
            if (ramp.isMoving() || first)
            {
                const auto hz = juce::jmin (50.0f * std::pow (10.0f, ramp.step()), (float) (0.45 * 48000.0));
                lowFilter.setCutoffFrequency (hz);
                highFilter.setCutoffFrequency (hz);
            }
            gain.setGainDecibels (knobs.second * 24.0f - 12.0f);
            if (first)
                gain.reset();

            const auto channels = buffer.getNumChannels();
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const auto x = buffer.getSample (ch, i);
                    low.setSample (ch, i, lowFilter.processSample (ch, x));
                    high.setSample (ch, i, highFilter.processSample (ch, x));
                }

            auto lowBlock = juce::dsp::AudioBlock<float> (low)
                                .getSubsetChannelBlock (0, (size_t) channels)
                                .getSubBlock (0, (size_t) n);
            gain.process (juce::dsp::ProcessContextReplacing<float> (lowBlock));
            for (int i = 0; i < n; ++i)
            {
                const auto mono =
                    channels == 2 ? (low.getSample (0, i) + low.getSample (1, i)) * 0.707f : low.getSample (0, i);
                for (int ch = 0; ch < channels; ++ch)
                    buffer.setSample (ch, i, mono + high.getSample (ch, i));
            }

            sinceFlush += n;
            if (sinceFlush >= 512)
            {
                sinceFlush = 0;
                lowFilter.snapToZero();
                highFilter.snapToZero();
            }
        }

        juce::dsp::LinkwitzRileyFilter<float> lowFilter, highFilter;
        juce::dsp::Gain<float> gain;
        UpdateStepRamp ramp{ 0.5f };
        juce::AudioBuffer<float> low, high;
        int sinceFlush = 0;
    };

    // On a stereo block, and on a mono one (which has no width, pan or mono
    // sum, only the gains and the bands).
    template <typename Stages>
    void expectEngineMatchesStages (int type, const std::function<void (FxDataHandler&, const KnobMove&)>& setKnobs)
    {
        for (const auto channels : { 2, 1 })
            for (const auto blockSize : { 32, 100, 256 })
            {
                Rig rig (type, 48000.0, blockSize);
                Stages stages (blockSize);
                juce::AudioBuffer<float> got (channels, blockSize), expected (channels, blockSize);
                long position = 0;

                for (int b = 0; b < 80000 / blockSize; ++b)
                {
                    const auto& knobs = movesAt (b * 256 / blockSize);
                    setKnobs (rig.fx, knobs);
                    for (int ch = 0; ch < channels; ++ch)
                        for (int i = 0; i < blockSize; ++i)
                            got.setSample (ch, i, programme (ch, position + i));
                    position += blockSize;
                    expected.makeCopyOf (got, true);

                    stages.process (expected, knobs, b == 0);
                    juce::dsp::AudioBlock<float> block (got);
                    rig.engine->process (juce::dsp::ProcessContextReplacing<float> (block));
                    expectSameBlock (got, expected, b, blockSize);
                    if (::testing::Test::HasFatalFailure())
                        return;
                }
            }
    }
} // namespace

TEST (UtilityEngine, OnePassGivesExactlyTheWidthPannerAndGainStages)
{
    expectEngineMatchesStages<UtilityStages> (utilType,
                                              [] (FxDataHandler& fx, const KnobMove& knobs)
                                              {
                                                  fx.utilParams.width.value = knobs.first;
                                                  fx.utilParams.pan.value = knobs.second;
                                                  fx.utilParams.gain.value = knobs.third;
                                              });
}

TEST (BassMonoEngine, OnePassGivesExactlyTheJuceCrossoverGainAndMonoSum)
{
    expectEngineMatchesStages<BassMonoStages> (bassMonoType,
                                               [] (FxDataHandler& fx, const KnobMove& knobs)
                                               {
                                                   fx.bassMonoParams.freq.value = knobs.first;
                                                   fx.bassMonoParams.bassGain.value = knobs.second;
                                               });
}
