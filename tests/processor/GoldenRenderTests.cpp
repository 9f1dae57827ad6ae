// Whole-rack states rendered through the processor at 48 kHz and compared with
// the stored renders in tests/golden. A change that alters the sound of any of
// them fails here; when the change is meant, scripts/rebaseline-golden.sh
// writes new renders (NQ_REBASELINE_GOLDEN=1 makes these tests write instead
// of compare).
//
// Each render stores the rack it was made with next to it (name.rack), and the
// comparison builds that rack: an effect type that gets its engine later is
// not in an older render's rack, so it does not fail the older render; the
// next rebaseline adds it.

#include "processor/RackUnitRig.h"
#include "support/ProcessorRackRig.h"

#include <gtest/gtest.h>

#include <cstdlib>

#ifndef NQ_GOLDEN_DIR
 #error "the build names the folder of the stored renders"
#endif

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double seconds = 0.3;

    // 24-bit files hold the render to 1.2e-7; the rest allows for the
    // compiler's freedom in floating-point code between builds.
    constexpr float tolerance = 1.0e-4f;

    struct GoldenCase
    {
        std::string name;
        juce::String rackOrder;
        nqtest::RackUnitRig::Setup setup;
    };

    juce::String allUnitsOrder()
    {
        juce::String order = "FX:";
        for (int type = 0; type < FxDataHandler::numUnitTypes; ++type)
            order << (type == 0 ? "" : " ") << (type + 1) * 10;
        return order;
    }

    // The filter section with one model, its knobs off their defaults.
    GoldenCase filterCase (int model, const char* name)
    {
        const nqtest::RackUnitCase unit { FxDataHandler::filterSectionType, model };
        return { std::string ("FilterSection") + name, unit.rackOrder(),
                 [unit] (NQVantorAudioProcessor& p)
                 {
                     nqtest::setUnitProperty (p, unit, "A0_e0", (float) unit.filterModel);
                     nqtest::knobsAt (unit, 0.4f) (p);
                 } };
    }

    // LFO 1 on the SVF cutoff, so the modulation road is in the render.
    void modulateCutoff (NQVantorAudioProcessor& p)
    {
        const nqtest::RackUnitCase svf { FxDataHandler::filterSectionType, 0 };
        nqtest::addFullDepthLfo (p);
        nqtest::setUnitProperty (p, svf, "A1_a0", 0.6f);
        nqtest::setUnitProperty (p, svf, "A1_a1", 1.0f);
        nqtest::setUnitProperty (p, svf, "A1_a2", 0.5f);
    }

    std::vector<GoldenCase> goldenCases()
    {
        return {
            { "DefaultState", {}, {} },
            filterCase (0, "Svf"),
            filterCase (1, "BandPass"),
            filterCase (2, "Dual"),
            filterCase (3, "Xover"),
            filterCase (4, "Formant"),
            filterCase (5, "Resonator"),
            // One unit of each family: filter section, delay, modulation,
            // filter, drive, shifter, dynamics, reverb, utility, buffer.
            { "OneUnitPerFamily", "FX:10 20 80 160 230 260 280 320 350 400", modulateCutoff },
            { "AllUnits", allUnitsOrder(), modulateCutoff },
        };
    }

    juce::AudioBuffer<float> goldenInput()
    {
        const auto total = (int) (seconds * rate);
        const auto burst = nqtest::noise (total / 3, 0.3f, 77);
        const auto tone = nqtest::sine (total - total / 3, rate, 220.0, 0.3f);
        return nqtest::concat ({ &burst, &tone });
    }

    juce::File goldenFile (const std::string& name, const char* extension)
    {
        return juce::File (NQ_GOLDEN_DIR).getChildFile (name + extension);
    }

    juce::String orderOf (const std::vector<int>& types)
    {
        juce::String order = "FX:";
        for (size_t i = 0; i < types.size(); ++i)
            order << (i == 0 ? "" : " ") << (types[i] + 1) * 10;
        return order;
    }

    juce::AudioBuffer<float> render (const juce::String& order, const nqtest::RackUnitRig::Setup& setup,
                                     juce::String& builtRack)
    {
        nqtest::RackUnitRig rig (order.isEmpty() ? juce::String ("FX:10") : order, rate, blockSize, setup);
        auto out = rig.render (goldenInput());
        builtRack = orderOf (nqtest::rackTypes (rig.processor()));
        return out;
    }

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer)
    {
        file.deleteFile();
        auto stream = file.createOutputStream();
        if (stream == nullptr)
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), rate, 2, 24, {}, 0));
        if (writer == nullptr)
            return false;

        stream.release(); // the writer owns it now
        return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    bool readWav (const juce::File& file, juce::AudioBuffer<float>& buffer)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            return false;

        buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        return reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    }

    class GoldenRender : public ::testing::TestWithParam<GoldenCase>
    {
    };
} // namespace

TEST_P (GoldenRender, MatchesTheStoredRender)
{
    const auto& c = GetParam();
    const auto wavFile = goldenFile (c.name, ".wav");
    const auto rackFile = goldenFile (c.name, ".rack");

    if (std::getenv ("NQ_REBASELINE_GOLDEN") != nullptr)
    {
        juce::String builtRack;
        const auto out = render (c.rackOrder, c.setup, builtRack);
        ASSERT_TRUE (writeWav (wavFile, out)) << wavFile.getFullPathName();
        ASSERT_TRUE (rackFile.replaceWithText (builtRack + "\n")) << rackFile.getFullPathName();
        return;
    }

    ASSERT_TRUE (wavFile.existsAsFile() && rackFile.existsAsFile())
        << "no stored render " << wavFile.getFullPathName() << "; scripts/rebaseline-golden.sh makes it";

    // The rack the render was made with, so engines added since are left out.
    const auto storedRack = rackFile.loadFileAsString().trim();
    juce::String builtRack;
    const auto out = render (storedRack, c.setup, builtRack);
    ASSERT_EQ (builtRack, storedRack) << "a unit of the stored render's rack no longer builds";

    juce::AudioBuffer<float> expected;
    ASSERT_TRUE (readWav (wavFile, expected));
    ASSERT_EQ (expected.getNumChannels(), 2);
    ASSERT_EQ (expected.getNumSamples(), out.getNumSamples());

    float worst = 0.0f;
    int worstAt = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            if (const auto d = std::abs (out.getSample (ch, i) - expected.getSample (ch, i)); d > worst)
            {
                worst = d;
                worstAt = i;
            }

    EXPECT_LE (worst, tolerance) << "the render differs from " << wavFile.getFileName() << " by " << worst
                                 << " at sample " << worstAt
                                 << "; if the change of sound is meant, run scripts/rebaseline-golden.sh";
}

INSTANTIATE_TEST_SUITE_P (Rack, GoldenRender, ::testing::ValuesIn (goldenCases()),
                          [] (const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });
