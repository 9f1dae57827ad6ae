// Engines map a knob (pow, exp, tan, tempo sync) only when its input moved.
// Whatever moved (a knob, a modulation starting, changing or stopping, the
// tempo, the sample rate through prepare), a running engine must land on
// exactly the settings of a fresh engine set up the same way.
#include "ModEffectsTestRig.h"

#include "engine/effects/buffertrigger/NqCaptureEngine.h"
#include "engine/effects/filtereq/NqBiquadEngine.h"
#include "engine/effects/modulation/NqTrePanEngine.h"
#include "engine/effects/utilities/NqUtilEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace modfxtest;

namespace
{
    // One change to an engine, and the sample rate that holds after it. The rate is absolute and
    // falls back to the default when left out, so the steps that follow a change of rate have to
    // name it again or the engine is prepared back at the default.
    struct Step
    {
        const char* what;
        std::function<void (EngineRig&)> apply;
        double sampleRate = rate;
    };

    using Observe = std::function<std::vector<float> (EngineRig&)>;

    // Blocks after each step: past every glide of the checked settings.
    constexpr int settleBlocks = 60;

    void settle (EngineRig& rig)
    {
        // A repeating ramp of seven samples from -0.75 to 0.75 that averages zero, with the second
        // channel one sample ahead.
        for (int b = 0; b < settleBlocks; ++b)
            rig.runBlock ([] (int ch, int i) { return 0.25f * (float) ((i + ch) % 7) - 0.75f; });
    }

    void setModulation (FxModSlot& slot, float amount)
    {
        // An amount of 0 also takes the row away, so the slot is disconnected and not merely
        // scaled to nothing. updateEnabled comes last, when both fields hold their new values.
        slot.rowA = amount != 0.0f ? 1 : 0;
        slot.amountA = amount;
        slot.updateEnabled();
    }

    // Takes one engine through the steps with audio in between, and after each step builds a
    // second engine that gets all the steps so far before its first block. A mapping the running
    // engine failed to redo shows as a difference between the two. The steps are replayed on every
    // fresh engine, so they have to write absolute values; one that added to a knob would still
    // replay, but one that kept a count of its own would not.
    void expectRunningEngineMatchesFreshOnes (int type, const std::vector<Step>& steps, const Observe& observe)
    {
        auto running = makeRig (type);
        double runningRate = rate;
        settle (*running);

        for (size_t k = 0; k < steps.size(); ++k)
        {
            steps[k].apply (*running);
            // prepare is called only when the rate really changes. Calling it after every step
            // could renew the mappings by itself and hide a knob or tempo change the engine had
            // missed.
            if (steps[k].sampleRate != runningRate)
            {
                runningRate = steps[k].sampleRate;
                running->engine->prepare ({ runningRate, (juce::uint32) blockSize, 2 });
            }
            settle (*running);

            // Built at the current rate from the start, so this engine never goes through a change
            // of rate. The steps are applied in their order, because later ones overwrite earlier
            // ones.
            auto fresh = makeRig (type, runningRate);
            for (size_t j = 0; j <= k; ++j)
                steps[j].apply (*fresh);
            settle (*fresh);

            const auto got = observe (*running);
            const auto expected = observe (*fresh);
            ASSERT_EQ (got.size(), expected.size());
            // Exact equality is meant: the same inputs have to give the same floats. It relies on
            // settle having carried both engines past their glides.
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ (got[i], expected[i]) << "after \"" << steps[k].what << "\", setting " << i;
        }
    }
} // namespace

TEST (KnobMappingFreshness, TremoloPanFollowsKnobsModulationTempoAndRate)
{
    const auto trePan = [] (EngineRig& rig) -> TrePanParams& { return rig.fx.trePanParams; };
    // The steps build on each other. "modulation moves" changes the level alone while the depth
    // knob stays at 0.3, so an engine that watched only its knobs would keep the old value. The
    // last step connects a slot and changes the rate at once.
    const std::vector<Step> steps = {
        { "depth knob", [&] (EngineRig& r) { trePan (r).depth.value = 0.3f; } },
        { "gain knob", [&] (EngineRig& r) { trePan (r).gain.value = 0.8f; } },
        { "depth modulation starts",
          [&] (EngineRig& r)
          {
              r.setModulationLevel (0.4f);
              setModulation (trePan (r).depth, 0.5f);
          } },
        { "modulation moves", [] (EngineRig& r) { r.setModulationLevel (-0.2f); } },
        { "gain modulated too", [&] (EngineRig& r) { setModulation (trePan (r).gain, -0.7f); } },
        { "depth modulation stops", [&] (EngineRig& r) { setModulation (trePan (r).depth, 0.0f); } },
        { "tempo", [] (EngineRig& r) { r.gate.tempo = 90.0f; } },
        { "note length", [&] (EngineRig& r) { trePan (r).syncedRate.value = 6.0f; } },
        { "note kind", [&] (EngineRig& r) { trePan (r).noteKind = 1; } },
        { "sample rate", [] (EngineRig&) {}, 96000.0 },
        { "tempo at the new rate", [] (EngineRig& r) { r.gate.tempo = 140.0f; }, 96000.0 },
        { "free rate", [&] (EngineRig& r) { trePan (r).tempoSync = false; }, 96000.0 },
        { "rate knob", [&] (EngineRig& r) { trePan (r).rate.value = 0.7f; }, 96000.0 },
        { "rate modulated", [&] (EngineRig& r) { setModulation (trePan (r).rate, 0.6f); }, 44100.0 },
    };

    expectRunningEngineMatchesFreshOnes (14, steps,
                                         [] (EngineRig& rig)
                                         {
                                             // The beat length is read only while synced.
                                             const auto& unit = rig.as<NqTrePanEngine>().getUnit();
                                             const auto synced = rig.fx.trePanParams.tempoSync.get();
                                             // With sync off both engines report 0 here, so a beat
                                             // length left over from earlier steps in the running
                                             // one is not compared.
                                             return std::vector<float>{ unit.getWetProportion(), unit.getGainTarget(),
                                                                        unit.getRateTarget(),
                                                                        synced ? unit.getLfo().samplesPerBeat : 0.0f };
                                         });
}

TEST (KnobMappingFreshness, UtilityGainFollowsItsKnobAndModulation)
{
    // After "modulation stops" the knob still stands at 0.9 from the first step, so the gain has
    // to return to what that knob gives alone, although the knob itself has not moved.
    const std::vector<Step> steps = {
        { "gain knob", [] (EngineRig& r) { r.fx.utilParams.gain.value = 0.9f; } },
        { "gain modulated",
          [] (EngineRig& r)
          {
              r.setModulationLevel (-0.5f);
              setModulation (r.fx.utilParams.gain, 0.8f);
          } },
        { "modulation moves", [] (EngineRig& r) { r.setModulationLevel (0.3f); } },
        { "modulation stops", [] (EngineRig& r) { setModulation (r.fx.utilParams.gain, 0.0f); } },
        { "gain knob down", [] (EngineRig& r) { r.fx.utilParams.gain.value = 0.1f; } },
    };

    expectRunningEngineMatchesFreshOnes (34, steps,
                                         [] (EngineRig& rig) {
                                             return std::vector<float>{ rig.as<NqUtilEngine>().getGainTarget() };
                                         });
}

TEST (KnobMappingFreshness, ReverseAndRepeatFiltersFollowTheirKnobsAndTheSampleRate)
{
    for (const int type : { 39, 40 })
    {
        // The two types share one record type but each has its own record, so the steps reach the
        // right one through this function.
        const auto params = [type] (EngineRig& r) -> ReverseParams&
        { return type == 39 ? r.fx.reverseParams : r.fx.repeatParams; };
        // The two sample rate steps leave the knobs alone: prepare is the only thing that happens,
        // and the coefficients still have to match those of an engine built at that rate. The last
        // step stays at 44.1 kHz, so there the knob moves without a prepare.
        const std::vector<Step> steps = {
            { "low-pass knob", [&] (EngineRig& r) { params (r).lowPass = 0.5f; } },
            { "high-pass knob", [&] (EngineRig& r) { params (r).highPass = 0.3f; } },
            { "sample rate up", [] (EngineRig&) {}, 96000.0 },
            { "sample rate down", [] (EngineRig&) {}, 44100.0 },
            { "low-pass open at 44.1 kHz", [&] (EngineRig& r) { params (r).lowPass = 1.0f; }, 44100.0 },
        };

        expectRunningEngineMatchesFreshOnes (type, steps,
                                             [] (EngineRig& rig)
                                             {
                                                 // Both types are read through the same engine class.
                                                 // A cast to a reference throws on a mismatch, so a
                                                 // wrong engine fails the test here.
                                                 const auto& e = dynamic_cast<NqCaptureEngine&> (*rig.engine);
                                                 return std::vector<float>{ e.getLowPassCoefficient(),
                                                                            e.getHighPassCoefficient() };
                                             });
    }
}

TEST (KnobMappingFreshness, BiquadFollowsItsKnobsShapeModulationAndTheSampleRate)
{
    const auto biquad = [] (EngineRig& r) -> BiquadParams& { return r.fx.biquadParams; };
    // The shelf step changes the shape and no number, so an engine that compared only cutoff, Q
    // and gain would go on with the bell.
    const std::vector<Step> steps = {
        { "bell", [&] (EngineRig& r) { biquad (r).filterShape = 5; } },
        { "cutoff knob", [&] (EngineRig& r) { biquad (r).cutoff.value = 0.4f; } },
        { "q knob", [&] (EngineRig& r) { biquad (r).q.value = 0.7f; } },
        { "gain knob", [&] (EngineRig& r) { biquad (r).gain.value = 0.9f; } },
        { "low shelf, nothing else moves", [&] (EngineRig& r) { biquad (r).filterShape = 4; } },
        { "cutoff modulated",
          [&] (EngineRig& r)
          {
              r.setModulationLevel (0.3f);
              setModulation (biquad (r).cutoff, 0.5f);
          } },
        { "modulation moves", [] (EngineRig& r) { r.setModulationLevel (-0.4f); } },
        { "gain modulated too", [&] (EngineRig& r) { setModulation (biquad (r).gain, 0.6f); } },
        { "modulation stops",
          [&] (EngineRig& r)
          {
              // The modulation level stays at -0.4; disconnecting both slots is what has to bring
              // cutoff and gain back to their knobs.
              setModulation (biquad (r).cutoff, 0.0f);
              setModulation (biquad (r).gain, 0.0f);
          } },
        { "sample rate", [] (EngineRig&) {}, 96000.0 },
        { "high-pass at the new rate", [&] (EngineRig& r) { biquad (r).filterShape = 2; }, 96000.0 },
        { "rate back", [] (EngineRig&) {}, 44100.0 },
    };

    expectRunningEngineMatchesFreshOnes (15, steps,
                                         [] (EngineRig& rig)
                                         {
                                             const auto& filter = rig.as<NqBiquadEngine>().getFilter();
                                             // The response is taken at the rate the engine was
                                             // last prepared with, since the same coefficients
                                             // mean other frequencies at another rate. This local
                                             // name hides the default rate used elsewhere.
                                             const auto rate = rig.engine->getSpec().sampleRate;
                                             std::vector<float> response;
                                             // The filter is judged by its response at five
                                             // frequencies, not by its coefficients. The highest,
                                             // 15 kHz, lies below half of the lowest rate used,
                                             // 22.05 kHz.
                                             for (const auto hz : { 40.0, 300.0, 1200.0, 5000.0, 15000.0 })
                                                 response.push_back (filter.magnitudeAt (hz, rate));
                                             return response;
                                         });
}
