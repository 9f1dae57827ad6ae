/*
 * Builds the unit of a math modulator: three source slots joined by two operation rows, with two
 * knobs below, all tied to properties of the unit's tree. A drop on a slot or a press of Clear
 * writes a source row to the tree, and the slot then draws itself from the stored row, not from
 * the gesture. Binding attaches each control under the unit's prefix, a reset writes the same
 * keys, and a power change enables or disables the controls together. The layout hands out the
 * body height from top to bottom, each element taking its share of what is left.
 */
#include "gui/modpanels/Mod_MathPanel.h"
#include "model/DefaultFill.h"

#include "engine/modulators/NqMathEngine.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/FaceText.h"
#include "gui/modpanels/ModPanelKit.h"
#include "model/PropertyBinder.h"

namespace
{
    namespace Style = ComponentStyleProperties;

    // Cuts toward zero, so a share of a size never comes out larger than the exact share;
    // nearest() is used where an edge should fall on the closest pixel instead.
    int trunc (float v)
    {
        return (int) v;
    }
    int nearest (float v)
    {
        return juce::roundToInt (v);
    }

    // Taken from the engine, so the rows a slot shows, colours and accepts stay the same as those
    // the engine defines.
    constexpr int lastSourceRow = NqMathEngine::lastSourceRow;

    // Nothing here turns velocity mode on, so a drag moves the value by distance until Ctrl or Alt
    // is held; either key alone is enough to swap modes.
    const auto velocityKeys =
        static_cast<juce::ModifierKeys::Flags> (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
} // namespace

//==============================================================================
ModMathSourcePanel::ModMathSourcePanel()
{
    setTooltip ("Drag and drop a modulation source here");

    // The background is added before the label, so the source's text is drawn on top of it.
    addAndMakeVisible (backgroundDrawable);
    backgroundDrawable.setFill (theme->getColour (7));
    addAndMakeVisible (labelDrawable);
    labelDrawable.setFill (juce::Colour (0xff909090));

    addAndMakeVisible (clearButton);
    clearButton.setButtonText ("Clear");
    clearButton.setLookAndFeel (&clearLook.get());
    clearButton.setTooltip ("Clear the mod source assignment");
    clearButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff6a6a6a));
    clearButton.setColour (juce::TextButton::buttonColourId, theme->getColour (17));
    clearButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff999999));
    clearButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff202020));
    clearButton.onClick = [this]
    {
        // Row 0 means no source. The display is refreshed at once rather than left to
        // valueChanged(), which may come later because Value listeners are normally told
        // asynchronously.
        sourceValue = 0.0;
        refreshSourceDisplay();
    };

    addAndMakeVisible (levelBar);
    levelBar.setLookAndFeel (&barLook.get());
    levelBar.setName ("RndRange");
    levelBar.setTooltip ("Adjusts the volume of the source signal");
    levelBar.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    levelBar.setRotaryParameters (1.3f * juce::MathConstants<float>::pi, 2.7f * juce::MathConstants<float>::pi, true);
    levelBar.setRange (0.0, 1.0);
    levelBar.setVelocityModeParameters (1.0, 1, theme->knobVelocityOffset, true, velocityKeys);
    levelBar.setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0x50ffffff));
    levelBar.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    levelBar.getProperties().set ("barflag", 1);
    levelBar.getProperties().set ("fontsize", (double) 0.72f);
    levelBar.getProperties().set ("popupfontsize", 3.0);
    // The bar is a rotary slider in behaviour: it follows both horizontal and vertical drags,
    // although it is laid out as a thin strip.
    levelBar.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    levelBar.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffe0e0e0));
    levelBar.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff000000));
    levelBar.setColour (juce::Slider::backgroundColourId, theme->getColour (5));
    levelBar.setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (7));
    levelBar.setColour (juce::Slider::trackColourId, juce::Colour (0xffe0e0e0));
}

ModMathSourcePanel::~ModMathSourcePanel()
{
    // Detached first, so no change of the tree can call into a panel that is being taken down. The
    // looks are shared and held by reference count, so the controls let go of them while this
    // panel still keeps them alive.
    sourceValue.removeListener (this);
    clearButton.setLookAndFeel (nullptr);
    levelBar.setLookAndFeel (nullptr);
}

void ModMathSourcePanel::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix, int slot)
{
    // Both tables are indexed by slot: with prefix "M_J0_", slot 1 keeps its source in "M_J0_d0"
    // and its level in "M_J0_j0".
    static const char* const sourceSuffixes[] = { "c0", "d0", "e0" };
    static const char* const levelSuffixes[] = { "i0", "j0", "k0" };

    // A slot outside the tables leaves the panel as it was, with its earlier binding if it had
    // one.
    if (slot < 0 || slot > 2)
        return;

    // No slider holds the source: one would pull a stored row beyond the
    // sources onto the last source and write that back. The slot shows such
    // a row as none, as the engine reads it, and leaves it as it is.
    const juce::Identifier sourceProperty (prefix + sourceSuffixes[slot]);
    if (tree.isValid() && ! tree.hasProperty (sourceProperty))
    {
        // A missing source is no edit of the user's: the host must not hear
        // of it as a change.
        const DefaultFill filling;
        // The null undo manager keeps this fill out of the undo history; edits made through
        // sourceValue below do get the binder's undo manager.
        tree.setProperty (sourceProperty, 0.0, nullptr);
    }

    // referTo() calls the listeners already registered as soon as the source changes, so this one
    // is taken off around it. The single refresh at the end then draws the slot when both source
    // and level are bound.
    sourceValue.removeListener (this);
    sourceValue.referTo (binder.guarded (tree.getPropertyAsValue (sourceProperty, binder.undoManager)));
    sourceValue.addListener (this);

    binder.bindSlider (tree, prefix + levelSuffixes[slot], 1.0f, { 0.0, 1.0 }, levelBar);
    refreshSourceDisplay();
}

// Turns a stored value into a usable row, with fractions cut off: 3.7 gives 3, 0.5 gives 0, and
// anything from lastSourceRow + 1 upwards gives 0. Text that is not a number reads as 0 and so as
// none. The range is tested before the cast, so a huge value or a NaN never reaches the conversion
// to int.
int ModMathSourcePanel::shownRow (const juce::var& stored)
{
    const auto row = stored.isString() ? stored.toString().getDoubleValue() : (double) stored;
    return row >= 1.0 && row < lastSourceRow + 1.0 ? (int) row : 0;
}

int ModMathSourcePanel::getSourceRow() const
{
    return shownRow (sourceValue.getValue());
}

// Rows count from 1 and the table's labels from 0, so row 1 takes label 0. There is no upper check
// here: the caller passes a row already limited, as getSourceRow() does.
juce::String ModMathSourcePanel::sourceText (const ModSourceNameTable& table, int row)
{
    if (row <= 0)
        return "--";
    return table.getLabel (row - 1);
}

juce::Colour ModMathSourcePanel::sourceColour (const GuiColourTheme& theme, int row)
{
    const juce::Colour none (0xff606060);

    if (row < 1 || row > lastSourceRow)
        return none;

    // A row within range may still have no colour of its own in the theme; it then gets the same
    // grey as an empty slot.
    const auto kind = theme.getSourceKindColour (row).value_or (none);

    // The XY pads' colour is light; their slots show it a little darker.
    if (row >= 17 && row <= 24)
        return juce::Colour ((juce::uint8) (kind.getRed() * 0.9090909f), (juce::uint8) (kind.getGreen() * 0.9090909f),
                             (juce::uint8) (kind.getBlue() * 0.9090909f), kind.getAlpha());

    return kind;
}

// Covers changes of the property that do not start in this slot, such as an undo. After a drop or
// a Clear it merely repeats the refresh.
void ModMathSourcePanel::valueChanged (juce::Value&)
{
    refreshSourceDisplay();
}

// A disabled slot hides its text but keeps the background. The stored source is untouched, so the
// text returns when the slot is enabled again.
void ModMathSourcePanel::enablementChanged()
{
    labelDrawable.setVisible (isEnabled());
}

bool ModMathSourcePanel::isInterestedInDragSource (const SourceDetails& details)
{
    const auto* parent = getParentComponent();
    if (! isEnabled() || (parent != nullptr && ! parent->isEnabled()))
        return false;

    // A math unit's output is no source of a math unit.
    const auto index = names->sourceNames.indexOf (details.description.toString());
    // The index counts from 0 and rows from 1, so the last index accepted is lastSourceRow - 1. An
    // unknown description gives -1 and is refused.
    return index >= 0 && index < lastSourceRow;
}

void ModMathSourcePanel::itemDropped (const SourceDetails& details)
{
    const auto index = names->sourceNames.indexOf (details.description.toString());

    // The test is made again, so a call that did not pass through isInterestedInDragSource()
    // cannot store a row out of range. Index 0 is stored as row 1, since 0 is kept for "none".
    if (index >= 0 && index < lastSourceRow)
        sourceValue = index + 1.0;

    refreshSourceDisplay();
}

void ModMathSourcePanel::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    // The right third belongs to the Clear button, set in by a margin. At 90 by 20, c is 30 and
    // the margin 6, so the button starts at x 66, is 24 wide, and with t at 4 is 12 high.
    const auto cw = juce::jmin (w, w * 0.33f);
    const int c = nearest (cw);
    const int f = juce::jlimit (1, 10, trunc ((float) c * 0.23f));
    const int gc = juce::jmin (c, f);
    const int hh = nearest (h);
    const int t = trunc ((float) hh * 0.2f);
    clearButton.setBounds (nearest (w - cw) + gc, t, juce::jmax (c - gc, 0), juce::jmax (hh - 2 * t, 0));

    // The bar takes the bottom 21 percent, left of the button. At 90 by 20 that is 4.2, so it sits
    // at y 16, 60 wide and 4 high, and the source's background gets the height above it less a
    // small gap.
    const auto lb = juce::jmin (h, h * 0.21f);
    levelBar.setBounds (0, nearest (h - lb), nearest (w - cw), nearest (lb));

    auto hb = h - lb;
    hb = hb - juce::jmin (hb, hb * 0.035f);
    backgroundArea = { 1.0f, 1.0f, juce::jmax (w - cw - 2.0f, 0.0f), juce::jmax (hb - 2.0f, 0.0f) };

    const auto o = juce::jlimit (1.0f, 12.0f, hb * 0.12f);
    textArea = { 1.0f + o, 1.0f + o, juce::jmax (backgroundArea.getWidth() - 2.0f * o, 0.0f),
                 juce::jmax (backgroundArea.getHeight() - 2.0f * o, 0.0f) };

    // The paths are built from the two areas just computed, so they must be rebuilt after every
    // change of size.
    refreshSourceDisplay();
}

// Redraws the slot from the stored row and the areas set by resized(). It may run before the first
// layout: the text area is then empty, the label gets an empty path, and the text and colour are
// still recorded for the getters.
void ModMathSourcePanel::refreshSourceDisplay()
{
    juce::Path backgroundPath;
    backgroundPath.addRoundedRectangle (backgroundArea, 2.0f);
    backgroundDrawable.setPath (backgroundPath);

    const int row = getSourceRow();
    shownText = sourceText (*names, row);
    shownColour = sourceColour (*theme, row).brighter (0.1f);

    juce::Path glyphs;
    if (! textArea.isEmpty())
        layoutFaceText (shownText, "Bold", textArea, textArea.getHeight() * 1.1f, juce::Justification::centred,
                        FaceText::minimumScale)
            .createPath (glyphs);

    labelDrawable.setPath (glyphs);
    labelDrawable.setFill (shownColour);
}

//==============================================================================
MathOpButton::MathOpButton()
    : TimerSelectorRow ({ "+", "-", "*" }, shareLook<NqCLAF_DirButton>())
{
    const auto light = theme->getColour (16);
    styleButtons ({ (double) 1.4f,
                    {},
                    {},
                    light.darker (0.5f),
                    theme->getColour (17),
                    light,
                    theme->getColour (19),
                    theme->getColour (18).darker (0.4f) });
    getButton (1).getProperties().set ("fontsize", 1.5);
    // The edges where two buttons meet are marked as connected, so the three can be drawn as one
    // strip; the outer edges stay free.
    setConnectedEdges ({ juce::Button::ConnectedOnRight, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight,
                         juce::Button::ConnectedOnLeft });
    SelectorRow::setTooltips (
        { "Sums two sources", "Subtract the below source form the above", "Multiplies two sources" });
}

void MathOpButton::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property)
{
    // The stored number is the button's position, so the order of the captions given in the
    // constructor must not change: saved units would get another operation.
    bindSliderToTree (tree, binder, property, 0.0f, 2.0, 2);
}

void MathOpButton::resized()
{
    // Three equal buttons, with the pixels lost to rounding split between both ends. At a width of
    // 82, bw is 80 and c is 26, which leaves 2, so the row starts at x 2.
    const int bw = juce::jmax (getWidth() - 2, 0);
    const int c = trunc ((float) bw * 0.33f);
    layOutInRow (c, 1 + (int) ((float) (bw - 3 * c) * 0.5f));
}

//==============================================================================
const ModPanelKit::Control Mod_MathPanel::smoothRow{ "h",   "Smooth", "Controls the smoothness",
                                                     0.0f,  0.0,      ModPanelKit::percent,
                                                     false, 0 };
// Each of these two records supplies a knob's caption, tooltip, key, default and text format, and
// the reset reads it too, so a change here reaches all of those uses.
const ModPanelKit::Control Mod_MathPanel::levelRow{ "l",   "Level", "Controls the output level",
                                                    1.0f,  1.0,     ModPanelKit::wholeHundred,
                                                    false, 0 };

Mod_MathPanel::Mod_MathPanel (int type, ModDataHandler* modelToUse)
    : ModUnitPanel (type, modelToUse, 0.6f, 1.3f)
{
    addAndMakeVisible (divider);
    divider.setFill (juce::Colour (0xff999999));

    for (auto& slot : slots)
        addAndMakeVisible (slot);
    for (auto& operation : operations)
        addAndMakeVisible (operation);

    // The title's own text is handed back to it, so this call changes only its style.
    setUpTitleLabel (titleLabel, titleLabel.getText(), accentColour, theme->getColour (8), 0.85f);

    setUpMathLabel (smoothLabel, smoothRow.caption);
    setUpMathLabel (levelLabel, levelRow.caption);
    setUpMathKnob (smoothKnob, smoothRow);
    setUpMathKnob (levelKnob, levelRow);
}

Mod_MathPanel::~Mod_MathPanel()
{
    for (auto* label : { &smoothLabel, &levelLabel })
        label->setLookAndFeel (nullptr);
    for (auto* knob : { &smoothKnob, &levelKnob })
        knob->setLookAndFeel (nullptr);
}

void Mod_MathPanel::setUpMathLabel (juce::Label& label, const juce::String& text)
{
    ModPanelKit::setUpCaption (*this, label, labelLook.get(), *theme, text, 0.88, "Medium");
}

// Called from the constructor, before any tree exists: it sets only looks and drag behaviour,
// while range, value and text format come with bindMathKnob(). The two angles give a sweep of 270
// degrees.
void Mod_MathPanel::setUpMathKnob (juce::Slider& knob, const ModPanelKit::Control& row)
{
    addAndMakeVisible (knob);
    knob.setName (row.caption);
    knob.setTooltip (row.tooltip);
    knob.setLookAndFeel (&numboxLook.get());
    knob.getProperties().set ("fontsize", (double) 0.75f);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    knob.setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    knob.setVelocityModeParameters (1.0, 1, theme->knobVelocityOffset, true, velocityKeys);
    knob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    knob.setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (7));
    knob.setColour (juce::Slider::thumbColourId, theme->getColour (34).brighter (0.5f).withAlpha ((juce::uint8) 0x1a));
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffdddddd));
}

void Mod_MathPanel::bindMathKnob (juce::Slider& knob, PropertyBinder& binder, const ModPanelKit::Control& row)
{
    binder.bindSlider (unitTree, prefix + row.valueSuffix(), row.defaultValue, { 0.0, 1.0 }, knob);
    // Assigning the function does not redraw the text by itself, so updateText() is needed for the
    // bound value to appear in the new format.
    knob.textFromValueFunction = row.text;
    knob.updateText();
}

void Mod_MathPanel::bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder)
{
    beginBinding (modMainTree, binder); // power, minimise, the drag name "MATH" n

    for (int i = 0; i < (int) slots.size(); ++i)
        slots[(size_t) i].bindToTree (unitTree, binder, prefix, i);

    // "f0" belongs to the row between the first and second slots, "g0" to the row between the
    // second and third.
    operations[0].bindToTree (unitTree, binder, prefix + "f0");
    operations[1].bindToTree (unitTree, binder, prefix + "g0");

    bindMathKnob (smoothKnob, binder, smoothRow);
    bindMathKnob (levelKnob, binder, levelRow);

    finishBinding (modMainTree, binder);
}

// Writes a value for each property bound by this unit: no sources, both operations at "+", and all
// three source levels at full. A control added to bindToModel() needs an entry here too, or it
// keeps its old value through a reset.
void Mod_MathPanel::resetToDefaults()
{
    resetWriter()
        .set ("a0", 1)
        .set ("z0", 0)
        .set ("0", 0)
        .set ("c0", 0)
        .set ("d0", 0)
        .set ("e0", 0)
        .set ("f0", 0)
        .set ("g0", 0)
        .control (smoothRow)
        .set ("i0", 1)
        .set ("j0", 1)
        .set ("k0", 1)
        .control (levelRow);
}

void Mod_MathPanel::powerStateChanged()
{
    const bool on = powerButton.getToggleState();

    // Disabling a slot does more than dim it: its source text disappears and it refuses drops.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &smoothKnob, &levelKnob, &slots[0], &slots[1], &slots[2], &operations[0], &operations[1], &ctrlSeqTarget })
        c->setEnabled (on);
}

void Mod_MathPanel::resized()
{
    // The frame comes first because the body area is read from it below. A minimised unit stops
    // here, and its controls keep their previous bounds.
    layoutFrame();
    if (isMinimised())
        return;

    const int x = bodyArea.getX(), y0 = bodyArea.getY(), w = bodyArea.getWidth(), h = bodyArea.getHeight();

    const int m = juce::jlimit (1, 12, trunc ((float) h * 0.035f));
    const int left = x + m;
    const int iw = juce::jmax (w - 2 * m, 0);
    const int top = juce::jmin (y0 + m, y0 + h - 1);
    // From here on, rest is the height not yet given out. Because top is held to the last line of
    // the body, it starts at 0 or more, and each step takes at most what remains. A body 210 high
    // has m at 7 and starts with 202.
    int rest = y0 + h - 1 - top;

    // Slots are inset slightly more than operation rows. With iw at 210, a is 12, k is 6 and b is
    // 16, so slots begin 18 in and are 174 wide, rows 16 in and 178 wide.
    const int a = trunc ((float) iw * 0.06f);
    const int b = trunc ((float) iw * 0.08f);
    const int sw = juce::jmax (iw - 2 * a, 0);
    const int k = trunc ((float) sw * 0.035f);
    const int slotX = left + a + k, slotW = juce::jmax (sw - 2 * k, 0);
    const int rowX = left + b, rowW = juce::jmax (iw - 2 * b, 0);

    // With rest at 202, rowH is 30, the gap g is 6 and an operation row is 18 high. After the
    // first slot 172 remain; the four elements placed below with their gaps use 120 of it, leaving
    // 52.
    const int rowH = juce::jmin (trunc ((float) rest * 0.15f), rest);
    rest -= rowH;
    const int g = trunc ((float) juce::jmax (rowH, 0) * 0.2f);
    const int oh = trunc ((float) juce::jmax (rowH, 0) * 0.63f);

    slots[0].setBounds (slotX, top, slotW, juce::jmax (rowH, 0));
    int y = top + rowH;

    // Each element after a gap, as tall as it may be within what is left.
    auto place = [&] (juce::Component& c, int cx, int cw, int nominal)
    {
        const int gap = juce::jmin (g, rest);
        y += gap;
        rest -= gap;
        const int hh = juce::jmin (nominal, rest);
        rest -= hh;
        c.setBounds (cx, y, cw, hh);
        y += hh;
        return hh;
    };

    // The calls must stay in this order, as each moves y and rest on for the next. The second row
    // and third slot ask for the height their forerunners really got, so a pair matches unless
    // space runs out.
    const int firstRow = place (operations[0], rowX, rowW, oh);
    const int secondSlot = place (slots[1], slotX, slotW, juce::jmax (rowH, 0));
    place (operations[1], rowX, rowW, firstRow);
    place (slots[2], slotX, slotW, secondSlot);

    const int gap = juce::jmin (g, rest);
    const int yD = y + gap;
    rest -= gap;
    juce::Path line;
    line.addRectangle ((float) left, (float) yD, (float) iw, 1.0f);
    divider.setPath (line);

    // The line costs one pixel if there is one. The knob block takes 93 percent of the remainder
    // and is pushed to the bottom, the spare height going above it: of 45 left, bh is 41 and 4 lie
    // under the line.
    const int d = juce::jmin (1, rest);
    rest -= d;
    const int bh = juce::jmin (trunc ((float) rest * 0.93f), rest);
    const int yB = yD + d + (rest - bh);

    const int cw = juce::jmin (trunc ((float) iw * 0.47f), iw);
    const int lh = juce::jmin (trunc ((float) bh * 0.36f), bh);
    smoothLabel.setBounds (left, yB, cw, lh);
    // The knobs share what the captions leave. With bh at 41, lh is 14 and rh 27; p is 2 and a
    // further 2 come off the bottom, so each knob is 21 high.
    const int rh = bh - lh;
    const int p = juce::jlimit (1, 8, trunc ((float) rh * 0.1f));
    const int knobH = juce::jmax (juce::jmax (rh - 2 * p, 0) - trunc ((float) rh * 0.1f), 0);
    smoothKnob.setBounds (left + 1, yB + lh + p, juce::jmax (cw - 2, 0), knobH);

    // The right column is measured back from the right edge, so the spare width falls between the
    // two: with iw at 210 both are 98 wide, 14 apart.
    const int cw2 = juce::jmin (cw, iw - cw);
    const int x2 = left + iw - cw2;
    levelLabel.setBounds (x2, yB, cw2, lh);
    levelKnob.setBounds (x2 + 1, yB + lh + p, juce::jmax (cw2 - 2, 0), knobH);
}
