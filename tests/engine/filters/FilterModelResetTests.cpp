#include "engine/filters/Filter_EngineHandler.h"

#include "BlockRunner.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    // One model, built by the section's own factory on its own data.
    struct ModelUnderTest
    {
        explicit ModelUnderTest (int type)
        {
            data.filterType = type;
            model = Filter_EngineHandler::createFilterModel (type, data, mod, fx, gate);
            modulation.clear();
            model->setModulationBlock (modulation);
            model->prepare ({ rate, (juce::uint32) blockSize, 2 });
        }

        nqtest::Channels run (int numSamples)
        {
            auto out = nqtest::runProcessor (*model, numSamples, blockSize,
                                             [this] (int ch, long n) { return tone (ch, position + n); });
            position += numSamples;
            return out;
        }

        // Two partials, a little apart per channel, inside every model's pass band.
        static float tone (int ch, long n)
        {
            return nqtest::sine (330.0 + 20.0 * ch, rate, n, 0.25f) + nqtest::sine (1250.0, rate, n, 0.1f);
        }

        juce::UndoManager undoManager;
        FilterEngineData data{ &undoManager };
        ModDataHandler mod{ &undoManager };
        FxDataHandler fx{ &undoManager };
        GateCtrlSeqData gate{ &undoManager };
        juce::HeapBlock<char> modulationStorage;
        juce::dsp::AudioBlock<float> modulation{ modulationStorage, 56, (size_t) blockSize };
        std::unique_ptr<Filter_EngineBase> model;
        long position = 0;
    };

    double largestDifference (const nqtest::Channels& a, const nqtest::Channels& b)
    {
        double d = 0.0;
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < a[ch].size(); ++i)
                d = std::max (d, (double) std::abs (a[ch][i] - b[ch][i]));
        return d;
    }
} // namespace

// A rack reset comes at every transport start: a model that is playing must
// carry on from its filter, delay and oscillator states as if nothing had
// happened, or every play start sweeps or rings in anew. Only restart, the
// fresh start of a model switched to, clears them.
TEST (FilterModels, ResetKeepsEachModelPlayingWhileRestartStartsItAfresh)
{
    const struct
    {
        int type;
        const char* name;
    } cases[] = {
        { FilterEngineData::svfModel, "svf" },           { FilterEngineData::bandPassModel, "3BP" },
        { FilterEngineData::dualModel, "dual" },         { FilterEngineData::xoverModel, "xover" },
        { FilterEngineData::formantModel, "formant" },   { FilterEngineData::resonatorModel, "resonator" },
    };

    juce::ScopedNoDenormals noDenormals;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ModelUnderTest untouched (c.type), reset (c.type), restarted (c.type);

        const auto settle = (int) (0.6 * rate) / blockSize * blockSize;
        for (auto* m : { &untouched, &reset, &restarted })
            m->run (settle);

        reset.model->reset();
        restarted.model->restart();

        const auto expected = untouched.run (blockSize);
        const auto level = std::max (nqtest::peak (expected[0]), nqtest::peak (expected[1]));
        ASSERT_GT (level, 0.01) << "the model must pass the tone for the test to mean anything";

        EXPECT_LT (largestDifference (reset.run (blockSize), expected), 1.0e-3 * level);
        EXPECT_GT (largestDifference (restarted.run (blockSize), expected), 0.1 * level);
    }
}
