/*
 * Tests the trigger envelope unit, type 41, together with the curve display inside it. EnvRig
 * creates the panel through the factory, binds it to a real processor's effect tree and lets the
 * message loop run before a test begins. Tests then write F_J3_ properties and look at the texts,
 * visibility and stage values that result, or work a control and read the properties back. The
 * display is also tested alone, with its stage fields set by hand.
 */
#include "gui/fxpanels/FxPanelFactory.h"
#include "gui/fxpanels/buffertrigger/TrigEnvPanel.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
    struct EnvRig
    {
        EnvRig()
        {
            // If the factory gives no panel of this type, the unit stays null and nothing is
            // bound, which is why the tests check it before using the rig.
            unit.reset (dynamic_cast<FX_TrigEnvPnl*> (createFxUnitPanel (41, p.fxData)));
            if (unit == nullptr)
                return;
            unit->setSize (270, 300);
            unit->bindToModel (p.fxMainTree, p.propertyBinder);
            nqtest::runMessageLoopFor (350);
        }

        ~EnvRig()
        {
            // The panel is bound to the processor's tree and binder, so it must go before the
            // processor does.
            unit.reset();
            owner.reset();
        }

        void setProperty (const juce::String& suffix, const juce::var& value)
        {
            // Passing no undo manager keeps test writes out of the undo history, which the reset
            // test relies on. A suffix of "c0" names the property F_J3_c0.
            p.fxMainTree.getChildWithName ("F_J3_").setProperty ("F_J3_" + suffix, value, nullptr);
        }
        juce::var property (const juce::String& suffix) const
        {
            return p.fxMainTree.getChildWithName ("F_J3_")["F_J3_" + suffix];
        }
        juce::String text (const juce::String& suffix, double v) const
        {
            return unit->findControl (suffix)->valueSlider()->getTextFromValue (v);
        }

        // The owner must be declared before the reference, which is initialised from it, and the
        // reference must not be used once the owner is reset.
        std::unique_ptr<NQVantorAudioProcessor> owner = std::make_unique<NQVantorAudioProcessor>();
        NQVantorAudioProcessor& p = *owner;
        std::unique_ptr<FX_TrigEnvPnl> unit;
    };
} // namespace

TEST (TrigEnvPanel, FreshTextsAndTheSequencerSwitch)
{
    EnvRig rig;
    ASSERT_NE (rig.unit, nullptr);

    struct Case
    {
        const char* suffix;
        double value;
        const char* text;
    };
    // The gain text follows 24x - 12: 0.75 gives +6.0dB and 0.25 gives -6.0dB, with no sign at
    // zero.
    const Case cases[] = {
        { "c", 0.0, "0.03 ms" }, { "c", 1.0, "300 ms" },   { "d", 0.25, "58.8 ms" },
        { "e", 0.5, "183 ms" },  { "f", 1.0, "100%" },     { "h0", 0.5, "50" },
        { "i0", 0.5, "0.0dB" },  { "i0", 0.75, "+6.0dB" }, { "i0", 0.25, "-6.0dB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (rig.text (c.suffix, c.value), c.text) << c.suffix << " " << c.value;

    // Under CTRL SEQ the times read plain numbers, and go back when cleared.
    rig.setProperty ("0", 3);
    // Called directly, so the texts can be read without waiting for the panel to notice the new
    // track. With a track set, a time reads as 100 times its knob value: 0.25 becomes "25".
    rig.unit->refreshDependentControls();
    EXPECT_EQ (rig.text ("c", 0.5), "50");
    EXPECT_EQ (rig.text ("d", 0.25), "25");
    EXPECT_TRUE (rig.unit->getNotice().isVisible());
    EXPECT_FALSE (rig.unit->getTriggerButton().isVisible());
    rig.setProperty ("0", 0);
    rig.unit->refreshDependentControls();
    EXPECT_EQ (rig.text ("d", 0.25), "58.8 ms");
}

TEST (TrigEnvPanel, DisplayFollowsKnobsAndPower)
{
    EnvRig rig;
    ASSERT_NE (rig.unit, nullptr);
    auto& display = rig.unit->display;
    EXPECT_TRUE (display.isVisible());

    rig.setProperty ("c0", 1.0);
    rig.setProperty ("d0", 1.0);
    rig.setProperty ("e0", 1.0);
    nqtest::runMessageLoopFor (50);
    EXPECT_FLOAT_EQ (display.attack, 1.0f);
    EXPECT_FLOAT_EQ (display.hold, 1.0f);
    EXPECT_FLOAT_EQ (display.decay, 1.0f);
    // All three stages at their longest span the whole drawing area.
    const auto outline = display.getOutline().getPath().getBounds();
    EXPECT_NEAR (outline.getX(), display.getArea().getX(), 1.0);
    EXPECT_NEAR (outline.getRight(), display.getArea().getRight(), 1.0);

    rig.setProperty ("a0", false);
    rig.unit->powerStateChanged();
    EXPECT_FALSE (display.isVisible());
    rig.setProperty ("a0", true);
    rig.unit->powerStateChanged();
    EXPECT_TRUE (display.isVisible());
}

TEST (TrigEnvPanel, MomentaryTriggerWritesTrueThenFalse)
{
    EnvRig rig;
    ASSERT_NE (rig.unit, nullptr);
    auto& button = rig.unit->getMomentaryButton();
    EXPECT_TRUE (button.isMomentary());
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    // Builds a mouse event at the button's centre, so the release also falls inside the button.
    // Handing it straight to mouseDown and mouseUp needs no message loop, and the property can be
    // read between the two.
    auto event = [&] (bool down)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre,
                                 down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(), 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &button, &button, juce::Time::getCurrentTime(), centre,
                                 juce::Time::getCurrentTime(), 1, false);
    };
    button.mouseDown (event (true));
    EXPECT_TRUE ((bool) rig.property ("g0"));
    button.mouseUp (event (false));
    EXPECT_FALSE ((bool) rig.property ("g0"));
}

TEST (EnvDispPanel, OutlineAgainstItsValues)
{
    EnvDispPanel display;
    display.setSize (200, 100);
    const auto area = display.getArea();

    // All stages 0: a vertical stroke at the area's left from base to peak.
    display.attack = display.hold = display.decay = 0.0f;
    // Writing the stage fields does not redraw the outline in this test; updatePath must follow
    // each change before the bounds are read.
    display.updatePath();
    auto bounds = display.getOutline().getPath().getBounds();
    EXPECT_LE (bounds.getWidth(), 2.0f);
    EXPECT_NEAR (bounds.getCentreX(), area.getX(), 1.0);
    EXPECT_LE (bounds.getY(), display.getTopY());

    // Defaults: attack 0, hold 0.3, decay 0.5 end at 0.28 of the width.
    display.hold = 0.3f;
    display.decay = 0.5f;
    display.updatePath();
    bounds = display.getOutline().getPath().getBounds();
    EXPECT_NEAR (bounds.getRight(), area.getX() + (0.35f * 0.3f + 0.35f * 0.5f) * area.getWidth(), 1.0);

    // Tiny component: nothing fails, the area is empty.
    display.setSize (3, 3);
    // setSize lays the component out again at once, so the area can be read straight away. Its
    // width must stop at 0 and not turn negative.
    EXPECT_EQ (display.getArea().getWidth(), 0.0f);
}

// "Initialize" writes the envelope's defaults without an undo entry and
// redraws the display from them; a unit preset leaves every slot alone.
TEST (TrigEnvPanel, ResetWritesTheDefaultsAndRedrawsTheDisplay)
{
    EnvRig rig;
    ASSERT_NE (rig.unit, nullptr);
    const std::pair<const char*, double> defaults[] = {
        { "0", 0.0 },  { "k0", 0.0 }, { "g0", 0.0 }, { "g3", 0.0 }, { "c0", 0.0 }, { "c1", 0.0 }, { "d0", 0.25 },
        { "e0", 0.5 }, { "f0", 1.0 }, { "f4", 0.0 }, { "h0", 0.5 }, { "h2", 0.0 }, { "i0", 0.5 }, { "i1", 0.0 },
    };
    // Moves each property off its default, including those that default to 0, so a property the
    // reset misses is caught. The hold knob goes from 0.25 to 0.55, which the display must show
    // before the reset.
    for (const auto& [suffix, value] : defaults)
        rig.setProperty (suffix, value + 0.3);
    nqtest::runMessageLoopFor (50);
    EXPECT_FLOAT_EQ (rig.unit->display.hold, 0.55f);
    // Starts an empty transaction, so the action count below covers the reset alone.
    rig.p.undoManager.beginNewTransaction();

    rig.unit->resetToDefaults();
    nqtest::runMessageLoopFor (50);

    for (const auto& [suffix, value] : defaults)
        EXPECT_EQ ((double) rig.property (suffix), value) << suffix;
    EXPECT_EQ (rig.p.undoManager.getNumActionsInCurrentTransaction(), 0);
    EXPECT_FLOAT_EQ (rig.unit->display.hold, 0.25f);
    EXPECT_FLOAT_EQ (rig.unit->display.shape, 0.5f);

    const auto& excluded = rig.unit->getExcludedPresetSuffixes();
    // Seven letters with four slots each: all 28 suffixes must be on the list that a unit preset
    // skips.
    for (auto letter : { "g", "c", "d", "e", "f", "h", "i" })
        for (int i = 1; i <= 4; ++i)
        {
            const auto suffix = juce::String (letter) + juce::String (i);
            EXPECT_NE (std::find (excluded.begin(), excluded.end(), suffix), excluded.end()) << suffix;
        }
}
