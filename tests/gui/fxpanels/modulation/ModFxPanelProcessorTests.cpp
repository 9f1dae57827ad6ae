/*
 * Drives the modulation-effect panels inside a real rack and checks both directions of the link
 * between panel and processor. Two tests use a rack fixture: one turns controls and reads the
 * matching records in fxData, the other saves and reloads a state and reads the panels. The third
 * makes its own editor and processor and pushes audio blocks through, so that a panel's value has
 * to arrive in the engine itself. Panels are found by type id and their controls by property
 * suffix, through two small helpers.
 */
#include "engine/effects/modulation/NqChorusEngine.h"
#include "gui/fxpanels/ModFxPanel.h"
#include "support/ProcessorRackRig.h"

#include "../../editor/RackFixture.h"

#include <functional>

namespace
{
    using ModFxRack = nqtest::RackFixture<nqtest::EffectRackSide>;

    // Returns the first unit with this type id, or null when there is none or when it is not a
    // ModFxPanel. The content owns the panel, so look it up again after anything that rebuilds the
    // rack.
    ModFxPanel* unitOfType (FX_CenterContent& content, int type)
    {
        for (int i = 0; i < content.getNumUnits(); ++i)
            if (content.getUnit (i)->getTypeId() == type)
                return dynamic_cast<ModFxPanel*> (content.getUnit (i));
        return nullptr;
    }

    // Null covers two cases: no row has this suffix, or the row has no value slider, as a toggle's
    // may not.
    juce::Slider* sliderOf (ModFxPanel& unit, const juce::String& suffix)
    {
        auto* row = unit.findControl (suffix);
        return row != nullptr ? row->valueSlider() : nullptr;
    }
} // namespace

// Each unit of the rack shows its own panel, and a knob turned in it lands in
// the record its engine reads.
TEST_F (ModFxRack, PanelKnobsReachTheEngineRecords)
{
    struct Case
    {
        int type;
        const char* suffix;
        std::function<float (FxDataHandler&)> read;
    };
    const Case cases[] = {
        { 7, "e", [] (FxDataHandler& d) { return d.chorusParams.depth.value.get(); } },
        { 8, "d", [] (FxDataHandler& d) { return d.triChorusParams.centreDepth.value.get(); } },
        { 9, "k0", [] (FxDataHandler& d) { return d.vibratoParams.lowPass.get(); } },
        { 10, "d", [] (FxDataHandler& d) { return d.flangerParams.delay.value.get(); } },
        { 11, "g", [] (FxDataHandler& d) { return d.bbpFlangerParams.gain.value.get(); } },
        { 12, "j0", [] (FxDataHandler& d) { return (float) d.phaserParams.stageChoice.get(); } },
        { 13, "f", [] (FxDataHandler& d) { return d.dualCombParams.tone.value.get(); } },
        { 14, "g", [] (FxDataHandler& d) { return d.trePanParams.shape.value.get(); } },
    };

    loadOrder ("FX:80 90 100 110 120 130 140 150");

    for (const auto& c : cases)
    {
        auto* unit = unitOfType (content, c.type);
        ASSERT_NE (unit, nullptr) << "type " << c.type;
        auto* slider = sliderOf (*unit, c.suffix);
        ASSERT_NE (slider, nullptr) << "type " << c.type;

        // Ranges that go past 1 hold step numbers and take 3, the others take 0.25. Both are exact
        // in single precision, so the trip through a float record loses nothing.
        const auto target = slider->getMaximum() > 1.0 ? 3.0 : 0.25;
        // The synchronous notification runs the listeners inside setValue, so the record can be
        // read on the next line.
        slider->setValue (target, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (c.read (p.fxData), (float) target) << "type " << c.type << " " << c.suffix;
    }

    auto* comb = unitOfType (content, 13);
    auto* longToggle = dynamic_cast<juce::Button*> (comb->findControl ("i0")->widget);
    // triggerClick only posts the click; the message loop has to run before the toggle changes.
    longToggle->triggerClick();
    nqtest::runMessageLoopFor (20);
    EXPECT_TRUE (p.fxData.dualCombParams.longA.get());
}

// A whole state load rebuilds the units; the new panels show the loaded
// values, the loaded rate mode and the loaded power state.
TEST_F (ModFxRack, AWholeStateLoadShowsTheLoadedValues)
{
    loadOrder ("FX:130 150");
    auto& fx = p.fxMainTree;
    // Writes into the unit's tree without undo. ValueTree copies share their data, so changing the
    // local handle changes the processor's tree: "F_C5_" and "d0" give the property F_C5_d0.
    const auto set = [&fx] (const char* prefix, const char* suffix, const juce::var& value)
    {
        auto unit = fx.getChildWithName (prefix);
        unit.setProperty (juce::String (prefix) + suffix, value, nullptr);
    };

    set ("F_C5_", "d0", 0.0);
    set ("F_C5_", "l0", true);
    set ("F_C5_", "n0", 3.0);
    set ("F_C5_", "a0", false);
    set ("F_C7_", "l0", 1.0);
    juce::MemoryBlock state;
    p.getStateInformation (state);

    // Values that differ from the saved ones, so that the panels cannot pass by still showing what
    // was set before the save.
    set ("F_C5_", "d0", 1.0);
    set ("F_C5_", "l0", false);
    set ("F_C5_", "a0", true);
    set ("F_C7_", "l0", 0.5);
    nqtest::runMessageLoopFor (200);
    // The power must be seen as on here, or the wait below could end before the load has done
    // anything.
    ASSERT_TRUE (unitOfType (content, 12)->getKnob (1).isEnabled());

    p.setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            // Looked up at every poll, because the old panel may be gone and the new one not yet
            // there.
            auto* unit = unitOfType (content, 12);
            return unit != nullptr && ! unit->getKnob (1).isEnabled();
        },
        3000));

    auto& phaser = *unitOfType (content, 12);
    EXPECT_EQ (sliderOf (phaser, "d")->getTextFromValue (sliderOf (phaser, "d")->getValue()), "100 Hz");
    auto& division = *sliderOf (phaser, "n");
    EXPECT_EQ (division.getTextFromValue (division.getValue()), "16/1");
    EXPECT_TRUE (phaser.findControl ("n")->widget->isVisible()) << "synced: the division knob shows";
    EXPECT_FALSE (phaser.getKnob (0).isVisible());
    EXPECT_FALSE (phaser.getCaption (1).isEnabled()) << "loaded with its power off";

    auto* trePan = unitOfType (content, 14);
    ASSERT_NE (trePan, nullptr);
    EXPECT_EQ (sliderOf (*trePan, "l")->getTextFromValue (sliderOf (*trePan, "l")->getValue()), "+12 dB");
    // Only the phaser was saved with its power off; this unit must not take that over.
    EXPECT_TRUE (trePan->getKnob (0).isEnabled());
}

// Through the running processor: the chorus engine plays with the depth its
// panel's knob sets, and the tremolo/pan engine marks its blocks for the
// wave display.
TEST (ModFxPanelProcessor, TheAudioEngineFollowsThePanel)
{
    nqtest::EditorRig rig;
    auto& p = *rig.processor;
    constexpr int blockSize = 256;
    ASSERT_TRUE (nqtest::prepareRackProcessor (p, "FX:80 150", 48000.0, blockSize));

    auto& rack = rig.editor->getMainPanel()->getFxRack();
    auto& content = rack.getContent();
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return content.getNumInsertButtons() > 0; }, 3000));
    rack.rebuildFromOrder();
    auto* chorus = unitOfType (content, 7);
    ASSERT_NE (chorus, nullptr);

    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::MidiBuffer midi;
    const auto chorusEngine = [&]() -> const NqChorusEngine*
    {
        auto& handler = p.getMainEngine().getFxEngineHandler();
        for (int i = 0; i < handler.getNumEngines(); ++i)
            if (auto* e = dynamic_cast<const NqChorusEngine*> (handler.getEngine (i)))
                return e;
        return nullptr;
    };
    // The buffer is cleared before each block because processBlock works in place and would
    // otherwise get its last output as input.
    const auto run = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            p.processBlock (buffer, midi);
        }
    };
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            // Each poll also processes a block, so changes that are taken up during processing can
            // happen while the test waits.
            run (1);
            return chorusEngine() != nullptr;
        },
        3000));

    sliderOf (*chorus, "e")->setValue (0.9, juce::sendNotificationSync);
    // 40 blocks of 256 samples are 10240 samples, about 213 ms at 48 kHz, which leaves a gliding
    // depth time to move. The test therefore compares two depths and expects no exact figure.
    run (40);
    const auto highDepth = chorusEngine()->getUnit().depth;
    sliderOf (*chorus, "e")->setValue (0.1, juce::sendNotificationSync);
    run (40);
    EXPECT_LT (chorusEngine()->getUnit().depth, highDepth);

    // Earlier blocks may have left the mark set, so it is cleared first and one further block has
    // to set it.
    p.fxData.trePanParams.blockProcessed = false;
    run (1);
    EXPECT_TRUE (p.fxData.trePanParams.blockProcessed.load()) << juce::String (nqtest::rackTypes (p).size());
}
