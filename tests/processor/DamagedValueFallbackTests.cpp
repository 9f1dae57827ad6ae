// A stored value that is not a finite number ("nan", "inf") loads as what a
// fresh unit holds: the value a fresh processor's section has, or the one an
// effect or modulator panel writes into a unit the user adds. Never the
// record's own start where that differs, and never an extreme.
#include "model/StoredTreeCleaning.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"
#include "support/ProcessorState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
    using Area = StoredTreeCleaning::Area;
    using Reader = std::function<float (NQVantorAudioProcessor&)>;

    void damageEveryCopy (juce::XmlElement& element, const juce::String& name, const juce::String& value)
    {
        if (element.hasAttribute (name))
            element.setAttribute (name, value);
        for (auto* child : element.getChildIterator())
            damageEveryCopy (*child, name, value);
    }

    void load (NQVantorAudioProcessor& p, const juce::XmlElement& state)
    {
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (state, chunk);
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        nqtest::runMessageLoopFor (30);
    }

    // What a filter-section preset or a loaded "filtermain" keeps of a damaged value.
    double cleanedFilterValue (const juce::String& name, const juce::String& damaged)
    {
        return (double) StoredTreeCleaning::cleanValue (Area::filterSection, name, damaged);
    }

    // The rows whose fresh value differs from the record's start: host
    // parameters whose default is the fresh value, and "filtermain"
    // properties whose fresh value is the default tree's.
    struct FilterCase
    {
        const char* name;
        Reader read;
    };

    const FilterCase filterCases[] = {
        { "A0_f0", [] (auto& p) { return p.filterData.filterMix.value.get(); } },
        { "A2_b0", [] (auto& p) { return p.filterData.bandPass.bp1.value.get(); } },
        { "A2_c0", [] (auto& p) { return p.filterData.bandPass.bp2.get(); } },
        { "A2_j0", [] (auto& p) { return p.filterData.bandPass.lfoSyncDivision.value.get(); } },
        { "A2_w0", [] (auto& p) { return p.filterData.bandPass.rangeLow.get(); } },
        { "A2_x0", [] (auto& p) { return p.filterData.bandPass.rangeHigh.get(); } },
        { "A3_h0", [] (auto& p) { return p.filterData.dualFilters[1].on.get() ? 1.0f : 0.0f; } },
        { "A4_c0", [] (auto& p) { return p.filterData.xoverBands[0].level.value.get(); } },
        { "A4_h0", [] (auto& p) { return p.filterData.xoverBands[1].level.value.get(); } },
        { "A4_m0", [] (auto& p) { return p.filterData.xoverBands[2].level.value.get(); } },
        { "A4_d0", [] (auto& p) { return p.filterData.xoverBands[0].haas.value.get(); } },
        { "A4_i0", [] (auto& p) { return p.filterData.xoverBands[1].haas.value.get(); } },
        { "A4_n0", [] (auto& p) { return p.filterData.xoverBands[2].haas.value.get(); } },
        { "A5_n0", [] (auto& p) { return p.filterData.formantQ.value.get(); } },
        { "A7_b0", [] (auto& p) { return (float) p.filterData.resoSeqSize.get(); } },
        { "A7_c0", [] (auto& p) { return (float) p.filterData.resoSeqSpeed.get(); } },
    };
} // namespace

TEST (DamagedValueFallback, FilterSectionRowsLoadAsAFreshSectionHoldsThemThroughTheHostState)
{
    for (const auto* damaged : { "nan", "inf", "-inf" })
        for (const auto& c : filterCases)
        {
            SCOPED_TRACE (juce::String (c.name) + " = " + damaged);
            NQVantorAudioProcessor fresh;
            const auto freshValue = c.read (fresh);

            NQVantorAudioProcessor p;
            auto state = p.createPresetXml();
            damageEveryCopy (state, c.name, damaged);
            load (p, state);

            EXPECT_EQ (c.read (p), freshValue);
        }
}

TEST (DamagedValueFallback, FilterSectionRowsLoadAsAFreshSectionHoldsThemThroughAFilterPreset)
{
    NQVantorAudioProcessor fresh;

    for (const auto& c : filterCases)
    {
        SCOPED_TRACE (c.name);
        const auto row = fresh.parameterIds.indexOf (c.name);

        // What a fresh section holds: the host parameter's default, or the
        // default tree's value.
        const auto freshValue = row >= 0 ? (double) fresh.parameterTable.getDefault (row)
                                         : (double) fresh.filterMainTree.getProperty (c.name);
        ASSERT_TRUE (row >= 0 || fresh.filterMainTree.hasProperty (c.name));

        EXPECT_FLOAT_EQ ((float) cleanedFilterValue (c.name, "nan"), (float) freshValue);
        EXPECT_FLOAT_EQ ((float) cleanedFilterValue (c.name, "-inf"), (float) freshValue);
        EXPECT_FLOAT_EQ (c.read (fresh), (float) freshValue);
    }
}

// The section's tree also holds names no row reads (the slot digits of its
// choice rows, "A1_g1" .. "A1_h4"): a damaged number there must not reach
// the model either, or every later save writes it out again.
TEST (DamagedValueFallback, EveryFilterSectionNumberDamagedAtOnceSavesAsAFreshSection)
{
    NQVantorAudioProcessor fresh;
    const auto freshTree = fresh.filterMainTree.createCopy();

    for (const auto* damaged : { "nan", "-inf", "1e999" })
    {
        SCOPED_TRACE (damaged);
        NQVantorAudioProcessor p;
        auto state = p.createPresetXml();
        auto* section = state.getChildByName ("filtermain");
        ASSERT_NE (section, nullptr);

        for (int i = 0; i < section->getNumAttributes(); ++i)
            if (section->getAttributeName (i) != "presetname")
                section->setAttribute (section->getAttributeName (i), damaged);
        load (p, state);

        const auto saved = p.createPresetXml();
        const auto* savedSection = saved.getChildByName ("filtermain");
        ASSERT_NE (savedSection, nullptr);

        for (int i = 0; i < savedSection->getNumAttributes(); ++i)
        {
            const auto name = savedSection->getAttributeName (i);
            const auto value = savedSection->getAttributeValue (i);
            EXPECT_TRUE (std::isfinite (value.getDoubleValue())) << name << " = " << value;

            // A name no row reads comes back as the fresh tree holds it.
            if (StoredTreeCleaning::cleanValue (Area::filterSection, name, value).isVoid() && freshTree.hasProperty (name))
                EXPECT_EQ (value, freshTree[juce::Identifier (name)].toString()) << name;
        }
    }
}

// Effects and modulators: the value the unit's panel writes into a unit the
// user adds (every such row is compared with its panel by PanelRecordRows).
TEST (DamagedValueFallback, EffectAndModulatorRowsLoadAsAFreshUnitHoldsThem)
{
    struct Case
    {
        const char* unit;
        const char* name;
        Area area;
        float fresh;
        Reader read;
    };

    const Case cases[] = {
        // The filter delay's output gain: 0 dB, not -12 dB.
        { "F_B5_", "F_B5_r0", Area::effectRack, 0.5f,
          [] (auto& p) { return p.fxData.filterDlParams.outGain.value.get(); } },
        // The envelope trigger's level: 0 dB, not +12 dB.
        { "F_J3_", "F_J3_i0", Area::effectRack, 0.5f,
          [] (auto& p) { return p.fxData.envTrigParams.level.value.get(); } },
        { "F_B0_", "F_B0_g0", Area::effectRack, 0.8616f,
          [] (auto& p) { return p.fxData.smpDlParams.lowPass.value.get(); } },
        { "F_C0_", "F_C0_h0", Area::effectRack, 1.0f, [] (auto& p) { return p.fxData.chorusParams.mix.value.get(); } },
        { "F_C3_", "F_C3_n0", Area::effectRack, 8.0f,
          [] (auto& p) { return p.fxData.flangerParams.syncedRate.value.get(); } },
        { "F_G3_", "F_G3_c0", Area::effectRack, 0.84f,
          [] (auto& p) { return p.fxData.limiterParams.threshold.value.get(); } },
        { "F_E5_", "F_E5_e0", Area::effectRack, 1.0f, [] (auto& p) { return p.fxData.ringModParams.mix.value.get(); } },
        { "M_H0_", "M_H0_e0", Area::modulationRack, 0.5f,
          [] (auto& p) { return p.modData.macros[0].knob.value.get(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // A unit preset goes through the load's cleaning before the panel takes it.
        EXPECT_FLOAT_EQ ((float) (double) StoredTreeCleaning::cleanValue (c.area, c.name, "nan"), c.fresh);
        EXPECT_FLOAT_EQ ((float) (double) StoredTreeCleaning::cleanValue (c.area, c.name, "inf"), c.fresh);

        // A host state with the unit in its rack.
        NQVantorAudioProcessor p;
        auto state = p.createPresetXml();
        nqtest::elementAt (state, "fxmain").setAttribute ("F_Z0_b0", "FX:10 70 420 20 80 110 310 430");
        nqtest::elementAt (state, "modmain").setAttribute ("M_Z0_b0", "MOD:410");
        const auto rack = c.area == Area::effectRack ? juce::String ("fxmain/") : juce::String ("modmain/");
        nqtest::elementAt (state, rack + c.unit).setAttribute (c.name, "nan");
        damageEveryCopy (state, c.name, "nan");
        load (p, state);

        EXPECT_FLOAT_EQ (c.read (p), c.fresh);
    }
}
