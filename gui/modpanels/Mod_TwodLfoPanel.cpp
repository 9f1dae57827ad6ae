/*
 * Builds the panel of a 2-D LFO unit: a figure display, two drag items, a rate control, two number
 * boxes and a button that opens the figure menu. Binding attaches the children to the unit's tree
 * under one prefix. Afterwards a change of the figure choice or of either number box comes back
 * through a value listener and ends in rebuildShape on the display. The two Control rows are
 * shared by binding, preset exclusion and reset, so these agree on suffixes and defaults. Layout
 * is integer arithmetic on shares of the available size, with each share limited so that tiny
 * panels yield empty areas instead of negative ones.
 */
#include "gui/modpanels/Mod_TwodLfoPanel.h"

#include "gui/editor/racks/Mod_MainPanel.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/modpanels/ModPanelKit.h"
#include "model/PropertyBinder.h"

namespace
{
    // The cast cuts toward zero, so a share of 26.55 pixels becomes 26; callers hand the pixels
    // lost this way to centring or to the neighbouring area.
    int trunc (float v)
    {
        return (int) v;
    }
    int clampInt (int v, int lo, int hi)
    {
        return juce::jlimit (lo, hi, v);
    }

    // The captions of the 2-D LFO: regular text on a theme colour 5 field.
    void setUpTwodLfoLabel (juce::Component& owner, juce::Label& label, juce::LookAndFeel& look,
                            const GuiColourTheme& theme, const juce::String& text, double fontSize,
                            juce::Justification justification)
    {
        ModPanelKit::setUpCaption (owner, label, look, theme, text, fontSize, "Regular");
        label.setJustificationType (justification);
    }
} // namespace

//==============================================================================
TwodLfoDdPanel::TwodLfoDdPanel()
    : dragX ({}, juce::Colour (0xffb0b0b0))
    , dragY ({}, juce::Colour (0xffb0b0b0))
{
    addAndMakeVisible (dragX);
    addAndMakeVisible (dragY);

    setUpTwodLfoLabel (*this, labels[0], labelLook.get(), *theme, "X", 0.71, juce::Justification::centred);
    setUpTwodLfoLabel (*this, labels[1], labelLook.get(), *theme, "Y", 0.71, juce::Justification::centred);
}

TwodLfoDdPanel::~TwodLfoDdPanel()
{
    // The labels let go of the shared look here, while labelLook still holds its reference to it.
    for (auto& label : labels)
        label.setLookAndFeel (nullptr);
}

// Stacks two rows, each a caption at the left and a drag item at the right, and centres the pair
// vertically. At 110 by 62 the margin is 2, rowH is 26, gv is 5 and the first row starts at y 3,
// the second at 34. The caption is 35 wide, so the right part starts at x 38; after the inset of 2
// the first item is 67 by 22 at (40, 5).
void TwodLfoDdPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int m = juce::jmin (clampInt (trunc ((float) w * 0.02f), 1, 8), juce::jmax (w - 1, 0));
    const int wi = juce::jmax (w - 1 - m, 0);

    const int h2 = juce::jmax (h - 2, 0);
    const int top = juce::jmin (1, h2);
    const int ha = h2 - top;
    const int rowH = trunc ((float) ha * 0.45f);
    const int gv = trunc ((float) wi * 0.05f);
    int y = 1 + top + (ha - 2 * rowH - gv) / 2;

    const int lw = juce::jmin (trunc ((float) wi * 0.33f), wi);
    const int g = juce::jmin (1, wi - lw);
    const int x = m + lw + g;
    const int dw = wi - lw - g;

    DdItem* items[] = { &dragX, &dragY };
    for (int row = 0; row < 2; ++row)
    {
        const int n = clampInt (trunc ((float) rowH * 0.1f), 1, 8);
        items[row]->setBounds (x + n, y + n, juce::jmax (dw - 2 * n, 0), juce::jmax (rowH - 2 * n, 0));
        labels[(size_t) row].setBounds (m, y, lw, rowH);
        y += rowH + gv;
    }
}

//==============================================================================
TwodLfoNumboxPanel::TwodLfoNumboxPanel()
{
    setUpTwodLfoLabel (*this, labels[shapeBox], labelLook.get(), *theme, "Shape", 0.88,
                       juce::Justification::centredLeft);
    setUpTwodLfoLabel (*this, labels[sizeBox], labelLook.get(), *theme, "Size", 0.88, juce::Justification::centredLeft);

    ModPanelKit::KnobStyle style;
    style.fontSize = 1.3f;
    style.accent = theme->getColour (26);
    style.textSize = 0.8;
    style.slots = 1;
    style.numberBoxLayout = true;

    for (auto& box : boxes)
        ModPanelKit::setUpKnob (*this, box, *theme, style);
}

// These rows are the single definition of each box: bindToTree binds with them, the unit panel
// derives the excluded preset suffixes from them, and its reset writes them back. A changed suffix
// or default therefore needs editing only here.
const ModPanelKit::Control TwodLfoNumboxPanel::shapeRow{ "l",   "Shape", "Controls the shape",
                                                         0.0f,  0.0,     ModPanelKit::wholeHundred,
                                                         false, 1 };
const ModPanelKit::Control TwodLfoNumboxPanel::sizeRow{ "m",   "Size", "Controls the shape size",
                                                        1.0f,  1.0,    ModPanelKit::wholeHundred,
                                                        false, 1 };

TwodLfoNumboxPanel::~TwodLfoNumboxPanel()
{
    // The knobs' values must not keep a pointer to this listener once the panel goes away.
    for (auto& box : boxes)
        box.knob.getValueObject().removeListener (this);
    for (auto& label : labels)
        label.setLookAndFeel (nullptr);
}

void TwodLfoNumboxPanel::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix)
{
    ModPanelKit::bindKnob (boxes[shapeBox], tree, binder, prefix, shapeRow);
    ModPanelKit::bindKnob (boxes[sizeBox], tree, binder, prefix, sizeRow);

    // Listening starts after both knobs are bound. Removing the listener before adding it leaves
    // one registration however often the panel is bound, and updateText brings the shown text in
    // line with the bound value.
    for (auto& box : boxes)
    {
        box.knob.getValueObject().removeListener (this);
        box.knob.getValueObject().addListener (this);
        box.knob.updateText();
    }
}

// Both boxes share this handler and the Value is ignored, because the figure is rebuilt as a
// whole. Outside a Mod_TwodLfoPanel the parent search gives null and nothing happens.
void TwodLfoNumboxPanel::valueChanged (juce::Value&)
{
    if (auto* panel = findParentComponentOfClass<Mod_TwodLfoPanel>())
        panel->getDisplay().rebuildShape();
}

// Here the caption sits above its box. At 110 by 85 the margin is 4, each row is 37 high and the
// gap 4, so the rows start at y 3 and 44. In the first, the caption takes 15 pixels, one stays
// free, and the box gets the remaining 21 from y 19.
void TwodLfoNumboxPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int m = juce::jmin (clampInt (trunc ((float) w * 0.04f), 1, 8), juce::jmax (w - 1, 0));
    const int wr = juce::jmax (w - 1 - m, 0);

    const int ha = juce::jmax (h - 2, 0);
    const int e = trunc ((float) ha * 0.45f);
    const int f = trunc ((float) ha * 0.05f);
    int y = 1 + (ha - 2 * e - f) / 2;

    for (size_t row = 0; row < 2; ++row)
    {
        const int lh = juce::jmin (trunc ((float) e * 0.425f), e);
        const int g = juce::jmin (1, e - lh);
        labels[row].setBounds (m, y, wr, lh);
        boxes[row].setBounds (m, y + lh + g, wr, e - lh - g);
        y += e + f;
    }
}

//==============================================================================
Mod_TwodLfoPanel::Mod_TwodLfoPanel (int type, ModDataHandler* modelToUse)
    : ModUnitPanel (type, modelToUse, 0.944724f, 1.0f)
    , // the header: the kind's colour halved
    unitIndex (type - firstType)
    , display (*modelToUse, type - firstType)
    , rateControl (theme->getColour (26))
{
    // The model pointer has already been dereferenced for the display at this point, so it must
    // not be null. The unit index counts from firstType: type 34 is unit 2.
    const auto accent = theme->getColour (26);

    addAndMakeVisible (display);
    addAndMakeVisible (dragItems);
    addAndMakeVisible (rateControl);
    addAndMakeVisible (numberBoxes);
    // The inherited drag item stands for one output; this unit has two, each with its own item in
    // dragItems.
    modDragItem.setVisible (false);

    setUpTitleLabel (titleLabel, titleLabel.getText(), accentColour, theme->getColour (8), 0.85f);

    addAndMakeVisible (shapeButton);
    shapeButton.setButtonText ("Show");
    shapeButton.setColour (juce::TextButton::buttonOnColourId, theme->getColour (7));
    shapeButton.setColour (juce::TextButton::buttonColourId, theme->getColour (7));
    shapeButton.setColour (juce::TextButton::textColourOffId, accent.darker (0.4f));
    shapeButton.setColour (juce::TextButton::textColourOnId, accent.brighter (0.1f));
    shapeButton.setLookAndFeel (&shapeButtonLook.get());
    shapeButton.setTooltip ("Selects the shape");
    shapeButton.setClickingTogglesState (false);
    shapeButton.getProperties().set ("svgname", "cate");
    // The click only starts a short timer, so the menu is opened from timerCallback after the
    // button's own click handling has returned.
    shapeButton.onClick = [this] { startTimer (openMenuTimer, openMenuDelayMs); };
}

Mod_TwodLfoPanel::~Mod_TwodLfoPanel()
{
    // A pending menu timer must not fire into a panel that is being destroyed.
    stopTimer (openMenuTimer);
    shapeSlider.getValueObject().removeListener (this);
    shapeButton.setLookAndFeel (nullptr);
}

// The binds stand between beginBinding and finishBinding and use the unit's tree and prefix. The 7
// and 0.3f given to the rate control recur in resetToDefaults as "j0" and "k0"; change them
// together.
void Mod_TwodLfoPanel::bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder)
{
    beginBinding (modMainTree, binder);

    rateControl.bindToTree (unitTree, binder, prefix, false, 7, 20.005f, 0.3f,
                             RateCtrlPanel::SyncedSlots::own);
    for (auto suffix : { "j1", "j2", "j3", "j4", "k1", "k2", "k3", "k4" })
        excludedPresetSuffixes.push_back (suffix);

    // Two outputs per unit are numbered consecutively from 1: unit 0 gives TDLFO1 and TDLFO2, unit
    // 3 gives TDLFO7 and TDLFO8.
    dragItems.dragX.setDragDescription ("TDLFO" + juce::String (2 * unitIndex + 1));
    dragItems.dragY.setDragDescription ("TDLFO" + juce::String (2 * unitIndex + 2));

    numberBoxes.bindToTree (unitTree, binder, prefix);
    ModPanelKit::appendSlotSuffixes (excludedPresetSuffixes,
                                     { &TwodLfoNumboxPanel::shapeRow, &TwodLfoNumboxPanel::sizeRow });

    // The slider is never added as a child here; it serves as the holder of the figure choice, a
    // whole number from 0 to 5.
    binder.bindSlider (unitTree, prefix + "s0", 0.0f, { 0.0, 5.0, 1.0 }, shapeSlider);
    shapeSlider.getValueObject().removeListener (this);
    shapeSlider.getValueObject().addListener (this);

    // Draws the figure from the bound values at once instead of waiting for the first change.
    display.rebuildShape();
    finishBinding (modMainTree, binder);
}

// The double cast keeps the exact value of 0.3f, about 0.30000001, which differs from the double
// literal 0.3.
void Mod_TwodLfoPanel::resetToDefaults()
{
    resetWriter()
        .set ("a0", 1)
        .set ("z0", 0)
        .set ("0", 0)
        .set ("h0", 0)
        .set ("i0", 0)
        .set ("j0", 7)
        .clearSlots ("j", 4)
        .set ("k0", (double) 0.3f)
        .clearSlots ("k", 4)
        .set ("s0", 0)
        .control (TwodLfoNumboxPanel::shapeRow)
        .control (TwodLfoNumboxPanel::sizeRow);
}

void Mod_TwodLfoPanel::powerStateChanged()
{
    const bool on = powerButton.getToggleState();

    for (juce::Component* c : std::initializer_list<juce::Component*>{ &display, &rateControl, &shapeButton, &dragItems,
                                                                       &numberBoxes, &modDragItem, &ctrlSeqTarget })
        c->setEnabled (on);
}

void Mod_TwodLfoPanel::valueChanged (juce::Value& value)
{
    // The engine's record takes "s0" in the tree listener, before this.
    if (value.refersToSameSourceAs (shapeSlider.getValueObject()))
        display.rebuildShape();
    else
        ModUnitPanel::valueChanged (value);
}

void Mod_TwodLfoPanel::timerCallback (int timerId)
{
    // JUCE timers repeat until stopped, so stopping first makes this a single shot.
    stopTimer (timerId);
    if (timerId == openMenuTimer)
        showShapeMenu();
}

// The chooser is sized from the rack: 1010 by 704 gives 80 by 422. The menu owns the chooser,
// which in turn receives a pointer to this panel.
juce::PopupMenu Mod_TwodLfoPanel::buildShapeMenu (int rackWidth, int rackHeight)
{
    juce::PopupMenu menu;
    menu.addCustomItem (-1,
                        std::make_unique<TwodShapeSelPanel2> (trunc ((float) rackWidth * 0.08f),
                                                              trunc ((float) rackHeight * 0.6f), this),
                        nullptr, {});
    return menu;
}

void Mod_TwodLfoPanel::showShapeMenu()
{
    auto* rack = findParentComponentOfClass<Mod_MainPanel>();
    if (rack == nullptr)
        return;

    // The call returns at once; with the rack as parent, the menu is shown inside it instead of in
    // a desktop window of its own.
    buildShapeMenu (rack->getWidth(), rack->getHeight())
        .showMenuAsync (juce::PopupMenu::Options().withParentComponent (rack).withTargetComponent (&shapeButton));
}

// layoutFrame must run first, since bodyArea is read below. A minimised unit disables its display
// and leaves the children's bounds as they were. The numbers below follow a body of 300 by 210 at
// the origin.
void Mod_TwodLfoPanel::resized()
{
    layoutFrame();

    const bool minimised = isMinimised();
    display.setEnabled (! minimised && powerButton.getToggleState());
    if (minimised)
        return;

    const int x0 = bodyArea.getX(), y0 = bodyArea.getY(), w = bodyArea.getWidth(), h = bodyArea.getHeight();

    const int m = clampInt (trunc ((float) h * 0.03f), 1, 12);
    const int w1 = juce::jmax (w - 2 * m, 0);
    const int bottom = y0 + h - 1;
    const int top = juce::jmin (y0 + m, bottom);
    const int h1 = bottom - top;

    const int g1 = juce::jmin (clampInt (trunc ((float) w1 * 0.016f), 1, 10), w1);
    const int w2 = w1 - g1;
    const int x2 = x0 + m + g1;

    const int wr = juce::jmin (trunc ((float) w2 * 0.39f), w2);
    const int wl = w2 - wr;
    const int xr = x2 + wl;
    // Here wl is 174 and h1 is 203, so s is 174 and the display is square; a lower body would make
    // it wider than high.
    const int s = juce::jmin (wl, h1);

    const int g2 = juce::jmin (clampInt (trunc ((float) wr * 0.07f), 1, 8), wr);
    const int wr2 = wr - g2;
    const int xr2 = xr + g2;

    // A quarter of s, 43, is kept at the lower right for the button. With a gap of 8 the drag
    // items get 123 of the 174 pixels.
    const int a = juce::jmin (trunc ((float) s * 0.25f), s);
    const int gap = juce::jmin (trunc ((float) a * 0.2f), s - a);
    dragItems.setBounds (xr2, top, wr2, juce::jmax (s - a - gap, 0));
    display.setBounds (x2, top, wl, s);

    const int b = juce::jmax (a - 2 * trunc (0.08f * (float) a), 0);
    const int e = juce::jmax (wr2 - 2, 0);
    const int d0 = juce::jmin (trunc ((float) e * 0.45f), e);
    const int t = 2 * trunc (0.06f * (float) b);
    const int c = juce::jmax (b - t, 0);
    const int d = juce::jmax (d0 - t, 0);
    const int k = trunc ((float) d * 1.5f);
    // The button's width follows its height budget only through the insets: k is 61 and c is 33,
    // giving 59 by 31 at (194, 147), just above the display's lower edge at 180.
    shapeButton.setBounds (xr + 1 + trunc (0.15f * (float) k), top + s - c, juce::jmax (k - 2, 0),
                           juce::jmax (c - 2, 0));

    // The strip below the display runs from x 10 to 294. The rate control takes 153 pixels from y
    // 188, and the number boxes take 118 from x 176, starting at y 181, so they are the taller of
    // the two.
    const int re = xr2 + wr2;
    const int wf = juce::jmax (re - x2, 0);
    const int xf = juce::jmin (x2, re);
    const int g3 = juce::jmin (clampInt (trunc ((float) s * 0.05f), 1, 10), juce::jmax (h1 - s, 0));
    const int rateW = juce::jmin (trunc ((float) wf * 0.54f), wf);
    rateControl.setBounds (xf, top + s + g3, rateW, juce::jmax (h1 - s - g3, 0));

    const int yb = juce::jmin (top + s + 1, bottom);
    const int rest = wf - rateW;
    const int n = juce::jmin (trunc ((float) rest * 0.1f), rest);
    numberBoxes.setBounds (xf + rateW + n, yb, rest - n, juce::jmax (bottom - yb, 0));
}
