/*
 * Checks the four drive panels one at a time, each in a DrivePanelRig that binds a panel to a
 * processor's property tree. Tests write properties or click widgets, let the message loop run
 * where the reaction is asynchronous, and then compare properties, widget states, bounds or curve
 * paths with expected values. The curve tests build the expected path with the same drawing
 * functions the panels are compared against. The displays of the fold and lo-fi panels poll, so
 * their tests must put the panel on screen first and then write the engine's readout fields by
 * hand.
 */
#include "gui/fxpanels/FxDisplayPaths.h"
#include "gui/fxpanels/drives/FX_ClipperPnl.h"
#include "gui/fxpanels/drives/FX_LofiPnl.h"
#include "gui/fxpanels/drives/FX_OdDistPnl.h"
#include "gui/fxpanels/drives/FX_WavefolderPnl.h"

#include "DrivePanelRig.h"

#include <map>
#include <vector>

using nqtest::DrivePanelRig;

namespace
{
    // The properties a fresh unit holds and "Initialize" writes back, the
    // slots of every knob included.
    std::map<juce::String, double> resetColumn (int type)
    {
        // These three entries are common to all drive types; the switch below adds the rest by
        // type.
        std::map<juce::String, double> column{ { "0", 0.0 }, { "a0", 1.0 }, { "z0", 0.0 } };
        // Expands a knob into five properties: its value and four slots at zero. For example {
        // "d", 0.5 } gives d0 = 0.5 and d1 to d4 = 0.0.
        const auto knobs = [&column] (std::initializer_list<std::pair<const char*, double>> values)
        {
            for (const auto& [letter, value] : values)
            {
                column[juce::String (letter) + "0"] = value;
                for (int i = 1; i <= 4; ++i)
                    column[juce::String (letter) + juce::String (i)] = 0.0;
            }
        };

        switch (type)
        {
        case nqtest::lofiType:
            column.insert ({ { "g0", 0.0 }, { "h0", 1.0 }, { "i0", 0.0 } });
            knobs ({ { "c", 1.0 }, { "d", 1.0 }, { "e", 1.0 }, { "f", 1.0 } });
            break;
        case nqtest::clipperType:
            column.insert ({ { "f0", 0.0 }, { "g0", 1.0 }, { "h0", 0.0 } });
            knobs ({ { "c", 0.0 }, { "d", 0.5 }, { "e", 1.0 } });
            break;
        case nqtest::odDistType:
            column.insert ({ { "f0", 0.0 }, { "j0", 0.5 }, { "k0", 0.5 }, { "l0", 0.5 } });
            knobs ({ { "c", 0.0 }, { "d", 0.5 }, { "e", 1.0 } });
            break;
        // Serves the fold type, and would also catch a type added to driveTypes without a case of
        // its own.
        default:
            column.insert ({ { "f0", 0.0 }, { "g0", 1.0 } });
            knobs ({ { "c", 0.0 }, { "d", 0.5 }, { "e", 1.0 } });
            break;
        }
        return column;
    }

    const int driveTypes[] = { nqtest::lofiType, nqtest::clipperType, nqtest::odDistType, nqtest::foldType };
} // namespace

// Asks each slider for its text at a given value without moving it, so no property changes and the
// rows do not depend on their order.
TEST (DrivePanels, ValueTextsAtTheirSamplePoints)
{
    struct Case
    {
        int type;
        const char* suffix;
        double value;
        const char* text;
    };
    // The samples sit where the formatting changes. A dB value is signed before it is rounded, so
    // 0.5 reads "0 dB" but 0.5001 reads "+0 dB". Percentages round (0.255 gives "26 %"), whereas
    // the plain 0 to 100 readouts cut off (0.999 gives "99"). The filter boxes read "OFF" at their
    // open end, f0 at 0 and g0 at 1 on the clipper. In between, the clipper's g0 samples fit 100 *
    // 210^v Hz: 0.5 gives 1449 and 0.999 gives 20888.
    const Case cases[] = {
        { nqtest::clipperType, "c", 0.0, "0 dB" },     { nqtest::clipperType, "c", 0.5, "6 dB" },
        { nqtest::clipperType, "c", 1.0, "12 dB" },    { nqtest::clipperType, "d", 0.0, "-12 dB" },
        { nqtest::clipperType, "d", 0.5, "0 dB" },     { nqtest::clipperType, "d", 0.5001, "+0 dB" },
        { nqtest::clipperType, "d", 0.75, "+6 dB" },   { nqtest::clipperType, "d", 1.0, "+12 dB" },
        { nqtest::clipperType, "e", 1.0, "100 %" },    { nqtest::clipperType, "f0", 0.0, "OFF" },
        { nqtest::clipperType, "f0", 0.1, "30.7Hz" },  { nqtest::clipperType, "f0", 0.5, "173Hz" },
        { nqtest::clipperType, "f0", 1.0, "1500Hz" },  { nqtest::clipperType, "g0", 0.0, "100Hz" },
        { nqtest::clipperType, "g0", 0.5, "1449Hz" },  { nqtest::clipperType, "g0", 0.999, "20888Hz" },
        { nqtest::clipperType, "g0", 1.0, "OFF" },     { nqtest::odDistType, "c", 0.5, "50" },
        { nqtest::odDistType, "d", 0.0, "-12 dB" },    { nqtest::odDistType, "d", 1.0, "+12 dB" },
        { nqtest::odDistType, "e", 0.255, "26 %" },    { nqtest::odDistType, "j0", 0.0, "-10 dB" },
        { nqtest::odDistType, "k0", 0.25, "-5 dB" },   { nqtest::odDistType, "l0", 0.5, "0 dB" },
        { nqtest::odDistType, "l0", 0.5001, "+0 dB" }, { nqtest::odDistType, "l0", 0.75, "+5 dB" },
        { nqtest::odDistType, "j0", 1.0, "+10 dB" },   { nqtest::lofiType, "c", 0.0, "100 Hz" },
        { nqtest::lofiType, "c", 1.0, "44.1 kHz" },    { nqtest::lofiType, "d", 0.0, "1 Bit" },
        { nqtest::lofiType, "d", 1.0, "16 Bit" },      { nqtest::lofiType, "e", 0.999, "99" },
        { nqtest::lofiType, "e", 1.0, "100" },         { nqtest::lofiType, "f", 1.0, "100 %" },
        { nqtest::lofiType, "g0", 0.0, "OFF" },        { nqtest::lofiType, "h0", 1.0, "OFF" },
        { nqtest::foldType, "c", 0.999, "99" },        { nqtest::foldType, "c", 1.0, "100" },
        { nqtest::foldType, "d", 0.5, "0 dB" },        { nqtest::foldType, "d", 0.5001, "+0 dB" },
        { nqtest::foldType, "d", 0.4999, "-0.1 dB" },  { nqtest::foldType, "e", 1.0, "100 %" },
        { nqtest::foldType, "f0", 0.0, "OFF" },        { nqtest::foldType, "g0", 1.0, "OFF" },
    };

    for (int type : driveTypes)
    {
        // One panel per type serves all rows of that type; the rows of other types are skipped.
        DrivePanelRig rig (type);
        for (const auto& c : cases)
            if (c.type == type)
                EXPECT_EQ (rig.textAt (c.suffix, c.value), juce::String (c.text))
                    << "type " << type << " " << c.suffix << " at " << c.value;
    }
}

// A fresh unit writes its defaults without undo; "Initialize" writes the
// same column back, slots included, again without undo.
TEST (DrivePanels, FreshUnitsAndInitializeWriteTheResetColumnWithoutUndo)
{
    for (int type : driveTypes)
    {
        DrivePanelRig rig (type);
        const auto column = resetColumn (type);
        EXPECT_FALSE (rig.p.undoManager.canUndo()) << type;

        for (const auto& [suffix, value] : column)
            if (suffix != "0") // the CTRL SEQ box writes its default through its own binding
                EXPECT_DOUBLE_EQ ((double) rig.property (suffix), value) << type << " " << suffix;

        // Opens a transaction of its own, so that an undoable write made by the reset would show
        // up in the last check.
        rig.p.undoManager.beginNewTransaction();
        // Moves every property off its default, so the reset has to write each one to pass: 0.0
        // becomes 0.3, 0.5 becomes 0.35 and 1.0 becomes 0.4. The power property a0 defaults to 1.0
        // and is set to 0.0 instead. These writes must stay out of the undo history too, or the
        // final canUndo check would fail.
        for (const auto& [suffix, value] : column)
            rig.setProperty (suffix, suffix == "a0" ? 0.0 : 0.3 + value * 0.1);
        rig.unit->resetToDefaults();

        // Unlike the first pass, this one includes "0", as the reset itself is expected to write
        // it.
        for (const auto& [suffix, value] : column)
            EXPECT_DOUBLE_EQ ((double) rig.property (suffix), value) << type << " " << suffix;
        EXPECT_FALSE (rig.p.undoManager.canUndo()) << type;
    }
}

// Each drive unit's mode row: its property, buttons, tooltips and font.
TEST (DrivePanels, ModeRowsShowTheirChoices)
{
    // The position of a text in the array is the index the button stores, so the order of the
    // entries matters as much as their wording.
    struct Case
    {
        int type;
        const char* suffix;
        juce::StringArray texts, tooltips;
        double fontSize;
    };
    const Case cases[] = {
        { nqtest::clipperType, "h0", { "1", "2", "3", "4" }, { "Hard", "Soft", "Cubic", "Sine" }, 0.85 },
        { nqtest::odDistType,
          "f0",
          { "OverDrive", "Distortion", "Saturation" },
          { "Selects the drive type", "Selects the drive type", "Selects the drive type" },
          0.7 },
        { nqtest::lofiType,
          "i0",
          { "1", "2", "3" },
          { "Selects the sound character of the bit reduction process",
            "Selects the sound character of the bit reduction process",
            "Selects the sound character of the bit reduction process" },
          0.78 },
    };

    for (const auto& c : cases)
    {
        DrivePanelRig rig (c.type);
        auto* row = dynamic_cast<FxModeRow*> (rig.unit->findControl (c.suffix)->widget);
        ASSERT_NE (row, nullptr) << c.type;
        // Checked with ASSERT because the loop below asks for a button per expected text and must
        // not run past the row's end.
        ASSERT_EQ (row->getNumButtons(), c.texts.size()) << c.type;
        EXPECT_EQ (row->getParentComponent(), rig.unit.get());
        // Index 0 is lit at first because the mode property of each of these types resets to 0.0.
        EXPECT_TRUE (row->getButton (0).getToggleState()) << c.type;

        for (int i = 0; i < c.texts.size(); ++i)
        {
            auto& button = row->getButton (i);
            EXPECT_EQ (button.getButtonText(), c.texts[i]) << c.type;
            EXPECT_EQ (button.getTooltip(), c.tooltips[i]) << c.type;
            EXPECT_NEAR ((double) button.getProperties()["fontsize"], c.fontSize, 1e-6) << c.type;
        }

        // A click on an unlit button writes its index once, with undo; a
        // stored change (undo) lights the row again.
        rig.p.undoManager.beginNewTransaction();
        // Index 2 exists in every row, since the shortest ones have three buttons, and it differs
        // from the default 0.
        row->getButton (2).triggerClick();
        nqtest::runMessageLoopFor (30);
        EXPECT_EQ ((int) rig.property (c.suffix), 2) << c.type;
        ASSERT_TRUE (rig.p.undoManager.canUndo());
        rig.p.undoManager.undo();
        EXPECT_EQ ((int) rig.property (c.suffix), 0);
        // The undo puts the property back at once, but the buttons may follow later through the
        // message loop, so their state is waited for.
        ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return row->getButton (0).getToggleState(); }, 1000)) << c.type;
    }
}

// Power greys every body control with its caption and the CTRL SEQ box;
// undoing the switch, which no click handler sees, brings them back.
TEST (DrivePanels, PowerGreysTheBodyAndFollowsUndo)
{
    for (int type : driveTypes)
    {
        DrivePanelRig rig (type);
        nqtest::runMessageLoopFor (150);
        // Separates the click from anything recorded before it, so that the single undo below
        // takes back the power switch alone.
        rig.p.undoManager.beginNewTransaction();
        rig.unit->getPowerButton().triggerClick();
        nqtest::runMessageLoopFor (20);
        ASSERT_FALSE ((bool) rig.property ("a0")) << type;

        for (const auto& c : rig.unit->getControls())
        {
            EXPECT_FALSE (c.widget->isEnabled()) << type << " " << c.suffix;
            // Companions are the components that go with a control, such as its caption; they have
            // to be greyed along with the widget.
            for (auto* companion : c.companions)
                EXPECT_FALSE (companion->isEnabled()) << type << " " << c.suffix;
        }
        EXPECT_FALSE (rig.unit->getCtrlSeqTarget().isEnabled());

        // The undo changes the property without passing through the button, so the panel has to
        // react to the stored value for the controls to come back.
        rig.p.undoManager.undo();
        nqtest::runMessageLoopFor (20);
        for (const auto& c : rig.unit->getControls())
            EXPECT_TRUE (c.widget->isEnabled()) << type << " " << c.suffix;
        EXPECT_TRUE (rig.unit->getCtrlSeqTarget().isEnabled());

        // A state whose unit is off greys the body once bound.
        rig.setProperty ("a0", false);
        nqtest::runMessageLoopFor (20);
        EXPECT_FALSE (rig.unit->getControls().front().widget->isEnabled()) << type;
    }
}

// A unit preset sets values but keeps every modulation assignment.
TEST (DrivePanels, UnitPresetsKeepTheModulationSlots)
{
    // Knobs c and d exist on all four types, so one preset tree fits each panel. It carries a
    // value (c0) and two slots (c1 and d4) that differ from those already stored: c0 must be taken
    // over, while c1 stays at 3.0 and d4 at -0.5.
    for (int type : driveTypes)
    {
        DrivePanelRig rig (type);
        rig.setProperty ("c1", 3.0);
        rig.setProperty ("d4", -0.5);

        juce::ValueTree preset ("Preset");
        preset.setProperty ("c0", 0.25, nullptr);
        preset.setProperty ("c1", 7.0, nullptr);
        preset.setProperty ("d4", 0.9, nullptr);
        rig.unit->applyPresetTree (preset);

        EXPECT_DOUBLE_EQ ((double) rig.property ("c0"), 0.25) << type;
        EXPECT_DOUBLE_EQ ((double) rig.property ("c1"), 3.0) << type;
        EXPECT_DOUBLE_EQ ((double) rig.property ("d4"), -0.5) << type;
    }
}

//==============================================================================
TEST (DrivePanelLayout, ClipperAndLofiAtABody300By200)
{
    // Only the first caption and knob are listed. Cell i lies i * pitch pixels further right, so
    // the fourth lo-fi knob starts at 6 + 3 * 74 = 228 and ends at 294, flush with the right edge
    // of the plate.
    struct Case
    {
        int type;
        juce::Rectangle<int> modeRow, plate, hpCaption, hpBox, lpCaption, lpBox, firstCaption, firstKnob;
        int pitch;
    };
    // Relative to the body's origin.
    const Case cases[] = {
        { nqtest::clipperType,
          { 6, 6, 44, 77 },
          { 57, 6, 237, 77 },
          { 13, 92, 32, 18 },
          { 52, 92, 74, 18 },
          { 174, 92, 32, 18 },
          { 213, 92, 74, 18 },
          { 4, 123, 92, 18 },
          { 4, 142, 92, 51 },
          100 },
        { nqtest::lofiType,
          { 6, 6, 35, 77 },
          { 47, 6, 247, 77 },
          { 13, 92, 31, 19 },
          { 51, 92, 71, 19 },
          { 178, 92, 31, 19 },
          { 216, 92, 71, 19 },
          { 6, 124, 66, 18 },
          { 6, 143, 66, 50 },
          74 },
    };

    for (const auto& c : cases)
    {
        DrivePanelRig rig (c.type);
        const auto body = rig.unit->getBodyArea();
        // The expected numbers hold for a body of this size alone, so another size stops the test
        // here instead of failing at each rectangle. The rig's default width of 325 yields this
        // body width of 300.
        ASSERT_EQ (body.getWidth(), 300);
        ASSERT_EQ (body.getHeight(), 200);
        // Moves a rectangle from body coordinates to those of the panel, in which getBounds
        // reports.
        const auto at = [&body] (juce::Rectangle<int> r) { return r + body.getPosition(); };

        auto& unit = *rig.unit;
        EXPECT_EQ (unit.findControl (c.type == nqtest::lofiType ? "i0" : "h0")->widget->getBounds(), at (c.modeRow));
        EXPECT_EQ (unit.hpCaption.getBounds(), at (c.hpCaption));
        EXPECT_EQ (unit.hpBox.getBounds(), at (c.hpBox));
        EXPECT_EQ (unit.lpCaption.getBounds(), at (c.lpCaption));
        EXPECT_EQ (unit.lpBox.getBounds(), at (c.lpBox));

        for (int i = 0; i < unit.getNumCells(); ++i)
        {
            EXPECT_EQ (unit.getCaption (i).getBounds(), at (c.firstCaption.translated (i * c.pitch, 0))) << i;
            EXPECT_EQ (unit.getKnob (i).getBounds(), at (c.firstKnob.translated (i * c.pitch, 0))) << i;
        }

        // The drawing sits one pixel inside the plate on each side. For the clipper, 57, 6, 237,
        // 77 shrinks to 58, 7, 235, 75.
        const auto plate = at (c.plate);
        if (c.type == nqtest::lofiType)
            EXPECT_EQ (rig.as<FX_LofiPnl>().getDisplay().getBounds(), plate.reduced (1));
        else
            EXPECT_EQ (rig.as<FX_ClipperPnl>().getCurveArea(), plate.reduced (1).toFloat());

        // The backdrop covers the plate and the filter strip.
        const auto backdrop = unit.getBackdrop().getPath().getBounds();
        EXPECT_EQ (backdrop.getX(), (float) body.getX() + 6.0f);
        EXPECT_EQ (backdrop.getY(), 6.0f);
        EXPECT_EQ (backdrop.getRight(), (float) body.getX() + 294.0f);
    }
}

TEST (DrivePanelLayout, FoldPlateTakesTheWholeWidth)
{
    DrivePanelRig rig (nqtest::foldType);
    const auto body = rig.unit->getBodyArea();
    ASSERT_EQ (body.getWidth(), 300);
    auto& fold = rig.as<FX_WavefolderPnl>();
    // This is the plate 6, 6, 288, 77 drawn in by one pixel per side. The same plate, not reduced,
    // gives the bounds of the axes below, whose lines run from edge to edge.
    EXPECT_EQ (fold.getCurveArea(), (juce::Rectangle<int> (7, 7, 286, 75) + body.getPosition()).toFloat());
    EXPECT_EQ (fold.hpBox.getBounds(), juce::Rectangle<int> (52, 92, 74, 18) + body.getPosition());
    // The axes cross in the middle of the plate.
    EXPECT_EQ (fold.getAxes().getPath().getBounds(),
               (juce::Rectangle<int> (6, 6, 288, 77) + body.getPosition()).toFloat());
}

TEST (DrivePanelLayout, OdDistAtABody300By200)
{
    DrivePanelRig rig (nqtest::odDistType);
    auto& unit = rig.as<FX_OdDistPnl>();
    const auto body = unit.getBodyArea();
    ASSERT_EQ (body.getWidth(), 300);
    ASSERT_EQ (body.getHeight(), 200);
    const auto at = [&body] (int x, int y, int w, int h)
    { return juce::Rectangle<int> (x, y, w, h) + body.getPosition(); };

    // The tone boxes stand 91 pixels apart, at x = 22, 113 and 204. A width of 73 leaves gaps of
    // 18 between them.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (unit.toneCaptions[(size_t) i].getBounds(), at (22 + 91 * i, 13, 73, 13)) << i;
        EXPECT_EQ (unit.toneBoxes[(size_t) i].getBounds(), at (22 + 91 * i, 29, 73, 17)) << i;
    }
    // Below the tone strip the body is a grid of two by two: the mode row at the top left, knob 0
    // to its right, and knobs 1 and 2 beneath them.
    EXPECT_EQ (unit.getModeRow().getBounds(), at (12, 59, 127, 64));
    EXPECT_EQ (unit.getCaption (0).getBounds(), at (160, 58, 129, 17));
    EXPECT_EQ (unit.getKnob (0).getBounds(), at (160, 76, 129, 48));
    EXPECT_EQ (unit.getCaption (1).getBounds(), at (11, 128, 129, 18));
    EXPECT_EQ (unit.getKnob (1).getBounds(), at (11, 146, 129, 48));
    EXPECT_EQ (unit.getCaption (2).getBounds(), at (160, 128, 129, 18));
    EXPECT_EQ (unit.getKnob (2).getBounds(), at (160, 146, 129, 48));
    EXPECT_EQ (unit.getBackdrop().getPath().getBounds(), at (6, 6, 288, 47).toFloat());
}

// Takes the bounds from the normal layout first, then sets z0 and resizes. The new size has to
// differ from the rig's 325 by 200, because JUCE calls resized only on an actual change; the knob
// must then stay where it was.
TEST (DrivePanelLayout, MinimisedUnitsLayOutTheFrameOnly)
{
    for (int type : driveTypes)
    {
        DrivePanelRig rig (type);
        const auto knobBounds = rig.unit->getKnob (0).getBounds();
        rig.setProperty ("z0", true);
        rig.unit->setSize (400, 260);
        EXPECT_EQ (rig.unit->getKnob (0).getBounds(), knobBounds) << type;
    }
}

//==============================================================================
// Every mode's curve fills its drawing box (1 pixel in from the sides, 11 %
// of the height from top and bottom), and the modes differ.
TEST (ClipperCurve, EachModeFillsItsBox)
{
    // With this area the box runs from x = 11 to 211 and from y = 31 to 109, as 11 % of the height
    // of 100 is 11. It is therefore 78 high, the number used for the stroke below.
    const juce::Rectangle<float> area (10.0f, 20.0f, 202.0f, 100.0f);
    std::vector<juce::Path> paths;

    for (int mode = 0; mode < 4; ++mode)
    {
        const auto path = ClipperCurves::curvePath (mode, area);
        const auto bounds = path.getBounds();
        // The bounds include the thickness of the line, so each edge may be off by half a stroke.
        // Here 0.03 * 78 = 2.34 lies within the limits 1 and 3, which allows 1.17 pixels.
        const auto halfStroke = 0.5f * juce::jlimit (1.0f, 3.0f, 0.03f * 78.0f);
        EXPECT_NEAR (bounds.getX(), 11.0f, halfStroke + 0.01f) << mode;
        EXPECT_NEAR (bounds.getRight(), 211.0f, halfStroke + 0.01f) << mode;
        EXPECT_NEAR (bounds.getY(), 31.0f, halfStroke + 0.01f) << mode;
        EXPECT_NEAR (bounds.getBottom(), 109.0f, halfStroke + 0.01f) << mode;
        paths.push_back (path);
    }

    // Compares each pair of modes once, so two modes that draw the same curve are reported by
    // their indices.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE (paths[(size_t) a], paths[(size_t) b]) << a << " " << b;

    // "Sine" peaks at two thirds of the way out and falls back.
    EXPECT_NEAR (ClipperCurves::transfer (3, 2.0f), 1.0f, 1e-3f);
    // The samples of mode 3 fit sin (x * pi / 4): 2 gives 1, and 3 gives sin (135 degrees), about
    // 0.7071. Mode 0 holds 1 for an input of 2.5, and mode 2 gives -2/3 at -2.
    EXPECT_NEAR (ClipperCurves::transfer (3, 3.0f), 0.7071f, 2e-3f);
    EXPECT_EQ (ClipperCurves::transfer (0, 2.5f), 1.0f);
    EXPECT_NEAR (ClipperCurves::transfer (2, -2.0f), -0.6666667f, 1e-6f);
    // A width of 2 leaves nothing once a pixel is taken off each side, so the path has to be
    // empty.
    EXPECT_TRUE (ClipperCurves::curvePath (0, { 0.0f, 0.0f, 2.0f, 50.0f }).isEmpty());
}

// A mode change redraws the curve about 110 ms later; a disabled panel
// keeps its curve.
TEST (ClipperCurve, FollowsTheStoredModeWhileEnabled)
{
    DrivePanelRig rig (nqtest::clipperType);
    auto& clipper = rig.as<FX_ClipperPnl>();
    const auto area = clipper.getCurveArea();
    // No message loop has run yet: the curve for mode 0 must be there as soon as the panel is
    // built.
    EXPECT_EQ (clipper.getCurve().getPath(), ClipperCurves::curvePath (0, area));

    rig.setProperty ("h0", 3.0, true);
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&] { return clipper.getCurve().getPath() == ClipperCurves::curvePath (3, area); }, 1000));

    // Disabling hides the curve at once. The wait of 200 ms is longer than the redraw delay, so a
    // redraw for mode 1 would have happened by the time the path is compared with mode 3.
    clipper.setEnabled (false);
    EXPECT_FALSE (clipper.getCurve().isVisible());
    rig.setProperty ("h0", 1.0);
    nqtest::runMessageLoopFor (200);
    EXPECT_EQ (clipper.getCurve().getPath(), ClipperCurves::curvePath (3, area));

    clipper.setEnabled (true);
    EXPECT_TRUE (clipper.getCurve().isVisible());
    // The panel itself is enabled again here, so it is the power property that has to hide the
    // curve.
    rig.setProperty ("a0", false);
    nqtest::runMessageLoopFor (20);
    EXPECT_FALSE (clipper.getCurve().isVisible()) << "hidden while the unit is off";
}

//==============================================================================
// The fold display follows the drive the engine publishes, only while it
// can be seen.
TEST (FoldDisplay, DrawsTheEnginesDriveWhileShowing)
{
    DrivePanelRig rig (nqtest::foldType);
    auto& fold = rig.as<FX_WavefolderPnl>();
    juce::dsp::LookupTableTransform<float> table;
    FxDisplayPaths::initialiseFoldTable (table);
    // Builds the path for a drive from the panel's present curve area, so it must be called after
    // the layout has settled. The table is passed by address and has to outlive the lambda's use.
    const auto expected = [&] (float drive) {
        return FxDisplayPaths::foldDisplayPath ({ fold.getCurveArea(), drive, &table });
    };

    EXPECT_FALSE (fold.isPolling()) << "not on screen";
    rig.show();
    // The layout is run again once the panel is on the desktop; from then on the display is
    // expected to poll.
    rig.unit->resized();
    ASSERT_TRUE (fold.isPolling());

    // No audio is processed in this test, so writing the field takes the place of the engine. Both
    // drives, 0 and 1, are exact as floats and can be compared with ==.
    rig.p.fxData.wavefolderParams.foldDisplay = 0.0f;
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return fold.getLastDrive() == 0.0f; }, 1000));
    EXPECT_EQ (fold.getCurve().getPath(), expected (0.0f));

    rig.p.fxData.wavefolderParams.foldDisplay = 1.0f;
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return fold.getLastDrive() == 1.0f; }, 1000));
    EXPECT_EQ (fold.getCurve().getPath(), expected (1.0f));
    // Makes sure the two path comparisons above mean something: if both drives drew the same
    // curve, a display stuck at one of them would pass.
    EXPECT_NE (expected (1.0f), expected (0.0f));

    rig.setProperty ("a0", false);
    nqtest::runMessageLoopFor (20);
    EXPECT_FALSE (fold.getCurve().isVisible());
    EXPECT_FALSE (fold.isPolling()) << "the unit is off";
    // Switching the unit back on must restart the polling as well as show the curve, with no
    // further call to resized.
    rig.setProperty ("a0", true);
    nqtest::runMessageLoopFor (20);
    EXPECT_TRUE (fold.getCurve().isVisible());
    EXPECT_TRUE (fold.isPolling());
}

// The lo-fi display takes the engine's flag before the numbers and draws the
// reduced sine for them.
TEST (LofiDisplay, TakesTheFlagAndDrawsTheReducedSine)
{
    DrivePanelRig rig (nqtest::lofiType);
    auto& display = rig.as<FX_LofiPnl>().getDisplay();
    auto& record = rig.p.fxData.lofiParams;
    rig.show();
    rig.unit->resized();
    ASSERT_TRUE (display.isPolling());

    // The numbers are written before the flag is raised. The display reads them once it sees the
    // flag, so raising it first could let it pick up old values.
    record.readoutSampleRate = 100;
    record.readoutBitValue = 1;
    record.readoutChanged.store (true);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return display.getLastSampleRate() == 100; }, 1000));
    EXPECT_EQ (display.getLastLevels(), 1);
    EXPECT_FALSE (record.readoutChanged.load()) << "the flag is consumed";

    juce::dsp::LookupTableTransform<float> table;
    FxDisplayPaths::initialiseLofiSineTable (table);
    // Repeats the display's own inputs: its size, the two numbers written above, and a stroke of 2
    // % of the height held between 1 and 4 pixels. A change to any of these in the panel has to be
    // made here too, since the paths are compared for equality.
    FxDisplayPaths::LofiDisplayInput input;
    input.width = display.getWidth();
    input.height = display.getHeight();
    input.strokeThickness = juce::jlimit (1.0f, 4.0f, 0.02f * (float) display.getHeight());
    input.sineTable = &table;
    input.sampleRate = 100;
    input.levels = 1;
    nqtest::runMessageLoopFor (120);
    EXPECT_EQ (display.getCurve().getPath(), FxDisplayPaths::lofiDisplayPath (input));

    // Numbers written without the flag are not read.
    record.readoutSampleRate = 44100;
    nqtest::runMessageLoopFor (150);
    EXPECT_EQ (display.getLastSampleRate(), 100);

    // With the power off the whole display component is hidden, not just its curve, and its
    // polling ends.
    rig.setProperty ("a0", false);
    nqtest::runMessageLoopFor (20);
    EXPECT_FALSE (display.isVisible());
    EXPECT_FALSE (display.isPolling());
}
