#include "gui/fxpanels/pitchcarrier/FX_RingModPnl.h"

#include "gui/fxpanels/FxPanelFactory.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

using namespace nqtest;

namespace
{
    constexpr int ringModType = 42;
    using R = juce::Rectangle<int>;

    struct RingModRig
    {
        explicit RingModRig (int width = 270, int height = 150)
        {
            unit.reset (dynamic_cast<FX_RingModPnl*> (createFxUnitPanel (ringModType, p.fxData)));
            if (unit == nullptr)
                return;
            unit->setSize (width, height);
            unit->bindToModel (p.fxMainTree, p.propertyBinder);
        }

        ~RingModRig()
        {
            unit.reset();
            owner.reset();
        }

        juce::ValueTree tree() const { return p.fxMainTree.getChildWithName (unit->getPrefix()); }
        juce::var property (const juce::String& suffix) const
        {
            return tree()[juce::Identifier (unit->getPrefix() + suffix)];
        }
        juce::Slider& slider (int row) { return unit->getKnob (row).knob; }
        juce::String text (int row, double x) { return slider (row).getTextFromValue (x); }

        std::unique_ptr<NQVantorAudioProcessor> owner = std::make_unique<NQVantorAudioProcessor>();
        NQVantorAudioProcessor& p = *owner;
        std::unique_ptr<FX_RingModPnl> unit;
    };
} // namespace

// The Freq text reads the table (115.2 Hz in the middle, kHz from 1000 Hz
// on), the offset carries "+" only above the centre, Mix is rounded.
TEST (FX_RingModPnl, ValueTexts)
{
    RingModRig rig;
    ASSERT_NE (rig.unit, nullptr);

    for (int row = 0; row < 3; ++row)
    {
        const juce::String fresh[] = { "115.2 Hz", "0", "100 %" };
        EXPECT_EQ (rig.slider (row).getTextFromValue (rig.slider (row).getValue()), fresh[row]) << "row " << row;
    }

    struct Case
    {
        int row;
        double x;
        const char* text;
    };
    const Case cases[] = {
        { 0, 0.0, "1 Hz" }, { 0, 0.75, "1.07 kHz" }, { 0, 1.0, "10 kHz" }, { 0, -0.5, "1 Hz" },
        { 1, 0.75, "+50" }, { 1, 0.25, "-50" },      { 1, 0.501, "+0" },   { 2, 0.255, "26 %" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (rig.text (c.row, c.x), juce::String (c.text)) << "row " << c.row << " at " << c.x;
    EXPECT_EQ ((double) rig.slider (1).getProperties()["biflag"], 1.0);

    // The value text is drawn at 0.7 of the box height: at the knob's own
    // 1.7 it would not fit the narrow unit ("115.2 Hz" cut to "115...").
    for (int row = 0; row < 3; ++row)
        EXPECT_FLOAT_EQ ((float) rig.slider (row).getProperties()["fontsize"], 0.7f) << "row " << row;
}

// A body of 200 x 150: three rows of 45 centred with gaps of 2.
TEST (FX_RingModPnl, LayoutOfA200By150Body)
{
    RingModRig rig (219, 150);
    auto& u = *rig.unit;
    const auto body = u.getBodyArea();
    ASSERT_EQ (body.getWidth(), 200);
    ASSERT_EQ (body.getHeight(), 150);

    for (int row = 0; row < 3; ++row)
    {
        const auto top = body.getY() + 5 + row * 47;
        EXPECT_EQ (u.getCaption (row).getBounds(), R (body.getX() + 4, top, 192, 11)) << "row " << row;
        EXPECT_EQ (u.getKnob (row).getBounds(), R (body.getX() + 4, top + 12, 192, 33)) << "row " << row;
    }
}

// A unit restored switched off shows greyed once its delayed power refresh
// has run; switching on again brings the body back.
TEST (FX_RingModPnl, RestoredPowerStateGreysTheBody)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    juce::ValueTree stored ("F_E5_");
    stored.setProperty ("F_E5_a0", false, nullptr);
    owner->fxMainTree.appendChild (stored, nullptr);

    std::unique_ptr<FX_RingModPnl> unit (dynamic_cast<FX_RingModPnl*> (createFxUnitPanel (ringModType, owner->fxData)));
    ASSERT_NE (unit, nullptr);
    unit->setSize (270, 150);
    unit->bindToModel (owner->fxMainTree, owner->propertyBinder);
    runMessageLoopFor (150);

    for (int row = 0; row < 3; ++row)
    {
        EXPECT_FALSE (unit->getKnob (row).isEnabled()) << "row " << row;
        EXPECT_FALSE (unit->getCaption (row).isEnabled()) << "row " << row;
    }
    EXPECT_FALSE (unit->getCtrlSeqTarget().isEnabled());

    stored.setProperty ("F_E5_a0", true, nullptr);
    runMessageLoopFor (20);
    EXPECT_TRUE (unit->getKnob (0).isEnabled());
    unit.reset();
}

// "Initialize" writes the reset column and clears the twelve slots without undo.
TEST (FX_RingModPnl, ResetWritesDefaultsAndClearsSlots)
{
    RingModRig rig;
    rig.tree().setProperty ("F_E5_c0", 0.9, nullptr);
    rig.tree().setProperty ("F_E5_d3", 4.0, nullptr);
    rig.tree().setProperty ("F_E5_e0", 0.2, nullptr);
    rig.p.undoManager.clearUndoHistory();

    rig.unit->resetToDefaults();
    EXPECT_FALSE (rig.p.undoManager.canUndo());
    const std::pair<const char*, double> resets[] = { { "c0", 0.5 }, { "d0", 0.5 }, { "e0", 1.0 }, { "d3", 0.0 } };
    for (const auto& [suffix, value] : resets)
        EXPECT_EQ ((double) rig.property (suffix), value) << suffix;
    EXPECT_EQ (rig.unit->slotSuffixes().size(), 12);
}
