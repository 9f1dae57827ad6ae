/*
 * Sets up the controls common to the delay panels and divides their area into a header strip and
 * two rows of four knobs. A flag given at construction picks one of two arrangements: the standard
 * one has ping-pong in the header and the tempo controls in the first knob cell, while the
 * spare-knob one moves the tempo controls to the header and frees a cell for one more knob. The
 * constructor fills the controls list, runs the kit's set-up, then restyles the buttons and starts
 * the followers. Derived panels add their title and may use the helpers here to place a further
 * section beside the delay body.
 */
#include "gui/fxpanels/delays/FX_DelayPanelBase.h"

#include "gui/fxpanels/DelayReverbLayout.h"
#include "gui/fxpanels/DelayReverbTexts.h"
#include "gui/fxpanels/DuckingControls.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"

namespace
{
    namespace Style = ComponentStyleProperties;
    using DelayReverbLayout::part;

    // The constructor pairs these with the labels by position, so the order must match the knob
    // index constants and there must be an entry for each label.
    const char* const knobCaptions[] = { "Time", "LR Offset", "FB", "HP", "LP", "Input", "Mix" };

    // Takes the control by value and hands back the changed copy, which lets a tooltip be added
    // inside the initialiser list.
    FxControl withTooltip (FxControl control, const juce::String& tooltip)
    {
        control.tooltip = tooltip;
        return control;
    }
} // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The synced time is an index into this list: its default of 4 stands for "1/8".
const juce::StringArray& FX_DelayPanelBase::divisionNames()
{
    static const juce::StringArray names{ "1/128", "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1/1" };
    return names;
}

FX_DelayPanelBase::FX_DelayPanelBase (int type, FxDataHandler& data, bool spare)
    : FxKitPanel (type, data)
    , spareKnobLayout (spare)
{
    accentColour = theme->getColour (36);

    // Added before the other children, because later siblings paint in front and the plates must
    // lie behind the controls.
    addAndMakeVisible (headerBackground);
    headerBackground.setFill (theme->getColour (7));

    addAndMakeVisible (clockTypeRow);
    clockTypeRow.setButtonColour (theme->getColour (5));
    clockTypeRow.applyStyle();

    for (size_t i = 0; i < knobLabels.size(); ++i)
        kit.setUpDelayLabel (knobLabels[i], knobCaptions[i], theme->getColour (5), theme->getColour (15), 0.91f);
    // The longest caption gets a smaller size than the 0.91 passed for all of them in the loop.
    knobLabels[lrOffsetKnob].getProperties().set ("fontsize", (double) 0.81f);

    kit.setUpDelayLabel (duckLabels[0], "Sens", theme->getColour (7), theme->getColour (15), 0.99f);
    kit.setUpDelayLabel (duckLabels[1], "Rel", theme->getColour (7), theme->getColour (15), 0.99f);
    // The look draws the duck icon the text names, in the text colour.
    kit.setUpDelayLabel (duckLabel, "Duck", theme->getColour (7), theme->getColour (15), 0.99f);
    // A component keeps only a reference to its look, so the destructor has to take this one off
    // again.
    duckLabel.setLookAndFeel (&svgLabelLook.get());

    using namespace FxControls;
    namespace T = DelayReverbTexts;
    const juce::String timeTip ("Sets the delay time");

    // Ties each control to its stored suffix, defaults and text. The synced time moves in whole
    // steps from 0 to 7, one for each name in divisionNames, so a longer list needs a wider range
    // here too. Its text also takes the clock row, as the N/T/D choice is part of the value shown.
    // The free time is stored under "k" but borrows the slots of "j", so modulation stays put when
    // sync is switched.
    controls = {
        toggle (pingPongButton, "d0", "pingpong", "PingPong", false, false),
        toggle (swapButton, "e0", "Swap", {}, false, false),
        syncToggle (syncButton, "h0", "BPM sync", true, true),
        clockRow (clockTypeRow, "i0", 2, 2),
        modKnob (syncTimeKnob, "j", "STime", timeTip, 4.0f, 4.0,
                 FxValueTexts::syncDivisionText (syncTimeKnob.knob, clockTypeRow, divisionNames()))
            .withRange ({ 0.0, 7.0, 1.0 })
            .withCaptionLabel (knobLabels[timeKnob]),
        withTooltip (sharedSlotKnob (knobs[timeKnob], "k", "j", "Time", 0.5f, 0.5, { 0.0, 1.0 }, T::delayTime), timeTip)
            .withCaptionLabel (knobLabels[timeKnob]),
        modKnob (knobs[lrOffsetKnob], "c", "LR Offset", "Adjusts the delay time offset between left and right",
                 spareKnobLayout ? 0.59f : 0.5f, 0.5, T::lrOffset, true)
            .withCaptionLabel (knobLabels[lrOffsetKnob]),
        modKnob (knobs[feedbackKnob], "l", "FB", "Sets the feedback level", 0.4166667f, (double) 0.4166667f,
                 T::feedbackAmount)
            .withCaptionLabel (knobLabels[feedbackKnob]),
        modKnob (knobs[highPassKnob], "f", "HP", "Sets the frequency of the highpass filter", 0.0f, 0.0,
                 FxValueTexts::logFreqText (20.05, 1200.0))
            .withCaptionLabel (knobLabels[highPassKnob]),
        modKnob (knobs[lowPassKnob], "g", "LP", "Sets the frequency of the lowpass filter", 0.8616f, 0.8616,
                 FxValueTexts::logFreqText (500.05, 20001.0))
            .withCaptionLabel (knobLabels[lowPassKnob]),
        modKnob (knobs[mixKnob], "m", "Mix", "Adjusts the mix balance", 0.3f, 0.3, FxValueTexts::percentText)
            .withCaptionLabel (knobLabels[mixKnob]),
        modKnob (knobs[inputKnob], "u", "Input", "Controls the input gain", 0.91f, 0.91, T::inputGain)
            .withCaptionLabel (knobLabels[inputKnob]),
        toggle (feedbackButtons[0], "n0", "xfb", {}, false, false),
        toggle (feedbackButtons[1], "o0", "inv", "Inverts the feedback signal", false, false),
        DuckingControls::sensitivity (duckBoxes[0], duckLabels[0], "w0"),
        DuckingControls::release (duckBoxes[1], duckLabels[1], "x0"),
        toggle (reverseButton, "A0", "REV", "Reverses the delayed signal", false, false),
    };

    // Reads the finished list, so it cannot move above it. styleButtons comes after it so that its
    // colours and looks have the last word.
    setUpControls (0.65f, 0.7f);
    styleButtons();

    useTempoSync (timeSync);
    // Swapping channels matters only with ping-pong on, so the button's visibility follows that
    // toggle.
    swapFollower.follow (pingPongButton.getToggleStateValue(),
                         [this] { swapButton.setVisible (pingPongButton.getToggleState()); });
    // Sets the starting state directly, without relying on the follower having been called yet.
    swapButton.setVisible (pingPongButton.getToggleState());
    timeSync.update();

    applyUnitColour();
}

FX_DelayPanelBase::~FX_DelayPanelBase()
{
    // The body of a destructor runs before the members go, so the looks still exist here. They
    // must be detached first, since a look may not be destroyed while a component uses it.
    // Clearing a button that has no look of its own does nothing.
    duckLabel.setLookAndFeel (nullptr);
    for (auto* b : { &pingPongButton, &reverseButton, &swapButton, &feedbackButtons[0], &feedbackButtons[1] })
        b->setLookAndFeel (nullptr);
}

void FX_DelayPanelBase::setUpDelayTitle (const juce::String& title, float fontSize)
{
    setUpTitleLabel (titleLabel, title, accentColour, theme->getColour (8), fontSize);
    // The title set-up has just written the accent colour, so the unit's own colour is applied
    // again after it.
    applyUnitColour();
}

void FX_DelayPanelBase::styleButtons()
{
    const auto on = theme->getColour (16), body = theme->getColour (7), textOff = theme->getColour (19),
               textOn = theme->getColour (18);
    // The colours shared by the three buttons that use the header's scheme. It captures by
    // reference, which is fine as it is called only within this method.
    const auto headerColours = [&] (juce::TextButton& b)
    {
        b.setColour (juce::TextButton::buttonOnColourId, on);
        b.setColour (juce::TextButton::buttonColourId, body);
        b.setColour (juce::TextButton::textColourOffId, textOff);
        b.setColour (juce::TextButton::textColourOnId, textOn);
    };

    for (auto& b : feedbackButtons)
        Style::setColour (b, "outlinecolor", theme->getColour (16).darker (0.7f));

    Style::setColour (pingPongButton, "outlinecolor", theme->getColour (7).brighter (0.38f));
    headerColours (pingPongButton);

    reverseButton.setLookAndFeel (&kit.dirButtonLook.get());
    // The spare-knob layout gives this button a narrower part of the header, hence the smaller
    // text.
    reverseButton.getProperties().set ("fontsize", (double) (spareKnobLayout ? 0.58f : 0.68f));
    Style::setColour (reverseButton, "outlinecolor", theme->getColour (7).brighter (0.38f));
    headerColours (reverseButton);

    swapButton.setLookAndFeel (&kit.dirButtonLook.get());
    Style::setColour (swapButton, "outlinecolor", theme->getColour (7).brighter (0.3f));
    headerColours (swapButton);

    // The sync toggle sits on a knob plate (standard) or on the header (spare-knob layout).
    const auto plate = spareKnobLayout ? theme->getColour (7) : theme->getColour (5);
    // Tells the look which colour lies behind the toggle, so it has to change along with the place
    // the toggle is given in layoutDelayBody.
    Style::setColour (syncButton, "bgcolor", plate);
    Style::setColour (syncButton, "outlinecolor", spareKnobLayout ? juce::Colour (0xff808080) : theme->getColour (7));
    syncButton.setColour (juce::TextButton::buttonOnColourId, theme->getColour (3).brighter (0.1f));
    syncButton.setColour (juce::TextButton::buttonColourId,
                          spareKnobLayout ? theme->getColour (7) : theme->getColour (5).darker (0.2f));
    syncButton.setColour (juce::TextButton::textColourOffId, theme->getColour (3).darker (0.2f));
    syncButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));

    if (spareKnobLayout)
    {
        // Replaces the colour set in the constructor, which suits the knob cell, because here the
        // row stands on the header. The grey outlines match the one given to the sync toggle
        // above.
        clockTypeRow.setButtonColour (theme->getColour (7));
        for (int i = 0; i < clockTypeRow.getNumButtons(); ++i)
            Style::setColour (clockTypeRow.getButton (i), "outlinecolor", juce::Colour (0xff808080));
    }
}

void FX_DelayPanelBase::resetExtras()
{
    // The free time shows the synced time's slots; its own slot
    // properties are cleared too, as older states may carry them.
    for (int i = 1; i <= 4; ++i)
        unitTree.setProperty (prefix + "k" + juce::String (i), 0.0, nullptr);
}

void FX_DelayPanelBase::powerStateChanged()
{
    FxKitPanel::powerStateChanged();
}

void FX_DelayPanelBase::powerExtras (bool on)
{
    // The duck icon is a label outside the controls list, so it is switched here by hand, and it
    // is hidden as well as disabled while the unit is off.
    duckLabel.setEnabled (on);
    duckLabel.setVisible (on);
}

juce::Rectangle<int> FX_DelayPanelBase::insetBody() const
{
    return DelayReverbLayout::insetBody (getBodyArea());
}

juce::Rectangle<int> FX_DelayPanelBase::layoutBaseAndDivider (juce::DrawablePath& divider)
{
    const auto body = insetBody();
    const auto x = body.getX(), y = body.getY(), w = body.getWidth(), h = body.getHeight();

    // The delay body's width follows from its height, about 126 for a height of 100, so its
    // proportions hold however wide the panel is. If the panel is narrower than that, the body
    // takes all of it, and the gap and the returned rectangle both have zero width.
    const auto m = juce::jmin (w, part (1.26455f, h));
    layoutDelayBody ({ x, y, m, h });

    const auto x1 = x + m, w1 = w - m;
    const auto g = juce::jmin (w1, part (0.09f, w1));

    divider.setPath (DelayReverbLayout::dividerLine (x1, g, y, h));

    // What is left to the right of the divider, for the derived panel's own section.
    return { x1 + g, y, w1 - g, h };
}

void FX_DelayPanelBase::addSectionPaths (juce::DrawablePath& divider, juce::DrawablePath& plate)
{
    // Both must be added before the section's controls, or the plate would paint over them. The
    // plate itself lies in front of the divider.
    addAndMakeVisible (divider);
    divider.setFill (juce::Colour (0xff080808));
    addAndMakeVisible (plate);
    plate.setFill (theme->getColour (7));
}

void FX_DelayPanelBase::layoutDelayBody (juce::Rectangle<int> area)
{
    // Leaves every bound as it was, so the children keep their last places while the unit is
    // minimised.
    if (isMinimised())
        return;

    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    //==========================================================================
    // Header strip: the left box (toggles, or the tempo controls) and the
    // right box (ducking).
    const auto H = juce::jmin (h, part (0.26f, h));
    const auto m = juce::jmin (H, juce::jlimit (1, 8, part (0.14f, H)));
    const auto Hs = H - m;
    const auto g = juce::jlimit (1, 12, part (0.055f, Hs));
    const auto R = juce::jmin (w, part (0.59f, w));
    const auto L = w - R;

    // Each plate gives up g on its inner side, so the space between them is twice g. With w = 100,
    // R = 59 and g = 2, the left plate ends at 39 and the right one starts at 43.
    const auto leftW = L - juce::jmin (g, L), rightW = R - juce::jmin (g, R);
    juce::Path plates;
    plates.addRoundedRectangle ((float) x, (float) y, (float) leftW, (float) Hs, 2.0f);
    plates.addRoundedRectangle ((float) (x + w - R + juce::jmin (g, R)), (float) y, (float) rightW, (float) Hs, 2.0f);
    headerBackground.setPath (plates);

    const auto p = part (0.1f, Hs);
    // The padding is taken from the plate's height on all four sides, and the jmax keeps a tiny
    // header from giving negative sizes.
    const juce::Rectangle<int> inner (x + p, y + p, juce::jmax (0, leftW - 2 * p), juce::jmax (0, Hs - 2 * p));
    const auto Hi = inner.getHeight();

    if (! spareKnobLayout)
    {
        const auto half = juce::jmin (inner.getWidth(), part (0.5f, inner.getWidth()));
        const auto dx = part (0.1f, Hi), dy = part (0.13f, Hi);
        pingPongButton.setBounds (inner.withWidth (half).reduced (dx, dy));
        reverseButton.setBounds (inner.withTrimmedLeft (half).reduced (dx, dy));
    }
    else
    {
        const auto leftPart = juce::jmin (inner.getWidth(), part (0.61f, inner.getWidth()));
        auto a = inner.withWidth (leftPart).reduced (part (0.07f, Hi), part (0.05f, Hi));
        a.setWidth (a.getWidth() - part (0.08f, a.getWidth()));

        // The sync toggle takes the upper 46%, indented by a tenth on both sides, and the N/T/D
        // row spans the full width under it.
        const auto top = part (0.46f, a.getHeight());
        syncButton.setBounds (a.getX() + part (0.1f, a.getWidth()), a.getY(),
                              juce::jmax (0, a.getWidth() - 2 * part (0.1f, a.getWidth())), top - part (0.09f, top));
        const auto rest = a.getHeight() - top;
        const auto gap = part (0.1f, rest);
        clockTypeRow.setBounds (a.getX(), a.getY() + top + gap, a.getWidth(), rest - gap);

        // Reverse fills the right part; this layout shows no ping-pong.
        const auto dx = part (0.1f, Hi);
        // Measured from the clock row's height, so that row has to be placed first.
        const auto dy = part (0.13f, clockTypeRow.getHeight());
        reverseButton.setBounds (inner.withTrimmedLeft (leftPart).reduced (dx, dy));
        pingPongButton.setBounds ({});
    }

    // The channel swap and the cross feedback are kept, bound and reset
    // like the others, but no delay places them.
    swapButton.setBounds ({});
    feedbackButtons[0].setBounds ({});

    // Right box: duck icon, then the sensitivity and release columns.
    {
        const juce::Rectangle<int> box (x + w - R + juce::jmin (g, R) + p, inner.getY(), juce::jmax (0, rightW - 2 * p),
                                        Hi);
        // Tied to the height, which keeps the icon nearly square as the panel grows wider.
        const auto iconW = juce::jmin (box.getWidth(), part (0.9f, Hi));
        duckLabel.setBounds (box.withWidth (iconW));
        auto rest = box.getWidth() - iconW;
        const auto gap = juce::jmin (rest, part (0.12f, Hi));
        rest -= gap;
        // Each column takes 47% of the rest, and the second is set against the right end. With 100
        // left, they cover 0 to 47 and 53 to 100.
        const auto colW = juce::jmin (rest, part (0.47f, rest));
        const auto restX = box.getX() + iconW + gap;
        const int columnX[] = { restX, restX + rest - juce::jmin (colW, rest) };
        // The caption takes 40% of the height, and a tenth of the remainder separates it from its
        // box. For a height of 50 that is a caption of 20, a gap of 5 less 2 and a box of 27.
        const auto labelH = juce::jmin (Hi, part (0.4f, Hi));
        const auto boxTop = part (0.1f, Hi - labelH);

        for (int i = 0; i < 2; ++i)
        {
            const auto cw = i == 0 ? colW : juce::jmin (colW, rest);
            duckLabels[(size_t) i].setBounds (columnX[i], box.getY(), cw, labelH);
            duckBoxes[(size_t) i].setBounds (columnX[i], box.getY() + labelH + boxTop, cw, Hi - labelH - boxTop);
        }
    }

    //==========================================================================
    // Knob area: two rows of four cells.
    const auto ky = y + H, kh = h - H;
    const auto mk = juce::jmin (kh, juce::jlimit (1, 12, part (0.08f, Hs)));
    const auto rest = kh - mk;
    // Both rows have the same height, 49.3% of the space. The second is measured up from the
    // bottom edge, so the leftover falls between the rows: for 1000 they are 493 each with 14
    // between.
    const auto r1 = juce::jmin (rest, part (0.493f, rest));
    const auto r2 = juce::jmin (rest - r1, r1);
    const auto y1 = ky + mk, y2 = y + h - r2;

    // Four columns of 22% and three gaps of 4% add up to the whole width, so col0 only spreads
    // what rounding leaves over.
    const auto kw = part (0.22f, w), kg = part (0.04f, w);
    const auto col0 = x + part (0.5f, w - 3 * kg - 4 * kw);
    const auto col = [&] (int i) { return col0 + i * (kw + kg); };

    const auto ls = juce::jmin (r1, part (0.28f, r1));
    // The caption is cut short by 1 to 8 pixels while the knob still starts at ls, which keeps a
    // gap between the two.
    const auto lh1 = ls - juce::jmin (ls, juce::jlimit (1, 8, part (0.1f, ls)));
    const auto placeRow1 = [&] (int column, juce::Component& label, juce::Component& knob)
    {
        label.setBounds (col (column), y1, kw, lh1);
        knob.setBounds (col (column), y1 + ls, kw, r1 - ls);
    };

    if (! spareKnobLayout)
    {
        auto c =
            juce::Rectangle<int> (col (0), y1, kw, r1).reduced (juce::jmax (1, part (0.03f, kw)), part (0.09f, r1));
        // Trims the bottom only, lifting the pair a little within the cell.
        c.setHeight (c.getHeight() - part (0.13f, c.getHeight()));
        const auto t = part (0.43f, c.getHeight());
        syncButton.setBounds (c.getX() + part (0.09f, c.getWidth()), c.getY(),
                              juce::jmax (0, c.getWidth() - 2 * part (0.09f, c.getWidth())), t);
        // As high as the toggle and set against the bottom. In a cell of 100 the toggle covers 0
        // to 43 and the row 57 to 100.
        const auto clockH = juce::jmin (c.getHeight() - t, t);
        clockTypeRow.setBounds (c.getX(), c.getBottom() - clockH, c.getWidth(), clockH);

        placeRow1 (1, knobLabels[timeKnob], knobs[timeKnob]);
        placeRow1 (2, knobLabels[lrOffsetKnob], knobs[lrOffsetKnob]);
        placeRow1 (3, knobLabels[feedbackKnob], knobs[feedbackKnob]);
    }
    else
    {
        // With the tempo controls in the header, the time knob moves to the first column and the
        // spare knob takes the second.
        placeRow1 (0, knobLabels[timeKnob], knobs[timeKnob]);
        placeRow1 (1, spareLabel, spareKnob);
        placeRow1 (2, knobLabels[lrOffsetKnob], knobs[lrOffsetKnob]);
        placeRow1 (3, knobLabels[feedbackKnob], knobs[feedbackKnob]);
    }
    // Copies the free knob's place, so it must come after either branch has set it.
    syncTimeKnob.setBounds (knobs[timeKnob].getBounds());

    // The feedback cell's caption strip: "inv" at its right end, as wide as
    // the strip is high, and the caption right-aligned against it.
    {
        // Runs after placeRow1, which gave this caption the full column, and reads its left edge
        // before moving it. With kw = 60 and lh1 = 20 the button is 21 wide and starts at 39, and
        // the caption runs from 13 to 34. In a narrow cell the caption stops at the left edge and
        // may shrink to nothing.
        const auto fx = knobLabels[feedbackKnob].getX();
        const auto bw = juce::jmin (kw, part (1.05f, lh1));
        const auto gap = part (0.25f, lh1);
        feedbackButtons[1].setBounds (fx + kw - bw, y1, bw, lh1);
        const auto labelRight = fx + kw - bw - gap;
        const auto labelLeft = juce::jmax (fx, labelRight - bw);
        knobLabels[feedbackKnob].setBounds (labelLeft, y1, juce::jmax (0, labelRight - labelLeft), lh1);
    }

    const auto l2 = juce::jmin (r2, part (0.28f, r2));
    // The order on screen differs from that of the captions array, so labels and knobs are both
    // looked up through this list.
    const int row2[] = { inputKnob, highPassKnob, lowPassKnob, mixKnob };
    for (int i = 0; i < 4; ++i)
    {
        knobLabels[(size_t) row2[i]].setBounds (col (i), y2, kw, l2);
        knobs[(size_t) row2[i]].setBounds (col (i), y2 + l2, kw, r2 - l2);
    }
}
