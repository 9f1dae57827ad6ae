/*
 * Checks how the main filter's unit in the effect rack works together with the filter section,
 * which owns the host parameters "A0_a0" (power) and "A0_e0" (model) and the CTRL SEQ track. The
 * rack tests look the unit up in the fixture's editor, then change the unit, its tree or a
 * parameter and compare the other side. Button clicks and parameter changes arrive through the
 * message loop, so it has to run before those checks. The last two tests build the panel alone on
 * an FxDataHandler of their own, one for exact bounds and one for a tree saved under the earlier
 * name.
 */
#include "gui/filterpanels/Filter_MainPanel.h"
#include "gui/fxpanels/filtereq/FX_MainFilterPanel.h"

#include "../../editor/RackFixture.h"

namespace
{
    using MainFilterRack = nqtest::RackFixture<nqtest::EffectRackSide>;

    // Gives the first unit of the right class, or nullptr if the rack has none; callers assert on
    // that before they use the pointer.
    FX_MainFilterPanel* filterUnitOf (FX_CenterContent& content)
    {
        for (int i = 0; i < content.getNumUnits(); ++i)
            if (auto* unit = dynamic_cast<FX_MainFilterPanel*> (content.getUnit (i)))
                return unit;
        return nullptr;
    }

    // The raw value is in the parameter's own range, not 0 to 1, so model index 2 reads as 2.0.
    // The id must exist, since the pointer looked up for it is dereferenced unchecked.
    float parameterValue (NQVantorAudioProcessor& p, const char* id)
    {
        return p.valueTreeState.getRawParameterValue (id)->load();
    }
} // namespace

// The fresh rack's only unit is the filter section's: not removable, its
// tree "M_A0_" in "fxmain" with the section's CTRL SEQ track under "A0_0".
TEST_F (MainFilterRack, TheFreshRackShowsTheFilterUnit)
{
    ASSERT_EQ (types(), (std::vector<int>{ 0 }));
    auto* unit = filterUnitOf (content);
    ASSERT_NE (unit, nullptr);
    EXPECT_EQ (unit->getTitleLabel().getText(), "M-FILTER");
    EXPECT_EQ (unit->getPresetExtension(), ".fxmfilter");

    juce::StringArray items;
    const auto menu = unit->buildUnitMenu();
    // The iterator walks the top level only, so the two checks below say nothing about entries in
    // submenus.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add (it.getItem().text);
    EXPECT_TRUE (items.contains ("Initialize"));
    EXPECT_FALSE (items.contains ("Delete This Module"));

    auto tree = p.fxMainTree.getChildWithName ("M_A0_");
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (unit->getUnitTree(), tree);
    EXPECT_TRUE (tree.hasProperty ("A0_0"));
    EXPECT_TRUE (tree.hasProperty ("M_A0_z0"));

    // The CTRL SEQ box reaches the filter section's track.
    tree.setProperty ("A0_0", 4, nullptr);
    // No message loop runs in between: the new track has to be readable as soon as setProperty has
    // returned.
    EXPECT_EQ (p.fxData.filterSectionTrack.get(), 4);
}

// Power and model selector move the filter section's host parameters, and
// the parameters move them back (automation, undo, a state load).
TEST_F (MainFilterRack, PowerAndSelectorMoveTheHostParameters)
{
    auto* unit = filterUnitOf (content);
    ASSERT_NE (unit, nullptr);
    nqtest::runMessageLoopFor (150);
    auto& selector = unit->getModelSelector();
    ASSERT_EQ (selector.getNumButtons(), 6);
    EXPECT_EQ (selector.getButton (2).getButtonText(), "Dual");

    // triggerClick only posts the click; the button acts on it once the message loop runs, hence
    // the wait before the parameter is read.
    selector.getButton (2).triggerClick();
    nqtest::runMessageLoopFor (50);
    EXPECT_EQ (parameterValue (p, "A0_e0"), 2.0f);
    auto& sectionRow = rig.editor->getMainPanel()->getFilterSection().getTypeRow();
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return sectionRow.getSelectedIndex() == 2; }, 1000))
        << "the filter section shows the model too";

    ASSERT_TRUE (unit->getPowerButton().getToggleState());
    unit->getPowerButton().triggerClick();
    nqtest::runMessageLoopFor (50);
    EXPECT_EQ (parameterValue (p, "A0_a0"), 0.0f);
    EXPECT_FALSE (selector.isEnabled());
    EXPECT_FALSE (unit->getCtrlSeqTarget().isEnabled());

    auto* power = p.valueTreeState.getParameter ("A0_a0");
    power->setValueNotifyingHost (1.0f);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return unit->getPowerButton().getToggleState(); }, 1000));
    EXPECT_TRUE (selector.isEnabled()) << "the greying follows the parameter";
    EXPECT_TRUE (unit->getCtrlSeqTarget().isEnabled());

    auto* model = p.valueTreeState.getParameter ("A0_e0");
    // The host side takes values from 0 to 1, so index 4 is converted first. The power switch
    // above needs no conversion, as its "on" is 1.0 either way.
    model->setValueNotifyingHost (model->convertTo0to1 (4.0f));
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return selector.getSelectedIndex() == 4; }, 1000));
}

// "Initialize" writes the unit's own three properties and leaves the filter
// section alone.
TEST_F (MainFilterRack, InitializeLeavesTheFilterSection)
{
    auto* unit = filterUnitOf (content);
    ASSERT_NE (unit, nullptr);
    auto* model = p.valueTreeState.getParameter ("A0_e0");
    model->setValueNotifyingHost (model->convertTo0to1 (3.0f));
    auto tree = unit->getUnitTree();
    // Moved off its default, so that the 0.0 expected below can only come from the reset.
    tree.setProperty ("M_A0_z0", true, nullptr);
    tree.setProperty ("A0_0", 5, nullptr);

    unit->resetToDefaults();
    EXPECT_EQ ((double) tree["M_A0_a0"], 1.0);
    EXPECT_EQ ((double) tree["M_A0_z0"], 0.0);
    EXPECT_EQ ((double) tree["M_A0_b0"], 0.0);
    // The track sits in the unit's own tree but under the section's prefix "A0_", not "M_A0_", and
    // so has to survive the reset.
    EXPECT_EQ ((int) tree["A0_0"], 5);
    EXPECT_EQ (parameterValue (p, "A0_e0"), 3.0f);
}

// The body is the selector, inset by 9 % of the inner width on every side.
TEST_F (MainFilterRack, SelectorLayout)
{
    auto* unit = filterUnitOf (content);
    ASSERT_NE (unit, nullptr);
    unit->setSize (200, 60);
    const auto body = unit->getBodyArea();
    const auto m = juce::jlimit (1, 12, (int) (0.03f * (float) body.getHeight()));
    const auto W = body.getWidth() - 2 * m, H = body.getHeight() - 2 * m;
    // The inset comes from the width alone and is used for top and bottom too, so the height
    // shrinks by the same number of pixels.
    const auto i = (int) (0.09f * (float) W);
    EXPECT_EQ (unit->getModelSelector().getBounds(),
               juce::Rectangle<int> (body.getX() + m + i, body.getY() + m + i, W - 2 * i, H - 2 * i));
}

// A body 100 wide and 60 high: margin 1, inset 8.
TEST (MainFilterPanel, SelectorInABody100By60)
{
    juce::UndoManager undo;
    FxDataHandler fxData{ &undo };
    FX_MainFilterPanel unit (0, fxData);

    // Part of the unit's width is not body, so the outer width that leaves a body of exactly 100
    // is searched for; if none below 200 does, the assertion after the loop ends the test.
    for (int width = 100; width < 200; ++width)
    {
        unit.setSize (width, 60);
        if (unit.getBodyArea().getWidth() == 100)
            break;
    }
    const auto body = unit.getBodyArea();
    ASSERT_EQ (body.getWidth(), 100);
    ASSERT_EQ (body.getHeight(), 60);
    // 3 % of 60 is 1.8, cut to a margin of 1, which leaves 98 x 58; 9 % of 98 is 8.82, cut to 8.
    // The offset is 1 + 8 = 9 and the size 98 - 16 = 82 by 58 - 16 = 42.
    EXPECT_EQ (unit.getModelSelector().getBounds(), juce::Rectangle<int> (body.getX() + 9, body.getY() + 9, 82, 42));
}

// A state saved while the unit lived under the effect prefix "A0_" keeps
// its track and minimised state.
TEST (MainFilterPanel, AdoptsTheEarlierUnitTree)
{
    juce::UndoManager undo;
    FxDataHandler fxData{ &undo };
    PropertyBinder binder;
    juce::ValueTree fxMain ("fxmain");
    juce::ValueTree earlier ("A0_");
    earlier.setProperty ("A0_0", 7, nullptr);
    earlier.setProperty ("A0_z0", true, nullptr);
    fxMain.appendChild (earlier, nullptr);

    FX_MainFilterPanel unit (0, fxData);
    // Binding is what converts the tree: it becomes "M_A0_" and its "A0_z0" becomes "M_A0_z0",
    // while the track keeps the name "A0_0". No tree called "A0_" may stay behind.
    unit.bindToModel (fxMain, binder);

    EXPECT_FALSE (fxMain.getChildWithName ("A0_").isValid());
    const auto tree = fxMain.getChildWithName ("M_A0_");
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ ((int) tree["A0_0"], 7);
    EXPECT_TRUE ((bool) tree["M_A0_z0"]);
    EXPECT_TRUE (unit.isMinimised());
}
