/*
 * Pins the pixel layout of the modulation effect panels: each test builds a unit of a given size
 * in a ModFxPanelRig and compares the bounds of its children with fixed rectangles. All rectangles
 * are in the unit's own coordinates, so x includes the header on the left, 33 wide at a height of
 * 260. Units with the same grid of six knobs share one table, and the second, doubled size shows
 * which measures do not simply double. The last test gives up exact numbers and only asks that
 * children fit into very small units.
 */
#include "gui/fxpanels/modulation/FX_ChorusPnl.h"
#include "gui/fxpanels/modulation/FX_DualCombPnl.h"
#include "gui/fxpanels/modulation/FX_FlangerPnl.h"
#include "gui/fxpanels/modulation/FX_PhaserPnl.h"
#include "gui/fxpanels/modulation/FX_TrePanPnl.h"

#include "../ModFxPanelRig.h"

using namespace nqtest;

// The bounds below follow the layout rules worked by hand for units of
// 270 x 260 (a body of 237 x 260 right of the header) and twice that, with
// 200 x 260 for the vibrato and 286 x 260 for the tremolo/pan.
namespace
{
    using R = juce::Rectangle<int>;

    // Cells count along the upper row, then the lower one. Columns are 74 apart, and the lower
    // knobs end at 188 + 65 = 253, which is 7 above the bottom edge of 260.
    const std::array<R, 6> knobs270{ { { 44, 95, 66, 65 },
                                       { 118, 95, 66, 65 },
                                       { 192, 95, 66, 65 },
                                       { 44, 188, 66, 65 },
                                       { 118, 188, 66, 65 },
                                       { 192, 188, 66, 65 } } };

    void expectKnobs (ModFxPanel& unit, const std::vector<R>& expected)
    {
        // Guards the indexing below. A failure here leaves only this helper; the calling test
        // carries on with its other checks.
        ASSERT_EQ (unit.getNumCells(), (int) expected.size());
        for (int i = 0; i < unit.getNumCells(); ++i)
            EXPECT_EQ (unit.getKnob (i).getBounds(), expected[(size_t) i]) << "cell " << i;
    }
} // namespace

// The backdrop spans 40 to 263, 7 from the header and 7 from the right edge. What it holds is
// inset by 7 again: the wave selector starts at 47 and the box ends at 217 + 39 = 256.
TEST (ModFxPanelLayout, Phaser)
{
    {
        ModFxPanelRig rig (phaserType);
        auto& u = rig.as<FX_PhaserPnl>();
        expectKnobs (u, { knobs270.begin(), knobs270.end() });
        EXPECT_EQ (u.getBackdropArea(), R (40, 7, 223, 51));
        EXPECT_EQ (u.waveSelector.getBounds(), R (47, 14, 74, 37));
        EXPECT_EQ (u.boxCaption.getBounds(), R (156, 20, 60, 25));
        EXPECT_EQ (u.box.getBounds(), R (217, 20, 39, 25));
        // The toggle shares the caption's line above knob 0: the caption ends at 87, and the
        // toggle runs from 88 to 110, the knob's right edge.
        EXPECT_EQ (u.tempo->syncToggle.getBounds(), R (88, 70, 22, 23));
        EXPECT_EQ (u.getCaption (0).getBounds(), R (44, 70, 43, 23));
        EXPECT_EQ (u.invertToggle.getBounds(), R (83, 163, 24, 23));
        // Two heights occur in one row: 163 + 25 = 188 touches the knob, while 163 + 23 = 186
        // leaves a gap of 2, as in the upper row, where 70 + 23 = 93 and the knob starts at 95.
        EXPECT_EQ (u.getCaption (3).getBounds(), R (44, 163, 39, 25)) << "FB: the full caption band";
        EXPECT_EQ (u.getCaption (4).getBounds(), R (118, 163, 66, 23)) << "Stereo: a row-1 caption's height";
        EXPECT_EQ (u.getCaption (1).getBounds(), R (118, 70, 66, 23));
    }
    {
        // Twice the size does not give twice the numbers. The outer margin is 12 here, not 14, so
        // with a header of 66 the backdrop starts at 78 instead of 80, and the lower knobs end at
        // 377 + 131 = 508, 12 above the bottom.
        ModFxPanelRig rig (phaserType, 540, 520);
        auto& u = rig.as<FX_PhaserPnl>();
        EXPECT_EQ (u.getKnob (0).getBounds(), R (84, 189, 134, 131));
        EXPECT_EQ (u.getKnob (5).getBounds(), R (388, 377, 134, 131));
        EXPECT_EQ (u.getBackdropArea(), R (78, 12, 450, 111));
        EXPECT_EQ (u.waveSelector.getBounds(), R (94, 28, 158, 79));
        EXPECT_EQ (u.boxCaption.getBounds(), R (322, 42, 114, 51));
        EXPECT_EQ (u.box.getBounds(), R (437, 42, 75, 51));
        EXPECT_EQ (u.tempo->syncToggle.getBounds(), R (174, 139, 44, 45));
        EXPECT_EQ (u.invertToggle.getBounds(), R (165, 327, 47, 45));
        EXPECT_EQ (u.getCaption (3).getBounds(), R (84, 327, 81, 50));
    }
}

// Both flangers use the phaser's knob grid. Their caption is narrower and their box wider, yet the
// box still ends at 196 + 60 = 256.
TEST (ModFxPanelLayout, FlangerAndBbpFlanger)
{
    {
        ModFxPanelRig rig (flangerType);
        auto& u = rig.as<FX_FlangerPnl>();
        expectKnobs (u, { knobs270.begin(), knobs270.end() });
        EXPECT_EQ (u.waveSelector.getBounds(), R (47, 14, 74, 37));
        EXPECT_EQ (u.boxCaption.getBounds(), R (163, 20, 32, 25));
        EXPECT_EQ (u.box.getBounds(), R (196, 20, 60, 25));
        EXPECT_EQ (u.tempo->syncToggle.getBounds(), R (88, 70, 22, 23));
        EXPECT_EQ (u.invertToggle.getBounds(), R (83, 163, 24, 23));
        EXPECT_EQ (u.getCaption (3).getBounds(), R (44, 163, 39, 25));
        EXPECT_EQ (u.getCaption (4).getBounds(), R (118, 163, 66, 23));
    }
    {
        ModFxPanelRig rig (bbpFlangerType);
        auto& u = rig.as<FX_BBPFlangerPnl>();
        expectKnobs (u, { knobs270.begin(), knobs270.end() });
        EXPECT_EQ (u.box.getBounds(), R (196, 20, 60, 25));
        // The toggle goes with the feedback caption, which is cell 2 here and not cell 3: that
        // caption shrinks to 39 and the toggle starts at 192 + 39 = 231. Cell 3 gets its full
        // caption width of 66 back.
        EXPECT_EQ (u.invertToggle.getBounds(), R (231, 70, 24, 23)) << "beside FB in the top row";
        EXPECT_EQ (u.getCaption (2).getBounds(), R (192, 70, 39, 23));
        EXPECT_EQ (u.getCaption (3).getBounds(), R (44, 163, 66, 23));
        EXPECT_EQ (u.getCaption (4).getBounds(), R (118, 163, 66, 23));
    }
}

// These units have two caption and box pairs on the backdrop in place of a wave selector, each box
// one pixel after its caption: 47 + 28 = 75, box at 76.
TEST (ModFxPanelLayout, ChorusTriChorusAndVibrato)
{
    // The doubled size checks only a few children, those whose rounding differs from plain
    // doubling: the box at 76 with width 67 becomes 152 with width 134, but the caption at 160
    // moves to 320 with width 57, not 56.
    for (int size : { 1, 2 })
    {
        ModFxPanelRig rig (chorusType, 270 * size, 260 * size);
        auto& u = rig.as<FX_ChorusPnl>();
        if (size == 1)
        {
            expectKnobs (u, { knobs270.begin(), knobs270.end() });
            EXPECT_EQ (u.hpCaption.getBounds(), R (47, 20, 28, 25));
            EXPECT_EQ (u.hpBox.getBounds(), R (76, 20, 67, 25));
            EXPECT_EQ (u.lpCaption.getBounds(), R (160, 20, 28, 25));
            EXPECT_EQ (u.lpBox.getBounds(), R (189, 20, 67, 25));
            EXPECT_EQ (u.invertToggle.getBounds(), R (81, 163, 26, 25));
            EXPECT_EQ (u.getCaption (3).getBounds(), R (44, 163, 37, 25));
            EXPECT_EQ (u.getCaption (4).getBounds(), R (118, 163, 66, 25));
        }
        else
        {
            EXPECT_EQ (u.hpBox.getBounds(), R (152, 42, 134, 51));
            EXPECT_EQ (u.lpCaption.getBounds(), R (320, 42, 57, 51));
            EXPECT_EQ (u.invertToggle.getBounds(), R (159, 327, 52, 50));
            EXPECT_EQ (u.getCaption (0).getBounds(), R (84, 139, 134, 45));
        }
    }
    {
        ModFxPanelRig rig (triChorusType);
        auto& u = rig.as<FX_TriChorusPnl>();
        expectKnobs (u, { knobs270.begin(), knobs270.end() });
        EXPECT_EQ (u.hpBox.getBounds(), R (76, 20, 67, 25));
        EXPECT_EQ (u.lpBox.getBounds(), R (189, 20, 67, 25));
        EXPECT_EQ (u.getCaption (4).getBounds(), R (118, 163, 66, 25));
    }
    {
        ModFxPanelRig rig (vibratoType, 200, 260);
        auto& u = rig.as<FX_VibratoPnl>();
        // Four cells in two columns. The knobs fill the inner width from 40 to 193 with a gap of 7
        // between them: 40 + 73 = 113, then 120 + 73 = 193.
        expectKnobs (u, { { 40, 95, 73, 65 }, { 120, 95, 73, 65 }, { 40, 188, 73, 65 }, { 120, 188, 73, 65 } });
        EXPECT_EQ (u.getBackdropArea(), R (40, 7, 153, 51));
        EXPECT_EQ (u.hpCaption.getBounds(), R (45, 20, 21, 25));
        EXPECT_EQ (u.hpBox.getBounds(), R (67, 20, 46, 25));
        EXPECT_EQ (u.lpCaption.getBounds(), R (120, 20, 21, 25));
        EXPECT_EQ (u.lpBox.getBounds(), R (142, 20, 46, 25));
        EXPECT_EQ (u.getCaption (0).getBounds(), R (40, 70, 73, 23));
        EXPECT_EQ (u.getCaption (2).getBounds(), R (40, 163, 73, 25));
    }
}

// The knobs are square here, 66 x 66, so the upper row starts at 93 instead of 95 and the lower at
// 187 instead of 188. The three toggles stand in the knob columns and share their x and width.
TEST (ModFxPanelLayout, DualComb)
{
    ModFxPanelRig rig (dualCombType);
    auto& u = rig.as<FX_DualCombPnl>();
    expectKnobs (u, { { 44, 93, 66, 66 },
                      { 118, 93, 66, 66 },
                      { 192, 93, 66, 66 },
                      { 44, 187, 66, 66 },
                      { 118, 187, 66, 66 },
                      { 192, 187, 66, 66 } });
    EXPECT_EQ (u.toggles[0].getBounds(), R (44, 17, 66, 34));
    EXPECT_EQ (u.toggles[1].getBounds(), R (118, 17, 66, 34));
    EXPECT_EQ (u.toggles[2].getBounds(), R (192, 17, 66, 34));
    EXPECT_EQ (u.getCaption (0).getBounds(), R (44, 68, 66, 23));
    EXPECT_EQ (u.getCaption (5).getBounds(), R (192, 162, 66, 25));
    EXPECT_FALSE (u.getBackdrop().isVisible()) << "no backdrop behind the toggles";
}

// The top strip has three parts side by side: sync toggle above clock row, a square wave selector,
// and the backdrop, with the display inset by 3 on each side (169 + 3 = 172, 110 - 6 = 104).
TEST (ModFxPanelLayout, TrePan)
{
    {
        ModFxPanelRig rig (trePanType, 286, 260);
        auto& u = rig.as<FX_TrePanPnl>();
        expectKnobs (u, { { 44, 96, 71, 65 },
                          { 124, 96, 71, 65 },
                          { 204, 96, 71, 65 },
                          { 44, 188, 71, 65 },
                          { 124, 188, 71, 65 },
                          { 204, 188, 71, 65 } });
        EXPECT_EQ (u.tempo->syncToggle.getBounds(), R (44, 7, 56, 26));
        EXPECT_EQ (u.tempo->clockRow.getBounds(), R (40, 37, 64, 26));
        EXPECT_EQ (u.waveSelector.getBounds(), R (108, 7, 56, 56));
        EXPECT_EQ (u.getBackdropArea(), R (169, 7, 110, 56));
        EXPECT_EQ (u.display.getBounds(), R (172, 10, 104, 50));
        // The division knob has exactly the bounds of cell 0's knob, so the two share one place in
        // the grid.
        EXPECT_EQ (u.tempo->divisionKnob.getBounds(), R (44, 96, 71, 65));
        EXPECT_EQ (u.getCaption (0).getBounds(), R (44, 72, 71, 22));
        EXPECT_EQ (u.getCaption (3).getBounds(), R (44, 164, 71, 24));
    }
    {
        ModFxPanelRig rig (trePanType, 572, 520);
        auto& u = rig.as<FX_TrePanPnl>();
        // The margin of 12 shows here as well: the strip starts at y = 12, and the wave selector
        // stays square at 120, not 112.
        EXPECT_EQ (u.tempo->syncToggle.getBounds(), R (87, 12, 120, 54));
        EXPECT_EQ (u.tempo->clockRow.getBounds(), R (78, 76, 138, 56));
        EXPECT_EQ (u.waveSelector.getBounds(), R (225, 12, 120, 120));
        EXPECT_EQ (u.display.getBounds(), R (364, 19, 189, 106));
        EXPECT_EQ (u.getKnob (5).getBounds(), R (410, 379, 144, 129));
        EXPECT_EQ (u.getCaption (5).getBounds(), R (410, 330, 144, 49));
    }
}

// However small the body, no child gets a negative size and every child
// stays inside the unit.
TEST (ModFxPanelLayout, TinyBodiesKeepEverySizeAtLeastZero)
{
    // Builds a unit for each number in this range, so the type constants between the two ends must
    // all be ones the rig can make.
    for (int type = chorusType; type <= trePanType; ++type)
        for (auto [w, h] : { std::pair{ 40, 12 }, std::pair{ 60, 30 }, std::pair{ 90, 45 } })
        {
            ModFxPanelRig rig (type, w, h);
            for (auto* child : rig.unit->getChildren())
            {
                const auto b = child->getBounds();
                EXPECT_GE (b.getWidth(), 0) << "type " << type << " " << w << "x" << h << " " << child->getName();
                EXPECT_GE (b.getHeight(), 0) << "type " << type << " " << w << "x" << h;
                // Hidden children and those squeezed to no area are left out, since they draw
                // nothing that could reach beyond the unit.
                if (child->isVisible() && ! b.isEmpty())
                    EXPECT_TRUE (rig.unit->getLocalBounds().contains (b))
                        << "type " << type << " " << w << "x" << h << " " << b.toString();
            }
        }
}
