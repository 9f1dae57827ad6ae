// The LFO, random and 2-D LFO engines modulate the rate in use with that
// rate's own knob slots: the synced division's while synced, the free rate's
// otherwise. An assignment on the knob that is not in use moves nothing.
#include "shared/ModSourceId.h"
#include "tests/engine/modulators/ModulatorEngineRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using nqtest::ModulatorEngineRig;

namespace
{
    struct RateFields
    {
        RelaxedAtomic<bool>& sync;
        FxModSlot& synced;
        FxModSlot& free;
    };

    struct Engine
    {
        const char* name;
        int type;
        std::function<RateFields (ModDataHandler&)> fields;
        // What the engine shows of its progress through the cycle after a block.
        std::function<float (ModulatorEngineRig&)> progress;
    };

    const std::vector<Engine>& engines()
    {
        static const std::vector<Engine> list{
            { "LFO", ModSourceId::lfoFirst,
              [] (ModDataHandler& m)
              {
                  auto& u = m.lfoUnits[0];
                  return RateFields{ u.tempoSync, u.syncDivision, u.freeRate };
              },
              [] (ModulatorEngineRig& rig) { return rig.mod->lfoUnits[0].displayPhase.get(); } },
            { "random", ModSourceId::rndFirst,
              [] (ModDataHandler& m)
              {
                  auto& u = m.rndUnits[0];
                  return RateFields{ u.tempoSync, u.syncDivision, u.freeRate };
              },
              [] (ModulatorEngineRig& rig) { return rig.mod->rndUnits[0].displayPhase.get(); } },
            { "2-D LFO", ModSourceId::twodLfoFirst,
              [] (ModDataHandler& m)
              {
                  auto& u = m.twodLfoUnits[0];
                  return RateFields{ u.tempoSync, u.syncDivision, u.freeRate };
              },
              [] (ModulatorEngineRig& rig) { return rig.sample (ModSourceId::twodLfoFirst, 255); } },
        };
        return list;
    }

    enum class Modulated
    {
        none,
        syncedKnob,
        freeKnob
    };

    // The engine's progress after each of 200 blocks of 256 samples at 120 bpm,
    // with the rate synced or free and one of its two knobs modulated.
    std::vector<float> run (const Engine& e, bool sync, Modulated modulated)
    {
        ModulatorEngineRig rig (e.type, 48000.0, 256);
        auto fields = e.fields (*rig.mod);
        fields.sync = sync;
        fields.synced.value = 9.0f; // quarter notes
        rig.gate->tempo = 120.0f;
        constexpr int source = 55; // a channel no engine of the rig writes
        rig.fillChannel (source, 1.0f);
        if (modulated == Modulated::syncedKnob)
            nqtest::modulateBy (fields.synced, source, 0.6f);
        else if (modulated == Modulated::freeKnob)
            nqtest::modulateBy (fields.free, source, 0.6f);

        std::vector<float> seen;
        for (int b = 0; b < 200; ++b)
        {
            rig.process (256);
            rig.engine->publishDisplayState();
            seen.push_back (e.progress (rig));
        }
        return seen;
    }
} // namespace

TEST (ModulatorRateSlots, TheRateInUseReadsItsOwnKnobsSlots)
{
    for (const auto& e : engines())
    {
        for (const auto sync : { true, false })
        {
            SCOPED_TRACE (juce::String (e.name) + (sync ? ", synced" : ", free"));
            const auto plain = run (e, sync, Modulated::none);
            const auto inUse = run (e, sync, sync ? Modulated::syncedKnob : Modulated::freeKnob);
            const auto other = run (e, sync, sync ? Modulated::freeKnob : Modulated::syncedKnob);

            EXPECT_NE (inUse, plain) << "the slots of the rate in use move it";
            EXPECT_EQ (other, plain) << "the other knob's slots move nothing";
        }
    }
}
