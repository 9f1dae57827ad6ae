/*
 * Shows a two-dimensional pad with knobs around it and keeps the pad's point and the X and Y knobs
 * in step. Knob changes reach the pad through placePointFromKnobs, points reach the knobs through
 * setKnobsFromPoint, and the pad's dragging state keeps the two from feeding back into each other.
 * X and Y are attached to host parameters, while Q, Smooth and Gain are bound to the tree.
 * bindToModel installs the callbacks, so knob changes move the point only after it has run.
 */
#include "gui/filterpanels/Formant_CenterPanel.h"
#include "gui/filterpanels/FilterPageStyle.h"
#include "gui/filterpanels/FilterPageTexts.h"
#include "gui/lookandfeel/FaceText.h"
#include "model/PropertyBinder.h"

#include <cmath>

namespace
{
    // These tables and the knobs and labels arrays share one index, so their orders must change
    // together.
    const char* const knobNames[] = { "X", "Y", "Q", "Smooth", "Gain" };
    const char* const knobTooltips[] = { "Sets the X value", "Sets the Y value", "Sets the Q factor",
                                         "Sets the smoothness of the vowel changes", "Sets the gain level" };
    const float knobDefaults[] = { 0.5f, 0.5f, 0.8f, 0.3f, 0.5f };
    const char* const knobPrefixes[] = { "A5_i", "A5_j", "A5_n", "A5_o", "A5_y" };

    // Cuts towards zero, then drops the sign: -0.08 times 198 is -15.84 and gives 15. The layout
    // passes negative fractions and gets positive insets.
    int magnitude (float v) { return std::abs ((int) v); }
}

// An index out of range is clamped to the first or last knob instead of reading outside the table.
float Formant_CenterPanel::defaultValue (int knob) { return knobDefaults[juce::jlimit (0, numKnobs - 1, knob)]; }

void Formant_CenterPanel::styleNumberBox (NqModulatableKnob& knob, const GuiColourTheme& theme)
{
    knob.numberBoxLayout = true;
    knob.knob.setName ({});
    knob.knob.setLookAndFeel (&knob.numboxLook.get());
    knob.setBackgroundColour (theme.getColour (7));
    knob.knob.setColour (juce::Slider::textBoxTextColourId, theme.getColour (15));
    knob.label.setColour (juce::Label::textColourId, theme.getColour (15));
    knob.knob.setColour (juce::Slider::thumbColourId, theme.getColour (21).withAlpha (0.12f));
    knob.setSubKnobColour (theme.getColour (13));
    knob.setFontSize (1.6f);
    knob.knob.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    knob.knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff707070));
    knob.knob.setColour (juce::Slider::textBoxBackgroundColourId, theme.getColour (14));
    knob.knob.getProperties().set ("outline", true);
    knob.knob.getProperties().set ("fontface", "Medium");
    knob.knob.getProperties().set ("fontsize", 0.7);
    knob.knob.setVelocityModeParameters (1.0, 1, theme.knobVelocityOffset, true,
                                         juce::ModifierKeys::ctrlAltCommandModifiers);
}

Formant_CenterPanel::Formant_CenterPanel (FilterEngineData& filterData) : pad (filterData)
{
    addAndMakeVisible (pad);
    for (auto& mark : cornerMarks)
        addAndMakeVisible (mark);
    // There are two drawables because each has a single fill: 0 holds the circles and 1 the
    // digits.
    cornerMarks[0].setFill (juce::Colour (0xffa0a0a0));
    cornerMarks[1].setFill (juce::Colour (0xffc0c0c0));

    for (int i = 0; i < numKnobs; ++i)
    {
        FilterPageStyle::setUpCaption (*this, labels[(size_t) i], labelLook.get(),
                                       { knobNames[i], juce::Justification::centred, theme->getColour (7),
                                         theme->getColour (15), 0.98, "Regular" });

        auto& knob = knobs[(size_t) i];
        addAndMakeVisible (knob);
        styleNumberBox (knob, *theme);
        knob.setKnobTooltip (knobTooltips[i]);
    }

    addAndMakeVisible (rotMotion);
}

Formant_CenterPanel::~Formant_CenterPanel()
{
    for (auto& label : labels)
        label.setLookAndFeel (nullptr);
    for (auto& knob : knobs)
        knob.knob.setLookAndFeel (nullptr);
}

void Formant_CenterPanel::bindToModel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree tree,
                                       PropertyBinder& binder)
{
    for (int i : { xKnob, yKnob })
    {
        auto& knob = knobs[(size_t) i];
        knob.attachToParameter (parameters, tree, binder, knobPrefixes[i]);
        knob.knob.getProperties().set ("biflag", 1.0);
        knob.knob.onValueChange = [this] { placePointFromKnobs(); };
        // Set after attachToParameter, so this text function is the one that stays.
        knob.knob.textFromValueFunction = [] (double v) { return FilterPageTexts::bipolarPercent (v); };
    }

    for (int i : { qKnob, smoothKnob, gainKnob })
        knobs[(size_t) i].bindToTree (tree, binder, knobPrefixes[i], knobDefaults[i], { 0.0, 1.0, 0.0, 1.0 }, {});
    knobs[qKnob].knob.textFromValueFunction = [] (double v) { return FilterPageTexts::percent (v); };
    knobs[smoothKnob].knob.textFromValueFunction = [] (double v) { return FilterPageTexts::percent (v); };
    knobs[gainKnob].knob.getProperties().set ("biflag", 1.0);
    knobs[gainKnob].knob.textFromValueFunction = [] (double v) { return FilterPageTexts::gainDb (v); };

    rotMotion.bindToModel (tree, binder);
    // The callbacks went in after the knobs were attached, so a value set while attaching has not
    // moved the point yet.
    placePointFromKnobs();
}

void Formant_CenterPanel::applyTreeValues (const juce::ValueTree& tree)
{
    rotMotion.applyTreeValues (tree);
    // The property is the prefix plus a 0, so X reads A5_i0; a missing one gives the table's
    // default.
    for (int i = 0; i < numKnobs; ++i)
        knobs[(size_t) i].setValueAndClearModulation (
            tree.getProperty (juce::String (knobPrefixes[i]) + "0", knobDefaults[i]));
}

// Resets just the five knobs; rotMotion is left as it is, unlike in applyTreeValues.
void Formant_CenterPanel::resetKnobs()
{
    for (int i = 0; i < numKnobs; ++i)
        knobs[(size_t) i].setValueAndClearModulation (knobDefaults[i]);
}

void Formant_CenterPanel::connectModSlots()
{
    for (auto& knob : knobs)
        knob.connectSlotsToEditorValues();
    rotMotion.connectModSlots();
}

void Formant_CenterPanel::placePointFromKnobs()
{
    // setKnobsFromPoint writes X before Y, and X's callback runs in between. On a drag from (0.5,
    // 0.5) to (0.7, 0.2) the knobs then read 0.7 and 0.5, and without this test the point would be
    // pulled there in mid-drag.
    if (! pad.isDragging())
        pad.setPointPosition ((float) knobs[xKnob].knob.getValue(), (float) knobs[yKnob].knob.getValue());
}

void Formant_CenterPanel::setKnobsFromPoint (float x, float y)
{
    // The synchronous notification runs the callbacks before setValue returns; delivered later,
    // they could arrive after the drag has ended.
    knobs[xKnob].knob.setValue (juce::jlimit (0.0f, 1.0f, x), juce::sendNotificationSync);
    knobs[yKnob].knob.setValue (juce::jlimit (0.0f, 1.0f, y), juce::sendNotificationSync);
}

// Makes three columns: rotMotion on the left, the square pad with X and Y under it in the middle,
// and Q, Smooth and Gain on the right. At 712 by 412, W is 710, H 410, cl and cr are 198 and mw is
// 314. The pad's side s is the smaller of 296, which is H less 28 percent, and mw.
void Formant_CenterPanel::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto W = w < 3 ? 0 : w - 2;
    const auto H = h < 3 ? 0 : h - 2;

    const auto cl = juce::jmin (W, (int) (0.28f * (float) W));
    const auto a = magnitude (-0.08f * (float) cl);
    const auto b = magnitude (-0.11f * (float) H);
    const auto hb = juce::jmax (0, H - 2 * b);
    rotMotion.setBounds (1 + a, 1 + b, juce::jmax (0, cl - 2 * a), hb - juce::jmin (hb, (int) (0.17f * (float) hb)));

    const auto c = W - cl;
    const auto cr = juce::jmin (c, cl);
    const auto mw = c - cr;
    const auto s = juce::jmin (H - juce::jmin (H, (int) (0.28f * (float) H)), mw);
    // mw / 2 + cl + 1 is the middle of the centre column, so the pad is centred there: 157 + 198 +
    // 1 - 148 = 208.
    pad.setBounds (mw / 2 + cl + 1 - s / 2, (int) (0.04f * (float) h), s, s);

    const auto pb = juce::jmin (h, s + (int) (0.04f * (float) h));
    const auto q = magnitude (-0.12f * (float) (h - pb));
    const auto rh = juce::jmax (0, h - 2 * q - pb);
    auto f = (int) (0.09f * (float) rh);
    // Keeps at least one pixel between the pad and the knobs, unless rh is 0, which the jmin below
    // allows for.
    if (f < 2)
        f = 1;
    f = juce::jmin (f, rh);
    const auto ry = pb + f + q;
    const auto kh = juce::jmax (0, rh - f);

    const auto mid = juce::jmax (0, mw);
    const auto hw = juce::jmin (mid, (int) (0.5f * (float) mid));
    const auto e = magnitude (-0.1f * (float) hw);
    const auto bx = cl + 1 + e;
    const auto bw = juce::jmax (0, hw - 2 * e);
    const auto lx = juce::jmin (bw, (int) (0.2f * (float) bw));
    const auto li = magnitude (-0.29f * (float) kh);
    labels[xKnob].setBounds (bx, ry + li, lx, juce::jmax (0, kh - 2 * li));
    const auto j = juce::jmin (bw - lx, (int) (0.32f * (float) lx));
    knobs[xKnob].setBounds (bx + lx + j, ry, bw - lx - j, kh);

    const auto hw2 = mid - hw;
    const auto e2 = magnitude (-0.1f * (float) hw2);
    const auto x2 = cl + 1 + hw + e2;
    const auto bw2 = juce::jmax (0, hw2 - 2 * e2);
    const auto ly = juce::jmin (bw2, (int) (0.2f * (float) bw2));
    // Mirrors the X side: the knob comes first and its label sits at the outer right edge.
    knobs[yKnob].setBounds (x2, ry, bw2 - ly - juce::jmin (bw2 - ly, (int) (0.32f * (float) ly)), kh);
    labels[yKnob].setBounds (x2 + bw2 - ly, ry + li, ly, juce::jmax (0, kh - 2 * li));

    const auto p = magnitude (-0.07f * (float) H);
    const auto q0 = juce::jmax (0, H - 2 * p);
    const auto q1 = q0 - juce::jmin (q0, (int) (0.14f * (float) q0));
    const auto ch = (int) (0.31f * (float) q1);
    const auto cellGap = (int) (0.02f * (float) q1);
    // Centres three cells and two gaps in q1: with q1 305, ch is 94 and cellGap 6, so 11 pixels
    // are left over and the first cell starts 5 lower.
    auto top = 1 + p + (int) (0.5f * (float) (q1 - 3 * ch - 2 * cellGap));
    const auto u = magnitude (-0.2f * (float) cr);
    const auto xw = juce::jmax (0, cr - 2 * u);
    const auto cw = xw - juce::jmin (xw, (int) (0.12f * (float) xw));
    const auto cx = W + 1 - cr + u;
    for (int i : { qKnob, smoothKnob, gainKnob })
    {
        const auto lh = juce::jmin (ch, (int) (0.27f * (float) ch));
        labels[(size_t) i].setBounds (cx, top, cw, lh);
        const auto gk = juce::jmin (ch - lh, (int) (0.13f * (float) lh));
        knobs[(size_t) i].setBounds (cx, top + lh + gk, cw, ch - lh - gk);
        top += ch + cellGap;
    }

    updateCornerMarks();
}

void Formant_CenterPanel::updateCornerMarks()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto d = 0.065f * h;
    // The order fixes the digits drawn below: 1 top left, 2 top right, 3 bottom left, 4 bottom
    // right.
    const juce::Point<float> corners[] = { { 1.0f, 1.0f }, { w - 1.0f - d, 1.0f }, { 1.0f, h - 1.0f - d },
                                           { w - 1.0f - d, h - 1.0f - d } };
    juce::Path circles;
    juce::GlyphArrangement digits;
    auto font = makeFaceFont ("Bold", 0.85f * d);
    font.setBold (true);
    for (int i = 0; i < 4; ++i)
    {
        const juce::Rectangle<float> area (corners[i].x, corners[i].y, d, d);
        circles.addEllipse (area);
        digits.addFittedText (font, juce::String (i + 1), area.getX(), area.getY(), d, d,
                              juce::Justification::centred, 1, 0.8f);
    }

    juce::Path ring;
    juce::PathStrokeType (1.0f).createStrokedPath (ring, circles);
    cornerMarks[0].setPath (ring);
    juce::Path glyphs;
    digits.createPath (glyphs);
    cornerMarks[1].setPath (glyphs);
}
