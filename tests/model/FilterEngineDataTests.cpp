/*
 * Checks how FilterEngineData turns named values into typed fields, whether they arrive through
 * handleParameterChange or as property changes of a bound tree. A shared table, fieldCases(),
 * pairs names with values and field readers; it drives the test of both routes and, through
 * snapshot(), the test that bad names alter nothing. Other tests cover the couplings between
 * fields, which have to reach the handler and the tree alike, and the last ones go through a whole
 * processor. takeChanged() resets the change marker as it reads it, so tests call it once before
 * the action they want to judge.
 */
#include "model/FilterEngineData.h"
#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginParameterIds.h"
#include "processor/PluginStateTree.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace
{
    using Reader = std::function<float (const FilterEngineData&)>;

// Makes a reader without captures for one field. The cast to float lets switches, whole numbers
// and knobs share one table: a switch reads as 0 or 1, and a whole-number field shows what is left
// after conversion, such as 2 for an incoming 2.7.
#define FIELD(expr) [] (const FilterEngineData& d) { return static_cast<float> (d.expr); }

    // The expected value is separate from the one sent because some fields convert it: 3.9 becomes
    // 3 in filterType, and 0.3 becomes 1 in a band flag. A new row needs a value whose result
    // differs from the field's initial state, or the test passes even when nothing arrives.
    struct FieldCase
    {
        const char* id;
        float value;
        float expected;
        Reader read;
    };

    // One row per field: the name that addresses it, a value that differs from
    // its initial value, and what the field must hold afterwards.
    const std::vector<FieldCase>& fieldCases()
    {
        // Built once, on the first call, and then shared by reference. Row order matters only in
        // that two snapshots must use the same one.
        static const std::vector<FieldCase> cases{
            // Common and master.
            { "A0_a0", 0.5f, 0.0f, FIELD (sectionOn.get()) }, // exactly 0.5 switches off
            { "A0_e0", 3.9f, 3.0f, FIELD (filterType.get()) },
            { "A0_c0", 0.2f, 0.2f, FIELD (pan.value) },
            { "A0_d0", 0.3f, 0.3f, FIELD (level.value) },
            { "A0_f0", 0.7f, 0.7f, FIELD (filterMix.value) },
            { "A0_h0", 0.1f, 0.1f, FIELD (masterInput.get()) },
            { "A0_i0", 0.9f, 0.9f, FIELD (masterOutput.get()) },
            { "A0_j0", 0.25f, 0.25f, FIELD (masterMix.get()) },
            // SVF.
            { "A1_a0", 0.2f, 0.2f, FIELD (svf.cutoff.value) },
            { "A1_b0", 0.4f, 0.4f, FIELD (svf.reso.value) },
            { "A1_c0", 0.6f, 0.6f, FIELD (svf.morph.value) },
            { "A1_d0", 0.7f, 0.7f, FIELD (svf.drive.value) },
            { "A1_e0", 0.1f, 0.1f, FIELD (svf.offset.value) },
            { "A1_f0", 0.9f, 0.9f, FIELD (svf.smooth.value) },
            { "A1_g0", 1.0f, 1.0f, FIELD (svf.drivePosition.get()) },
            { "A1_h0", 2.7f, 2.0f, FIELD (svf.offsetRange.get()) },
            // 3BP.
            { "A2_a0", 2.0f, 2.0f, FIELD (bandPass.mode.get()) },
            { "A2_b0", 0.1f, 0.1f, FIELD (bandPass.bp1.value) },
            { "A2_c0", 0.2f, 0.2f, FIELD (bandPass.bp2.get()) },
            { "A2_d0", 0.7f, 0.7f, FIELD (bandPass.bp3.get()) },
            { "A2_e0", 0.8f, 0.8f, FIELD (bandPass.reso.value) },
            { "A2_f0", 0.6f, 0.6f, FIELD (bandPass.drive.value) },
            { "A2_g0", 0.1f, 0.1f, FIELD (bandPass.spread.value) },
            { "A2_h0", 1.0f, 1.0f, FIELD (bandPass.lfoSync.get()) },
            { "A2_i0", 2.0f, 2.0f, FIELD (bandPass.lfoSyncKind.get()) },
            { "A2_j0", 5.0f, 5.0f, FIELD (bandPass.lfoSyncDivision.value) },
            { "A2_k0", 0.7f, 0.7f, FIELD (bandPass.lfoRate.value) },
            { "A2_m0", 0.05f, 0.05f, FIELD (bandPass.smooth.value) },
            { "A2_n0", 1.0f, 1.0f, FIELD (bandPass.drivePosition.get()) },
            { "A2_p0", 0.9f, 0.9f, FIELD (bandPass.lfoDepth.value) },
            { "A2_r0", 3.0f, 3.0f, FIELD (bandPass.lfoShape.get()) },
            { "A2_s0", 0.4f, 0.4f, FIELD (bandPass.envAttack.value) },
            { "A2_t0", 0.6f, 0.6f, FIELD (bandPass.envRelease.value) },
            { "A2_u0", 0.2f, 0.2f, FIELD (bandPass.envInputGain.value) },
            { "A2_v0", 0.1f, 0.1f, FIELD (bandPass.envAmount.value) },
            { "A2_w0", 0.2f, 0.2f, FIELD (bandPass.rangeLow.get()) },
            { "A2_x0", 0.7f, 0.7f, FIELD (bandPass.rangeHigh.get()) },
            { "A2_y0", 1.0f, 1.0f, FIELD (bandPass.lfoBipolar.get()) },
            // Dual.
            { "A3_a0", 0.0f, 0.0f, FIELD (dualFilters[0].on.get()) },
            { "A3_b0", 1.0f, 1.0f, FIELD (dualFilters[0].mode.get()) },
            { "A3_c0", 2.0f, 2.0f, FIELD (dualFilters[0].type.get()) },
            { "A3_s0", 0.0f, 0.0f, FIELD (dualFilters[0].poles.get()) },
            { "A3_d0", 0.3f, 0.3f, FIELD (dualFilters[0].cutoff.value) },
            { "A3_e0", 0.4f, 0.4f, FIELD (dualFilters[0].reso.value) },
            { "A3_f0", 0.5f, 0.5f, FIELD (dualFilters[0].morph.value) },
            { "A3_g0", 0.6f, 0.6f, FIELD (dualFilters[0].drive.value) },
            { "A3_h0", 0.0f, 0.0f, FIELD (dualFilters[1].on.get()) },
            { "A3_i0", 1.0f, 1.0f, FIELD (dualFilters[1].mode.get()) },
            { "A3_j0", 1.0f, 1.0f, FIELD (dualFilters[1].type.get()) },
            { "A3_t0", 1.0f, 1.0f, FIELD (dualFilters[1].poles.get()) },
            { "A3_k0", 0.2f, 0.2f, FIELD (dualFilters[1].cutoff.value) },
            { "A3_l0", 0.3f, 0.3f, FIELD (dualFilters[1].reso.value) },
            { "A3_m0", 0.7f, 0.7f, FIELD (dualFilters[1].morph.value) },
            { "A3_n0", 0.8f, 0.8f, FIELD (dualFilters[1].drive.value) },
            { "A3_o0", 0.1f, 0.1f, FIELD (dualOffset.value) },
            { "A3_p0", 0.9f, 0.9f, FIELD (dualSmooth.value) },
            { "A3_r0", 0.2f, 0.2f, FIELD (dualCutoffLink.value) },
            { "A3_q0", 1.0f, 1.0f, FIELD (dualRoute.get()) },
            // Xover: knobs a..o are drive, pan, level, Haas, mix per band.
            { "A4_a0", 0.4f, 0.4f, FIELD (xoverBands[0].drive.value) },
            { "A4_b0", 0.1f, 0.1f, FIELD (xoverBands[0].pan.value) },
            { "A4_c0", 0.2f, 0.2f, FIELD (xoverBands[0].level.value) },
            { "A4_d0", 0.3f, 0.3f, FIELD (xoverBands[0].haas.value) },
            { "A4_e0", 0.6f, 0.6f, FIELD (xoverBands[0].mix.value) },
            { "A4_f0", 0.45f, 0.45f, FIELD (xoverBands[1].drive.value) },
            { "A4_g0", 0.15f, 0.15f, FIELD (xoverBands[1].pan.value) },
            { "A4_h0", 0.25f, 0.25f, FIELD (xoverBands[1].level.value) },
            { "A4_i0", 0.35f, 0.35f, FIELD (xoverBands[1].haas.value) },
            { "A4_j0", 0.65f, 0.65f, FIELD (xoverBands[1].mix.value) },
            { "A4_k0", 0.48f, 0.48f, FIELD (xoverBands[2].drive.value) },
            { "A4_l0", 0.18f, 0.18f, FIELD (xoverBands[2].pan.value) },
            { "A4_m0", 0.28f, 0.28f, FIELD (xoverBands[2].level.value) },
            { "A4_n0", 0.38f, 0.38f, FIELD (xoverBands[2].haas.value) },
            { "A4_o0", 0.68f, 0.68f, FIELD (xoverBands[2].mix.value) },
            { "A4_p0", 0.2f, 0.2f, FIELD (xoverLowPoint.get()) },
            { "A4_q0", 0.8f, 0.8f, FIELD (xoverHighPoint.get()) },
            { "A4_r0", 1.0f, 1.0f, FIELD (xoverBands[0].bandFlags[0].get()) },
            { "A4_s1", 1.0f, 1.0f, FIELD (xoverBands[1].bandFlags[1].get()) },
            { "A4_t2", 0.3f, 1.0f, FIELD (xoverBands[2].bandFlags[2].get()) }, // any positive value sets a band flag
            // Formant: vowels a..d and morphs e..h of the four blocks.
            { "A5_a0", 4.0f, 4.0f, FIELD (vowelBlocks[0].vowel.value) },
            { "A5_d0", 0.0f, 0.0f, FIELD (vowelBlocks[3].vowel.value) },
            { "A5_e0", 0.5f, 0.5f, FIELD (vowelBlocks[0].morph.value) },
            { "A5_h0", 0.7f, 0.7f, FIELD (vowelBlocks[3].morph.value) },
            { "A5_p0", 1.0f, 1.0f, FIELD (vowelBlocks[0].morphModeOn.get()) },
            { "A5_p3", 1.0f, 1.0f, FIELD (vowelBlocks[3].morphModeOn.get()) },
            { "A5_u1", 2.0f, 2.0f, FIELD (vowelBlocks[1].voiceType.get()) },
            { "A5_u3", 1.0f, 1.0f, FIELD (vowelBlocks[3].voiceType.get()) },
            { "A5_q0", 4.0f, 4.0f, FIELD (vowelBlocks[0].morphVowels[0].get()) },
            { "A5_q2", 2.0f, 2.0f, FIELD (vowelBlocks[0].morphVowels[2].get()) },
            { "A5_r1", 4.0f, 4.0f, FIELD (vowelBlocks[1].morphVowels[1].get()) },
            { "A5_s2", 0.0f, 0.0f, FIELD (vowelBlocks[2].morphVowels[2].get()) },
            { "A5_t0", 2.0f, 2.0f, FIELD (vowelBlocks[3].morphVowels[0].get()) },
            { "A5_i0", 0.2f, 0.2f, FIELD (formantX.value) },
            { "A5_j0", 0.8f, 0.8f, FIELD (formantY.value) },
            { "A5_n0", 0.4f, 0.4f, FIELD (formantQ.value) },
            { "A5_o0", 0.6f, 0.6f, FIELD (formantSmoothing.value) },
            { "A5_y0", 0.9f, 0.9f, FIELD (formantGain.value) },
            { "A5_v0", 1.0f, 1.0f, FIELD (rotaryOn.get()) },
            { "A5_v1", 1.0f, 1.0f, FIELD (rotaryDirection.get()) },
            { "A5_v2", 0.4f, 0.4f, FIELD (rotaryPhaseStart.get()) },
            { "A5_w0", 1.0f, 1.0f, FIELD (rotarySync.get()) },
            { "A5_x0", 2.0f, 2.0f, FIELD (rotarySyncKind.get()) },
            { "A5_l0", 3.0f, 3.0f, FIELD (rotarySyncSpeed.value) },
            { "A5_k0", 0.8f, 0.8f, FIELD (rotaryFreeSpeed.value) },
            { "A5_m0", 0.1f, 0.1f, FIELD (rotaryWidth.value) },
            // Resonator: pitch, fine, pan, gain of voice v at b + 4v .. e + 4v.
            { "A6_a0", 0.0f, 0.0f, FIELD (resonatorVoices[0].on.get()) },
            { "A6_a4", 0.0f, 0.0f, FIELD (resonatorVoices[4].on.get()) },
            { "A6_b0", 40.0f, 40.0f, FIELD (resonatorVoices[0].pitch.value) },
            { "A6_f0", 12.0f, 12.0f, FIELD (resonatorVoices[1].pitch.value) },
            { "A6_r0", 30.0f, 30.0f, FIELD (resonatorVoices[4].pitch.value) },
            { "A6_c0", 0.1f, 0.1f, FIELD (resonatorVoices[0].fine.value) },
            { "A6_k0", 0.2f, 0.2f, FIELD (resonatorVoices[2].fine.value) },
            { "A6_d0", 0.3f, 0.3f, FIELD (resonatorVoices[0].pan.value) },
            { "A6_p0", 0.6f, 0.6f, FIELD (resonatorVoices[3].pan.value) },
            { "A6_t0", 0.4f, 0.4f, FIELD (resonatorVoices[4].pan.value) },
            { "A6_i0", 0.7f, 0.7f, FIELD (resonatorVoices[1].gain.value) },
            { "A6_u0", 0.2f, 0.2f, FIELD (resonatorVoices[4].gain.value) },
            { "A6_v0", 1.0f, 1.0f, FIELD (resonatorInputFilterOn.get()) },
            { "A6_v1", 2.0f, 2.0f, FIELD (resonatorInputFilterType.get()) },
            { "A6_w0", 0.3f, 0.3f, FIELD (resonatorInputCutoff.value) },
            { "A6_z0", 0.6f, 0.6f, FIELD (resonatorGain.value) },
            { "A6_x0", 0.2f, 0.2f, FIELD (resonatorDecay.value) },
            { "A6_y0", 0.1f, 0.1f, FIELD (resonatorColor.value) },
            // Resonator sequencer: "A7_f" steps 0..9, "A7_g" steps 10..15.
            { "A7_a0", 1.0f, 1.0f, FIELD (resoSeqOn.get()) },
            { "A7_b0", 7.0f, 7.0f, FIELD (resoSeqSize.get()) },
            { "A7_e0", 3.0f, 3.0f, FIELD (resoSeqDirection.get()) },
            { "A7_c0", 5.0f, 5.0f, FIELD (resoSeqSpeed.get()) },
            { "A7_d0", 2.0f, 2.0f, FIELD (resoSeqClockType.get()) },
            { "A7_f0", -3.0f, -3.0f, FIELD (resoSeqSteps[0].get()) },
            { "A7_f9", 12.0f, 12.0f, FIELD (resoSeqSteps[9].get()) },
            { "A7_g0", 4.0f, 4.0f, FIELD (resoSeqSteps[10].get()) },
            { "A7_g5", -12.0f, -12.0f, FIELD (resoSeqSteps[15].get()) },
        };
        return cases;
    }

    // Every field the table knows, in table order.
    std::vector<float> snapshot (const FilterEngineData& data)
    {
        // Values are copied out as floats, so a snapshot stays valid after its handler is gone. A
        // field without a row in the table is not seen here.
        std::vector<float> values;
        for (const auto& c : fieldCases())
            values.push_back (c.read (data));
        return values;
    }

    // Lays the three flags of the three bands out flat as band * 3 + flag. treeFlags() and
    // flagsOf() use the same layout, so that the three results can be compared directly.
    std::array<bool, 9> handlerFlags (const FilterEngineData& d)
    {
        std::array<bool, 9> flags{};
        for (size_t band = 0; band < 3; ++band)
            for (size_t f = 0; f < 3; ++f)
                flags[band * 3 + f] = d.xoverBands[band].bandFlags[f].get();
        return flags;
    }

    std::array<bool, 9> treeFlags (const juce::ValueTree& tree)
    {
        std::array<bool, 9> flags{};
        for (int band = 0; band < 3; ++band)
            for (int f = 0; f < 3; ++f)
            {
                // The letter selects the band and the digit the flag: band 1 with flag 1 gives
                // "A4_s1", which lands at index 4.
                const auto name = juce::String ("A4_") + juce::String::charToString ((juce::juce_wchar) ('r' + band)) +
                                  juce::String (f);
                // A missing property counts as off. Anything above zero counts as on, the same
                // rule the handler applies to a band flag, so 0.3 is on in both.
                flags[(size_t) (band * 3 + f)] = (double) tree.getProperty (name, 0.0) > 0.0;
            }
        return flags;
    }

    // Builds the expected flags from property names; an empty list means that all are off. "A4_t2"
    // becomes ('t' - 'r') * 3 + 2 = 8. The index is not checked, so names must have a letter from
    // r to t and a digit from 0 to 2.
    std::array<bool, 9> flagsOf (std::initializer_list<const char*> names)
    {
        std::array<bool, 9> flags{};
        for (const juce::String name : names)
            flags[(size_t) ((name[3] - 'r') * 3 + (name[4] - '0'))] = true;
        return flags;
    }

    // A handler bound to a freshly created default tree. The tree is declared first, so it exists
    // before the handler and is destroyed after it. Binding waits for the constructor body, when
    // both members are ready.
    struct BoundHandler
    {
        BoundHandler() { data.bindToTree (tree); }

        juce::ValueTree tree = PluginStateTree::createFilterMainTree();
        FilterEngineData data{ nullptr };
    };
} // namespace

TEST (FilterEngineData, EveryParameterAndPropertyReachesItsField)
{
    for (const auto& c : fieldCases())
    {
        // A new handler for each row and each route, so that no value left by an earlier row can
        // make a later one pass.
        FilterEngineData byParameter (nullptr);
        byParameter.handleParameterChange (c.id, c.value);
        EXPECT_FLOAT_EQ (c.read (byParameter), c.expected) << c.id << " as parameter";
        EXPECT_TRUE (byParameter.takeChanged()) << c.id;

        // This tree starts without properties, so the value under test can only come from the
        // property set below.
        juce::ValueTree tree ("filtermain");
        FilterEngineData byProperty (nullptr);
        byProperty.bindToTree (tree);
        // Clears whatever marker the binding may have left; the check after setProperty then
        // speaks for the property alone.
        byProperty.takeChanged();
        tree.setProperty (c.id, static_cast<double> (c.value), nullptr);
        EXPECT_FLOAT_EQ (c.read (byProperty), c.expected) << c.id << " as property";
        EXPECT_TRUE (byProperty.takeChanged()) << c.id;
    }
}

TEST (FilterEngineData, NamesOutsideTheTablesChangeNothingButMarkTheChange)
{
    // Digits beyond a block, unknown letters and models, a plain control's
    // slot digits and non-numeric text, as a damaged state may carry them.
    const std::vector<std::pair<const char*, juce::var>> cases{
        { "A4_s5", 1.0 },
        { "A4_r9", 1.0 },
        { "A5_p4", 1.0 },
        { "A5_u9", 2.0 },
        { "A5_q3", 4.0 },
        { "A5_t9", 4.0 },
        { "A6_a5", 0.0 },
        { "A6_a9", 0.0 },
        { "A7_g6", 7.0 },
        { "A7_g9", 7.0 },
        { "A5_v3", 1.0 },
        { "A6_v2", 1.0 },
        { "A1_g1", 1.0 },
        { "A1_h3", 2.0 },
        { "A0_e2", 3.0 },
        { "A8_a0", 1.0 },
        { "A0_z0", 1.0 },
        { "A2_l0", 1.0 },
        { "A", 1.0 },
        { "", 1.0 },
        { "presetname", "Another" },
        { "A0_e0", "not a number" },
    };

    // The state of a handler that has received nothing. One snapshot serves all cases, since each
    // case starts from a new handler.
    const auto untouched = snapshot (FilterEngineData (nullptr));

    for (const auto& [id, value] : cases)
    {
        juce::ValueTree tree ("filtermain");
        FilterEngineData data (nullptr);
        data.bindToTree (tree);
        data.takeChanged();

        // A tree property cannot have an empty name, because a juce::Identifier must not be empty.
        // This one case therefore calls the handler directly.
        if (id[0] == 0)
            data.handleParameterChange ({}, 1.0f);
        else
            tree.setProperty (id, value, nullptr);

        // Comparing the whole table also catches a value that lands in a neighbouring field. For
        // instance "A7_g6" would be step 10 + 6 = 16, one past the last step, 15.
        EXPECT_EQ (snapshot (data), untouched) << id;
        // The marker reports that something arrived, not that a field changed, so names the
        // handler does not know raise it too.
        EXPECT_TRUE (data.takeChanged()) << id;
    }
}

TEST (FilterEngineData, ModulationSlotMembersFollowTheirDigits)
{
    // One message and the complete state of the slot after it. Digit 0 sets the knob, 1 and 2 the
    // row and amount of source A, 3 and 4 those of source B.
    struct Step
    {
        const char* id;
        float value;
        int rowA;
        float amountA;
        int rowB;
        float amountB;
        bool enabled;
        float knob;
    };
    const Step steps[] = {
        { "A1_a1", 5.0f, 5, 0.0f, 0, 0.0f, false, 1.0f }, // a row without an amount stays inactive
        { "A1_a2", 0.4f, 5, 0.4f, 0, 0.0f, true, 1.0f },
        { "A1_a7", 9.0f, 5, 0.4f, 0, 0.0f, true, 1.0f }, // digits 5 to 9 select nothing
        { "A1_a3", 2.0f, 5, 0.4f, 2, 0.0f, true, 1.0f },
        { "A1_a4", -0.5f, 5, 0.4f, 2, -0.5f, true, 1.0f },
        { "A1_a2", 0.0f, 5, 0.0f, 2, -0.5f, true, 1.0f },
        { "A1_a4", 0.0f, 5, 0.0f, 2, 0.0f, false, 1.0f },
        { "A1_a0", 0.3f, 5, 0.0f, 2, 0.0f, false, 0.3f },
    };

    // One handler goes through all steps, so each row builds on those before it. Reordering or
    // removing a step changes what the later rows must expect.
    FilterEngineData data (nullptr);
    for (const auto& s : steps)
    {
        data.handleParameterChange (s.id, s.value);
        const auto& slot = data.svf.cutoff;
        EXPECT_EQ (slot.rowA, s.rowA) << s.id;
        EXPECT_FLOAT_EQ (slot.amountA, s.amountA) << s.id;
        EXPECT_EQ (slot.rowB, s.rowB) << s.id;
        EXPECT_FLOAT_EQ (slot.amountB, s.amountB) << s.id;
        // One source with a row and a non-zero amount is enough, and a negative amount counts:
        // with A at 0 and B at -0.5 the slot stays enabled. Once both amounts are 0 it is off,
        // although rows 5 and 2 are still selected.
        EXPECT_EQ (slot.enabled, s.enabled) << s.id;
        // The knob keeps its initial 1.0 through all the modulation messages and moves only with
        // "A1_a0".
        EXPECT_FLOAT_EQ (slot.value, s.knob) << s.id;
    }
}

TEST (FilterEngineData, XoverSoloAndMuteExcludeEachOtherInTreeAndHandler)
{
    // The flags that are on before, one property change, and the full set that must be on
    // afterwards. Flags missing from the last list must be off.
    struct Case
    {
        std::initializer_list<const char*> before;
        const char* property;
        double value;
        std::initializer_list<const char*> after;
    };
    // Letters r, s and t are bands 0, 1 and 2; digit 0 is mute, 1 solo and 2 bypass. The exclusion
    // runs for a value of 1.0, while 0.3 only sets its own flag, so two solos can then stand side
    // by side.
    const Case cases[] = {
        { { "A4_r1", "A4_s0" }, "A4_s1", 1.0, { "A4_s1" } }, // solo clears other solos and its own mute
        { { "A4_r1" }, "A4_t1", 1.0, { "A4_t1" } },
        { { "A4_r0" }, "A4_r1", 1.0, { "A4_r1" } },
        { { "A4_s1" }, "A4_s0", 1.0, { "A4_s0" } },          // mute clears its own solo
        { { "A4_s1" }, "A4_r0", 1.0, { "A4_s1", "A4_r0" } }, // another band's mute leaves the solo
        { { "A4_r1", "A4_s0", "A4_t0" },
          "A4_r2",
          1.0,
          { "A4_r1", "A4_s0", "A4_t0", "A4_r2" } },          // bypass excludes nothing
        { { "A4_s1" }, "A4_r2", 0.3, { "A4_s1", "A4_r2" } }, // 0.3 sets the flag, switches nothing
        { { "A4_s1" }, "A4_r1", 0.3, { "A4_s1", "A4_r1" } },
        { { "A4_s1" }, "A4_s1", 0.0, {} },
    };

    for (const auto& c : cases)
    {
        BoundHandler h;
        for (auto* name : c.before)
            h.tree.setProperty (name, 1.0, nullptr);
        // The starting flags are set one after another and pass through the same exclusion rules.
        // A combination that the rules would break up cannot serve as a start, and this assertion
        // stops the test if one is listed.
        ASSERT_EQ (handlerFlags (h.data), flagsOf (c.before));

        h.tree.setProperty (c.property, c.value, nullptr);

        EXPECT_EQ (handlerFlags (h.data), flagsOf (c.after)) << c.property << " = " << c.value;
        // The handler has to write the flags it clears back to the tree. Otherwise the tree would
        // still hold a solo or mute that the engines no longer use, and binding to it again would
        // bring it back.
        EXPECT_EQ (treeFlags (h.tree), flagsOf (c.after)) << c.property << " = " << c.value;
    }
}

TEST (FilterEngineData, XoverExclusionWithoutTreeStillKeepsHandlerConsistent)
{
    // No tree is bound here, so the handler has nowhere to write back to and must still clear its
    // own flags. Band 0's solo and band 1's mute are both on when band 1's solo arrives, and that
    // solo removes them both.
    FilterEngineData data (nullptr);
    data.handleParameterChange ("A4_r1", 1.0f);
    data.handleParameterChange ("A4_s0", 1.0f);
    data.handleParameterChange ("A4_s1", 1.0f);
    EXPECT_EQ (handlerFlags (data), flagsOf ({ "A4_s1" }));
}

TEST (FilterEngineData, BandPassRangeCouplingReachesTheTreeWithoutUndoStep)
{
    // One edit of either end of the range, and both ends as they must be afterwards.
    struct Case
    {
        const char* property;
        float value;
        float low;
        float high;
    };
    // All cases start from the default range of 0.1158 to 0.8843. An edit that stays inside leaves
    // the other end alone: 0.5 for the lower end is below 0.8843. In the last case the ends meet
    // exactly, which is allowed and pushes nothing.
    const Case cases[] = {
        { "A2_w0", 0.9f, 0.9f, 0.9f },    // raising the lower end pushes the upper end
        { "A2_x0", 0.05f, 0.05f, 0.05f }, // lowering the upper end pulls the lower end
        { "A2_w0", 0.5f, 0.5f, 0.8843f }, { "A2_x0", 0.3f, 0.1158f, 0.3f }, { "A2_x0", 0.1158f, 0.1158f, 0.1158f },
    };

    for (const auto& c : cases)
    {
        juce::UndoManager undo;
        BoundHandler h;
        // The expected values above rest on these defaults, so a changed default stops the test
        // here instead of failing in confusing places.
        ASSERT_FLOAT_EQ (h.data.bandPass.rangeLow.get(), 0.1158f);
        ASSERT_FLOAT_EQ (h.data.bandPass.rangeHigh.get(), 0.8843f);
        // Cleared after the binding, so that the check below sees only what the edit raises.
        h.data.bpRangeChanged = false;

        undo.beginNewTransaction();
        // Goes through the undo manager as an edit by the user does. Before this call returns, the
        // handler has been notified and has moved the other end if needed.
        h.tree.setProperty (c.property, static_cast<double> (c.value), &undo);

        EXPECT_FLOAT_EQ (h.data.bandPass.rangeLow.get(), c.low) << c.property;
        EXPECT_FLOAT_EQ (h.data.bandPass.rangeHigh.get(), c.high) << c.property;
        EXPECT_TRUE (h.data.bpRangeChanged.load()) << c.property;

        // What the tree saves must reload into the range the user heard.
        FilterEngineData reloaded (nullptr);
        // Goes through XML into a second handler, which knows nothing but the saved properties.
        // Had the coupling stayed inside the first handler, the first case would save a lower end
        // of 0.9 beside an upper end of 0.8843.
        reloaded.bindToTree (juce::ValueTree::fromXml (*h.tree.createXml()));
        EXPECT_FLOAT_EQ (reloaded.bandPass.rangeLow.get(), c.low) << c.property;
        EXPECT_FLOAT_EQ (reloaded.bandPass.rangeHigh.get(), c.high) << c.property;

        // The pushed end is written without the undo manager. If it were recorded as well, the
        // first two cases would count two actions.
        EXPECT_EQ (undo.getNumActionsInCurrentTransaction(), 1) << "only the user's own edit is an undo step";
    }
}

TEST (FilterEngineData, BindingTakesOverTheValuesTheTreeHolds)
{
    BoundHandler h;
    // These values come from the default tree and were taken over by the binding, with no property
    // changed afterwards.
    EXPECT_FLOAT_EQ (h.data.bandPass.lfoSyncDivision.value, 11.0f);
    EXPECT_FLOAT_EQ (h.data.formantQ.value, 0.8f);
    EXPECT_FLOAT_EQ (h.data.bandPass.rangeLow.get(), 0.1158f);
    EXPECT_EQ (h.data.vowelBlocks[2].morphVowels[2].get(), 3);

    // A restored state: its tree-only values reach the engines at once.
    auto restored = PluginStateTree::createFilterMainTree();
    restored.setProperty ("A5_k0", 0.77, nullptr);
    restored.setProperty ("A6_v1", 2.0, nullptr);
    restored.setProperty ("A4_t1", 1.0, nullptr);
    FilterEngineData data (nullptr);
    // The properties were set before this call, so no change message will deliver them; bindToTree
    // itself has to read what the tree already holds.
    data.bindToTree (restored);
    EXPECT_FLOAT_EQ (data.rotaryFreeSpeed.value, 0.77f);
    EXPECT_EQ (data.resonatorInputFilterType.get(), 2);
    // "A4_t1" is band 2 by its letter and solo by its digit.
    EXPECT_TRUE (data.xoverBands[2].bandFlags[FilterEngineData::xoverSolo].get());

    // Rebinding follows only the new tree.
    h.data.bindToTree (restored);
    // Changes the tree the handler was bound to before. If it still listened there, the rate would
    // read 0.11 instead of 0.77.
    h.tree.setProperty ("A5_k0", 0.11, nullptr);
    EXPECT_FLOAT_EQ (h.data.rotaryFreeSpeed.value, 0.77f);
}

TEST (FilterEngineData, HostParametersAreTakenWithoutAllocating)
{
    // The names are collected before counting starts, because building the list allocates. Only
    // those starting with 'A' belong to this handler; the sequencer's start with 'S'.
    PluginParameterIds table;
    std::vector<juce::String> ids;
    for (int i = 0; i < PluginParameterIds::numParameters; ++i)
        if (table.getId (i).startsWithChar ('A'))
            ids.push_back (table.getId (i));
    // Without enough names the loop below would prove little, and an empty list would pass
    // unnoticed.
    ASSERT_GT (ids.size(), 100u);

    FilterEngineData data (nullptr);
    // Counting begins after the handler is built, so its construction is not included. From here
    // to the check only handleParameterChange runs.
    nqtest::ScopedAllocationCounter counter;
    for (const auto& id : ids)
        data.handleParameterChange (id, 0.75f);
    // A host may deliver parameters on the audio thread, where an allocation can block and cause a
    // dropout. Code added to the handler's parameter route has to keep this count at zero.
    EXPECT_EQ (counter.getCount(), 0u);
}

TEST (FilterEngineData, ProcessorRoutesParametersAndFiltermainToTheHandler)
{
    NQVantorAudioProcessor p;
    auto* param = p.valueTreeState.getParameter ("A0_h0");
    ASSERT_NE (param, nullptr);
    // The parameter takes a normalised value between 0 and 1, so the plain 0.8 is converted first.
    // The handler must receive the plain value again.
    param->setValueNotifyingHost (param->convertTo0to1 (0.8f));
    EXPECT_FLOAT_EQ (p.filterData.masterInput.get(), 0.8f);

    // The second route: this value is set as a property of the processor's tree and reaches the
    // handler through its binding.
    p.filterMainTree.setProperty ("A2_k0", 0.66, nullptr);
    EXPECT_FLOAT_EQ (p.filterData.bandPass.lfoRate.value, 0.66f);

    // The defaults pushed while the state is built reach the handler too.
    EXPECT_FLOAT_EQ (p.filterData.filterMix.value, p.getParameterValue (p.parameterIds.indexOf ("A0_f0")));
}

// A host's automation reaches the filter and sequencer handlers off the message thread (a VST3 or
// VST2 wrapper sets the parameter on the audio thread): the value is taken,
// but the change marker stays where it is, as the host made that change
// itself. The same parameter moved from the message thread (the editor) and
// a property of the tree still mark the state changed.
TEST (FilterEngineData, HostAutomationOffTheMessageThreadRaisesNoChangeMarker)
{
    // The value is given in plain units. The marker is expected exactly in the rows that run on
    // the message thread.
    struct Case
    {
        const char* id;
        float plain;
        bool fromMessageThread;
        bool expectChanged;
    };
    const Case cases[] = {
        { "A1_a0", 0.25f, false, false }, { "A0_h0", 0.8f, false, false }, { "A0_a0", 0.0f, false, false },
        { "A1_a0", 0.25f, true, true },   { "A0_h0", 0.8f, true, true },   { "S_f0", 0.5f, false, false },
        { "S_e0", 0.75f, false, false },  { "S_f0", 0.5f, true, true },
    };

    for (const auto& c : cases)
    {
        // A new processor for each case, so neither values nor markers carry over from the one
        // before.
        NQVantorAudioProcessor p;
        auto* parameter = p.valueTreeState.getParameter (c.id);
        ASSERT_NE (parameter, nullptr);
        // The sequencer's parameters go to its own handler.
        auto& handler = c.id[0] == 'S' ? static_cast<NqDataModelBase&> (p.seqData) : p.filterData;
        // Building the processor pushes defaults into the handlers and may raise the marker, so it
        // is cleared before the change under test.
        handler.takeChanged();

        // Sets the value and then tells the listeners, both in normalised form. The same lambda
        // serves both kinds of case, so the calling thread is the only difference between them.
        const auto hand = [&]
        {
            const auto normalised = parameter->convertTo0to1 (c.plain);
            parameter->setValue (normalised);
            parameter->sendValueChangedMessageToListeners (normalised);
        };

        // The test's own thread stands for the message thread and a new one for the host's.
        // Joining at once makes the checks wait for the change and keeps the locals captured by
        // reference alive while the thread runs.
        if (c.fromMessageThread)
            hand();
        else
            std::thread (hand).join();

        SCOPED_TRACE (juce::String (c.id) + (c.fromMessageThread ? " from the message thread" : " from the host"));
        // The value must arrive in either case; only the marker depends on the thread. The two
        // checks that follow look into the handlers themselves, one for the filter and one for the
        // sequencer.
        EXPECT_FLOAT_EQ (p.getParameterValue (p.parameterIds.indexOf (c.id)), c.plain);
        if (juce::String (c.id) == "A0_h0")
            EXPECT_FLOAT_EQ (p.filterData.masterInput.get(), c.plain);
        if (juce::String (c.id) == "S_f0")
            EXPECT_FLOAT_EQ (p.seqData.shuffle.get(), c.plain);
        // Read once and last, since reading resets the marker.
        EXPECT_EQ (handler.takeChanged(), c.expectChanged);
    }

    // A property of the tree is the user's (or a preset's) change, from any thread.
    NQVantorAudioProcessor p;
    p.filterData.takeChanged();
    p.filterMainTree.setProperty ("A2_k0", 0.66, nullptr);
    EXPECT_TRUE (p.filterData.takeChanged());
}
