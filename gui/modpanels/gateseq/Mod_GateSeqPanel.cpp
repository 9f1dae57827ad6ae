/*
 * Lays out and binds the controls of one gate sequencer unit and draws the direction icons offered
 * in its popup menu. The constructor styles the controls, and bindToModel then ties them to
 * properties whose names start with the unit's prefix; resetToDefaults writes the same names. A
 * direction travels from an icon in GateSeqDirSelPanel2 through setDirection to the slider
 * directionValue, whose binding carries it to the tree. The layout in resized depends on bodyArea,
 * which is read only after layOutFrameAndDisplay has succeeded.
 */
#include "gui/modpanels/gateseq/Mod_GateSeqPanel.h"

#include "gui/editor/racks/Mod_MainPanel.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/PropertyBinder.h"
#include "model/UnitPropertyScheme.h"

namespace
{
    // A single-precision product truncated toward zero.
    int part (float factor, int value)
    {
        return (int) (factor * (float) value);
    }

    // Returns the outline of the stroked line, because the shape button that shows an icon fills
    // its path. Butt ends stop the stroke exactly at the last point, where the arrow head sits.
    juce::Path strokedPolyline (std::initializer_list<juce::Point<float>> points, float thickness)
    {
        // Path::isEmpty stays true while a path holds only its start point,
        // so the first point is told apart by its place in the list.
        juce::Path line;
        auto first = true;
        for (auto p : points)
        {
            if (first)
                line.startNewSubPath (p);
            else
                line.lineTo (p);
            first = false;
        }

        juce::Path stroked;
        juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (stroked, line);
        return stroked;
    }

    void addArrowHead (juce::Path& path, juce::Point<float> tip, juce::Point<float> a, juce::Point<float> b)
    {
        path.addTriangle (tip, a, b);
    }

    // Types 0, 2, 4 and 6: the others are these mirrored or turned.
    juce::Path baseIcon (int type)
    {
        juce::Path icon;

        if (type == 0)
        {
            // Three rows, each run from left to right, with slanted jumps back. The line's box is
            // 70 wide and 60 high, so the head's base lies at x = 72.4, from y = 72.2 to 87.8.
            icon = strokedPolyline ({ { 15, 20 }, { 85, 20 }, { 15, 50 }, { 85, 50 }, { 15, 80 }, { 85, 80 } }, 4.0f);
            addArrowHead (icon, { 85, 80 }, { 85.0f - 0.18f * 70.0f, 80.0f - 0.13f * 60.0f },
                          { 85.0f - 0.18f * 70.0f, 80.0f + 0.13f * 60.0f });
        }
        else if (type == 2)
        {
            icon = strokedPolyline ({ { 15, 20 }, { 15, 80 }, { 50, 20 }, { 50, 80 }, { 85, 20 }, { 85, 80 } }, 4.0f);
            addArrowHead (icon, { 85, 80 }, { 85.0f - 0.2f * 70.0f, 80.0f - 0.2f * 60.0f },
                          { 85.0f + 0.2f * 70.0f, 80.0f - 0.2f * 60.0f });
        }
        else if (type == 4)
        {
            // The rows alternate in direction, so the last one runs left and the head's base lies
            // right of its tip, at x = 29.
            icon = strokedPolyline (
                { { 15, 20 }, { 85, 20 }, { 85, 40 }, { 15, 40 }, { 15, 60 }, { 85, 60 }, { 85, 80 }, { 15, 80 } },
                4.0f);
            addArrowHead (icon, { 15, 80 }, { 15.0f + 0.2f * 70.0f, 80.0f - 0.2f * 60.0f },
                          { 15.0f + 0.2f * 70.0f, 80.0f + 0.2f * 60.0f });
        }
        else if (type == 6)
        {
            // A square spiral that winds inward, with corners in eighths of 70: it spans x from
            // 23.75 to 76.25 and y from 8.75 to 61.25, and ends at (32.5, 43.75).
            const auto e = 70.0f, h = 70.0f;
            icon = strokedPolyline ({ { 15 + e / 8, h / 8 },
                                      { 15 + 7 * e / 8, h / 8 },
                                      { 15 + 7 * e / 8, 7 * h / 8 },
                                      { 15 + e / 8, 7 * h / 8 },
                                      { 15 + e / 8, 3 * h / 8 },
                                      { 15 + 5 * e / 8, 3 * h / 8 },
                                      { 15 + 5 * e / 8, 5 * h / 8 },
                                      { 15 + e / 4, 5 * h / 8 } },
                                    3.0f);
            addArrowHead (icon, { 15 + e / 4, 5 * h / 8 }, { 15 + 0.38f * e, 5 * h / 8 - h / 8 },
                          { 15 + 0.38f * e, 5 * h / 8 + h / 8 });
        }

        return icon;
    }

    juce::Path mirrored (juce::Path icon)
    {
        // x becomes 100 - x, so a point at 15 lands on 85 and the icon stays inside its box.
        icon.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (100.0f, 0.0f));
        return icon;
    }

    juce::Path turned (juce::Path icon, float radians)
    {
        // The icon turns about its own centre, near (50, 35) for type 6, and not about the middle
        // of the 100 x 100 box, so it stays in place.
        const auto centre = icon.getBounds().getCentre();
        icon.applyTransform (juce::AffineTransform::rotation (radians, centre.x, centre.y));
        return icon;
    }
} // namespace

void makeDirectionIconPath (juce::Path& path, int type)
{
    juce::Path icon;

    switch (type)
    {
    case 0:
    case 2:
    case 4:
    case 6:
        icon = baseIcon (type);
        break;
    case 1:
    case 3:
    case 5:
        // An odd type up to 5 mirrors the even one below it: 3 shows the columns of 2 starting at
        // the right.
        icon = mirrored (baseIcon (type - 1));
        break;
    case 7:
        icon = mirrored (baseIcon (6));
        break;
    case 8:
        // Three quarters of a turn, clockwise as y points down. Mirroring has to come first, since
        // the two steps give another icon when swapped.
        icon = turned (mirrored (baseIcon (6)), 4.712389f);
        break;
    case 9:
        icon = turned (baseIcon (6), 1.5707964f);
        break;
    default:
        return;
    }

    path.addPath (icon);
}

//==============================================================================
GateSeqDirSelPanel2::GateSeqDirSelPanel2 (int width, int height, Mod_GateSeqPanel& ownerPanel)
    : juce::PopupMenu::CustomComponent (false)
    , idealWidth (width)
    , idealHeight (height)
    , owner (&ownerPanel)
{
    const auto accent = theme->getColour (33);

    for (int type = 0; type < numDirections; ++type)
    {
        auto button = std::make_unique<juce::ShapeButton> ("", accent.darker (0.75f), accent.brighter (0.3f), accent);
        juce::Path icon;
        makeDirectionIconPath (icon, type);
        button->setShape (icon, false, false, false);
        button->onClick = [this, type]
        {
            // The pointer turns null when the unit is deleted, and a click then only closes the
            // menu.
            if (owner != nullptr)
                owner->setDirection (type);
            if (getParentComponent() != nullptr)
                triggerMenuItem();
        };
        addAndMakeVisible (*button);
        buttons[(size_t) type] = std::move (button);
    }
}

void GateSeqDirSelPanel2::getIdealSize (int& width, int& height)
{
    width = idealWidth;
    height = idealHeight;
}

void GateSeqDirSelPanel2::resized()
{
    const auto W = getWidth(), H = getHeight();
    const auto v = part (0.055f, W);
    const auto u = juce::jmax (H - 2 * v, 0);
    const auto r = part (0.16f, u), q = part (0.05f, u);
    // Five rows of 0.16 and four gaps of 0.05 add up to 1, and what truncation leaves over is
    // split above and below. A size of 100 x 200 gives u = 190, r = 30 and q = 9, so the first row
    // starts at 5 + 2 = 7 and the next at 46.
    auto y = v + (u - 5 * r - 4 * q) / 2;
    const auto w = juce::jmax (W - 2, 0);
    const auto left = part (0.48f, w);

    for (int row = 0; row < 5; ++row)
    {
        // Even types stand on the left and odd ones on the right, which puts 0 beside its mirror
        // image 1.
        buttons[(size_t) (2 * row)]->setBounds (1, y, left, r);
        buttons[(size_t) (2 * row + 1)]->setBounds (1 + left, y, w - left, r);
        y += r + q;
    }
}

//==============================================================================
const std::array<ModPanelKit::Control, 2>& Mod_GateSeqPanel::knobControls()
{
    // Built once, on the first call, so the returned reference stays valid. The order is fixed:
    // bindToModel takes row 0 for shuffleKnob and row 1 for probKnob.
    static const std::array<ModPanelKit::Control, 2> rows{ {
        { "n", "Shuffle", "Sets the shuffle amount +/- 100%", 0.0f, 0.0, ModPanelKit::percent, true, 2, -1.0 },
        { "o", "Prob", "Sets the trigger probability", 1.0f, 1.0, ModPanelKit::percent, false, 2 },
    } };
    return rows;
}

Mod_GateSeqPanel::Mod_GateSeqPanel (int type, ModDataHandler* modelToUse)
    : ModUnitPanel (type, modelToUse, 0.88f, 1.1f)
    , gridPanel (type - 48, modelToUse)
    , rateControl (theme->getColour (33))
{
    titleLabel.getProperties().set ("fontsize", 0.67f);
    const auto accent = theme->getColour (33);

    gridBackground.setInterceptsMouseClicks (false, false);
    gridBackground.setFill (theme->getColour (7));
    for (auto* child : std::initializer_list<juce::Component*>{ &gridBackground, &gridPanel, &rateControl })
        addAndMakeVisible (child);

    addAndMakeVisible (directionButton);
    directionButton.setButtonText ("Show");
    directionButton.setLookAndFeel (&circleArrowLook.get());
    directionButton.setTooltip ("Selects running the direction");
    directionButton.getProperties().set ("svgname", "cate");
    ComponentStyleProperties::setColour (directionButton, "bgcolor", theme->getColour (7));
    directionButton.onClick = [this] { showDirectionMenu(); };

    addAndMakeVisible (stepSizeBox);
    stepSizeBox.setName ("StepSize");
    stepSizeBox.setTooltip ("Set the step size");
    stepSizeBox.setLookAndFeel (&numboxLook.get());
    stepSizeBox.getProperties().set ("fontsize", 0.8);
    stepSizeBox.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    stepSizeBox.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    stepSizeBox.setRotaryParameters (3.9269907f, 8.6393795f, true);
    stepSizeBox.setVelocityModeParameters (1.0, 1, theme->knobVelocityOffset, true,
                                           juce::ModifierKeys::ctrlAltCommandModifiers);
    stepSizeBox.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    stepSizeBox.setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (7));
    stepSizeBox.setColour (juce::Slider::thumbColourId, accent.brighter (0.5f).withAlpha (0.1f));
    stepSizeBox.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffdddddd));

    addAndMakeVisible (diceButton);
    diceButton.setButtonText ("Dice");
    diceButton.setTooltip ("Left click: randomize, Right click: initialize");
    diceButton.setLookAndFeel (&diceLook.get());
    diceButton.getProperties().set ("fontsize", 0.7);
    diceButton.getProperties().set ("svg", 1);
    diceButton.getProperties().set ("outlinecolor", "0");
    diceButton.setColour (juce::TextButton::buttonColourId, theme->getColour (5));
    diceButton.setColour (juce::TextButton::buttonOnColourId, theme->getColour (5));
    diceButton.setColour (juce::TextButton::textColourOffId, accent.darker (0.2f));
    diceButton.setColour (juce::TextButton::textColourOnId, accent.brighter (0.8f));
    diceButton.onClick = [this] { gridPanel.randomise (diceButton.wasRightClicked()); };

    // This slider is never made visible. It gives the binding something to hold the direction in,
    // with one whole step for each icon.
    directionValue.setRange (0.0, 9.0, 1.0);

    addAndMakeVisible (reverseButton);
    reverseButton.setButtonText ("rev");
    reverseButton.setTooltip ("Reverses the running direction");
    reverseButton.setLookAndFeel (&backButtonLook.get());
    reverseButton.setClickingTogglesState (true);
    reverseButton.getProperties().set ("fontsize", 1.0);
    ComponentStyleProperties::setColour (reverseButton, "outlinecolor", theme->getColour (16).darker (0.5f));
    reverseButton.setColour (juce::TextButton::buttonOnColourId, theme->getColour (16));
    reverseButton.setColour (juce::TextButton::buttonColourId, theme->getColour (5));
    reverseButton.setColour (juce::TextButton::textColourOffId, theme->getColour (19).brighter (0.9f));
    reverseButton.setColour (juce::TextButton::textColourOnId, theme->getColour (18));

    ModPanelKit::setUpCaption (*this, shuffleLabel, labelLook.get(), *theme, "Shuffle", 0.57, "Medium");
    ModPanelKit::setUpCaption (*this, probLabel, labelLook.get(), *theme, "Prob", 0.6, "Medium");

    const ModPanelKit::KnobStyle knobStyle{ accent, 1.6f, 0.7, 2, 0.21f, true };
    for (auto* knob : { &shuffleKnob, &probKnob })
        ModPanelKit::setUpKnob (*this, *knob, *theme, knobStyle);
    shuffleKnob.knob.setName ("Shuffle");
    probKnob.knob.setName ("Prob");
}

Mod_GateSeqPanel::~Mod_GateSeqPanel()
{
    // The looks are shared objects that may go with their last user, so the controls that were
    // handed one let go of it here; a control that gets a look in the constructor belongs in this
    // list too.
    for (auto* c : std::initializer_list<juce::Component*>{ &directionButton, &stepSizeBox, &diceButton, &reverseButton,
                                                            &shuffleLabel, &probLabel })
        c->setLookAndFeel (nullptr);
}

void Mod_GateSeqPanel::bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder)
{
    // Everything below uses unitTree and prefix, so this call comes first; finishBinding comes
    // last, once the list of excluded suffixes is complete.
    beginBinding (modMainTree, binder);

    rateControl.bindToTree (unitTree, binder, prefix, true, 11, 4.005f, 0.5f);
    excludedPresetSuffixes.insert (excludedPresetSuffixes.end(), { "j1", "j2", "j3", "j4", "k1", "k2", "k3", "k4" });

    binder.bindSlider (unitTree, prefix + "c0", 16.0f, { 2.0, 16.0, 1.0 }, stepSizeBox);
    // The box shows what engineValue returns for the slider value, as a whole number. The name is
    // copied into the lambda, which runs long after this method has returned.
    stepSizeBox.textFromValueFunction = [this, name = prefix + "c0"] (double value)
    { return juce::String (UnitPropertyScheme::toInt ((float) ModPanelKit::engineValue (stepSizeBox, name, value))); };
    binder.bindSlider (unitTree, prefix + "d0", 0.0f, { 0.0, 9.0, 1.0 }, directionValue);
    binder.bindButton (unitTree, prefix + "e0", false, reverseButton, true);
    gridPanel.bindToTree (unitTree, binder, prefix);

    ModPanelKit::bindKnob (shuffleKnob, unitTree, binder, prefix, knobControls()[0]);
    ModPanelKit::bindKnob (probKnob, unitTree, binder, prefix, knobControls()[1]);
    ModPanelKit::appendSlotSuffixes (excludedPresetSuffixes, { &knobControls()[0], &knobControls()[1] });

    finishBinding (modMainTree, binder);
}

void Mod_GateSeqPanel::resetToDefaults()
{
    // One undo step brings back the settings; the cells are cleared outside
    // the history, so an undo of "Initialize" leaves them cleared.
    auto writer = resetWriter();
    writer.set ("a0", 1).set ("z0", 0).set ("0", 0).set ("c0", 16).set ("d0", 0).set ("e0", 0);

    for (int i = 0; i < GateSeqGridPanel::numCells; ++i)
        unitTree.setProperty (prefix + GateSeqGridPanel::cellSuffix (i), 0.0, nullptr);

    for (const auto& row : knobControls())
        writer.control (row);

    // The 11 and the 0.5 also appear in the rateControl.bindToTree call, so a change in one place
    // has to be made in both.
    writer.set ("h0", 1).set ("i0", 0).set ("j0", 11).clearSlots ("j", 4);
    writer.set ("k0", 0.5).clearSlots ("k", 4);
}

void Mod_GateSeqPanel::powerStateChanged()
{
    // Once this disables the grid, the grid hides its marker and ends its polling by itself.
    enableWithPower (gridPanel, { &rateControl, &directionButton, &reverseButton, &shuffleKnob, &probKnob, &stepSizeBox,
                                  &diceButton, &shuffleLabel, &probLabel, &modDragItem, &ctrlSeqTarget });
}

void Mod_GateSeqPanel::setDirection (int direction)
{
    directionValue.setValue (juce::jlimit (0, 9, direction), juce::sendNotificationSync);
}

juce::PopupMenu Mod_GateSeqPanel::buildDirectionMenu()
{
    juce::PopupMenu menu;
    auto* rack = findParentComponentOfClass<Mod_MainPanel>();

    if (rack == nullptr)
        return menu;

    // The size is taken from the rack each time the menu is built, so it follows a resized rack:
    // 1000 x 600 gives 70 x 474.
    menu.addCustomItem (
        1,
        std::make_unique<GateSeqDirSelPanel2> (part (0.07f, rack->getWidth()), part (0.79f, rack->getHeight()), *this),
        nullptr, "Direction");
    return menu;
}

void Mod_GateSeqPanel::showDirectionMenu()
{
    auto* rack = findParentComponentOfClass<Mod_MainPanel>();
    if (rack == nullptr)
        return;

    // The call returns at once and the menu stays open on its own. With the rack as parent it is
    // drawn inside the rack, and not in a desktop window.
    buildDirectionMenu().showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&directionButton).withParentComponent (rack));
}

void Mod_GateSeqPanel::resized()
{
    if (! layOutFrameAndDisplay (gridPanel))
        return;

    // The numbers in the notes below follow a body of 200 x 210 at (0, 0), which gives m = 7, cw =
    // 186, top = 7 and ch = 202. One pixel is left free at the bottom.
    const auto X = bodyArea.getX(), Y = bodyArea.getY(), W = bodyArea.getWidth(), H = bodyArea.getHeight();
    const auto m = juce::jlimit (1, 12, part (0.035f, H));
    const auto x = X + m, cw = juce::jmax (W - 2 * m, 0);
    const auto top = juce::jmin (Y + m, Y + H - 1);
    const auto ch = Y + H - 1 - top;

    // The strip gets hb = 94 and the upper part the remaining ht = 108, so truncation loses no
    // pixel; the gap g = 9 comes out of the strip, which runs from 124 to 209.
    const auto hb = part (0.47f, ch);
    const auto ht = ch - hb;
    const auto g = part (0.1f, hb);
    const auto stripY = top + ht + g, stripH = hb - g;

    // The background is as wide as it is high, 108, unless the body is too narrow; the grid sits 5
    // pixels inside it.
    const auto s = juce::jmin (ht, cw);
    juce::Path square;
    square.addRoundedRectangle ((float) x, (float) top, (float) s, (float) ht, 4.0f);
    gridBackground.setPath (square);
    gridPanel.setBounds (juce::Rectangle<int> (x, top, s, ht).reduced (juce::jlimit (1, 8, part (0.05f, ht))));

    // Lower strip: the rate on the left, "Shuffle" and "Prob" on the right.
    const auto a = part (0.55f, cw);
    rateControl.setBounds (x, stripY, cw - a, stripH);

    const auto i = part (0.05f, stripH);
    const auto knobsY = stripY + i, knobsH = juce::jmax (stripH - 2 * i, 0);
    const auto firstHalf = part (0.5f, a);
    const auto gap = juce::jlimit (1, 10, part (0.1f, firstHalf));
    const auto layOutHalf = [&] (int hx, int hw, juce::Label& label, NqModulatableKnob& knob)
    {
        const auto h = knobsH - juce::jlimit (1, 6, part (0.04f, knobsH));
        const auto lh = part (0.32f, h);
        const auto lg = part (0.13f, lh);
        label.setBounds (hx + gap, knobsY, juce::jmax (hw - gap, 0), lh);
        knob.setBounds (hx + gap, knobsY + lh + lg, juce::jmax (hw - gap, 0), juce::jmax (h - lh - lg, 0));
    };
    layOutHalf (x + cw - a, firstHalf, shuffleLabel, shuffleKnob);
    layOutHalf (x + cw - a + firstHalf, a - firstHalf, probLabel, probKnob);

    // The column beside the grid, from the bottom up.
    const auto columnW = cw - s;
    const auto rest = columnW - part (0.15f, columnW);
    const auto side = juce::jlimit (1, 12, part (0.1f, rest));
    const auto cx = x + s + part (0.15f, columnW) + side;
    const auto cwr = juce::jmax (rest - 2 * side, 0);
    const auto u = ht - juce::jmin (ht, juce::jlimit (1, 12, part (0.1f, ht)));

    // Ten pixels were held back, giving u = 98. The reverse button starts at 95 but reaches down
    // to 114, through that margin.
    const auto revY = top + u - part (0.11f, u);
    reverseButton.setBounds (cx, revY, cwr, juce::jmax (top + ht - 1 - revY, 0));
    auto r = u - part (0.11f, u);
    // From here r is the height still free above the controls already placed, now 82; each step
    // takes at most r, so it does not fall below zero.
    r -= juce::jmin (r, juce::jlimit (1, 10, part (0.07f, r)));

    const auto d = part (0.18f, r);
    directionButton.setBounds (cx, top + r - d, cwr, d);
    r -= d;
    r -= juce::jmin (r, part (0.5f, d));

    // The step size box is limited by the width as well as by r: with cwr = 55 it takes 49 of the
    // 61 left, and 12 remain for the dice.
    const auto sizeH = juce::jmin (r, part (0.9f, cwr));
    const auto drop = part (0.1f, sizeH);
    const auto pad = part (0.05f, sizeH - drop);
    stepSizeBox.setBounds (cx, top + r - sizeH + drop + pad, cwr, juce::jmax (sizeH - drop - 2 * pad, 0));
    r -= sizeH;

    // The dice takes what is left at the top, but grows no taller than it is wide.
    diceButton.setBounds (cx, top, cwr, juce::jmin (r, cwr));
}
