#include "gui/fxpanels/filtereq/FX_VowelPnl.h"

#include "../ModFxPanelRig.h"

using namespace nqtest;

namespace
{
    constexpr int vowelType = 18;

    struct VowelRig
    {
        VowelRig() { rig.settle(); }

        // Which vowel controls show: the knob, or the boxes, slider and slots.
        void expectMorphShown (bool morph, const juce::String& when)
        {
            EXPECT_EQ (u.vowelKnob.isVisible(), ! morph) << when;
            for (auto& box : u.vowelBoxes)
                EXPECT_EQ (box.isVisible(), morph) << when;
            EXPECT_EQ (u.morphSlider.isVisible(), morph) << when;
            EXPECT_EQ (u.morphSlots.isVisible(), morph) << when;
            EXPECT_EQ (u.morphToggle.getToggleState(), morph) << when;
        }

        ModFxPanelRig rig{ vowelType, 300, 220 };
        FX_VowelPnl& u = rig.as<FX_VowelPnl>();
    };
} // namespace

// The vowel controls follow the stored switch however it changes: a click
// (at once), its undo and redo, a unit preset and a loaded state. The
// controls shown in both modes keep their places.
TEST (FX_VowelPnl, MorphModeFollowsTheStoredSwitch)
{
    VowelRig v;
    auto& u = v.u;
    v.expectMorphShown (false, "fresh");
    const auto gainBounds = u.getKnob (FX_VowelPnl::gainCell).getBounds();
    const auto rowBounds = u.characterRow.getBounds();
    const auto captionBounds = u.vowelCaption.getBounds();

    v.rig.p.undoManager.beginNewTransaction();
    u.morphToggle.triggerClick();
    runMessageLoopFor (30);
    v.expectMorphShown (true, "clicked");
    EXPECT_TRUE ((bool) v.rig.property ("g0"));
    EXPECT_EQ (u.getKnob (FX_VowelPnl::gainCell).getBounds(), gainBounds);
    EXPECT_EQ (u.characterRow.getBounds(), rowBounds);
    EXPECT_EQ (u.vowelCaption.getBounds(), captionBounds);

    v.rig.p.undoManager.undo();
    runMessageLoopFor (30);
    v.expectMorphShown (false, "undone");
    v.rig.p.undoManager.redo();
    runMessageLoopFor (30);
    v.expectMorphShown (true, "redone");

    v.rig.setProperty ("g0", false);
    const auto preset = juce::ValueTree::fromXml (*u.createPresetTree ("p"));
    v.rig.setProperty ("g0", true);
    runMessageLoopFor (30);
    u.applyPresetTree (preset);
    runMessageLoopFor (30);
    v.expectMorphShown (false, "unit preset");

    // A state load binds the panel to a new tree: shown at once.
    juce::ValueTree loaded ("fxmain");
    juce::ValueTree unitTree (v.rig.prefix());
    unitTree.setProperty (v.rig.prefix() + "g0", true, nullptr);
    loaded.appendChild (unitTree, nullptr);
    u.bindToModel (loaded, v.rig.p.propertyBinder);
    v.expectMorphShown (true, "state load");
}

// Off greys every control, the hidden ones of the other mode too; the
// greying follows an undo of the switch and a loaded state as well.
TEST (FX_VowelPnl, PowerGreysHiddenControlsToo)
{
    VowelRig v;
    auto& u = v.u;
    const std::vector<juce::Component*> body{ &u.vowelKnob,   &u.vowelCaption,   &u.vowelBoxes[0],     &u.vowelBoxes[2],
                                              &u.morphSlider, &u.morphSlots,     &u.morphToggle,       &u.characterRow,
                                              &u.getKnob (2), &u.getCaption (0), &u.getCtrlSeqTarget() };
    const auto expectBody = [&] (bool on, const char* when)
    {
        for (auto* c : body)
            EXPECT_EQ (c->isEnabled(), on) << when << " " << c->getName();
    };

    v.rig.p.undoManager.beginNewTransaction();
    u.getPowerButton().triggerClick();
    runMessageLoopFor (30);
    expectBody (false, "off");
    v.rig.p.undoManager.undo();
    runMessageLoopFor (30);
    expectBody (true, "undone");

    juce::ValueTree loaded ("fxmain");
    juce::ValueTree unitTree (v.rig.prefix());
    unitTree.setProperty (v.rig.prefix() + "a0", false, nullptr);
    loaded.appendChild (unitTree, nullptr);
    u.bindToModel (loaded, v.rig.p.propertyBinder);
    v.rig.settle();
    expectBody (false, "loaded off");
}

// A unit preset sets the values but keeps every modulation slot, the morph
// slider's pair included.
TEST (FX_VowelPnl, PresetKeepsModulationSlots)
{
    VowelRig v;
    auto& u = v.u;
    v.rig.setProperty ("d0", 0.2);
    v.rig.setProperty ("j0", 4.0);
    v.rig.setProperty ("l0", 0.6);
    v.rig.setProperty ("c1", 3.0);
    v.rig.setProperty ("l2", 0.5);
    const auto preset = juce::ValueTree::fromXml (*u.createPresetTree ("p"));

    v.rig.setProperty ("d0", 0.9);
    v.rig.setProperty ("j0", 2.0);
    v.rig.setProperty ("l0", 0.1);
    v.rig.setProperty ("c1", 7.0);
    v.rig.setProperty ("l2", -0.5);
    u.applyPresetTree (preset);

    const std::pair<const char*, double> expected[] = {
        { "d0", 0.2 }, { "j0", 4.0 }, { "l0", 0.6 }, { "c1", 7.0 }, { "l2", -0.5 },
    };
    for (const auto& [suffix, value] : expected)
        EXPECT_EQ ((double) v.rig.property (suffix), value) << suffix;
    EXPECT_EQ (u.vowelBoxes[1].getTextFromValue (u.vowelBoxes[1].getValue()), "U");
}
