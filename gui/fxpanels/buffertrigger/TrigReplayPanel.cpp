/*
 * Builds the shared panel of the two record-and-play effects and leaves only caption, icon and
 * tooltip to the two small classes at the end. The constructor first styles the captions, then
 * fills the controls list with one row per parameter, and only then lets the kit set the controls
 * up and ties the time row to its sync toggle. Steps that override the kit's styling, for the
 * filter boxes and the pan dial, come last. At layout time the base hands over the measured bands,
 * and layOutBody divides them from top to bottom, passing the rectangles on to the base for the
 * painted background.
 */
#include "gui/fxpanels/buffertrigger/TrigReplayPanel.h"

#include "gui/fxpanels/ModFxPanel.h"

namespace
{
    // A using-declaration at namespace scope cannot name a class's static member, so this wrapper
    // gives the layout code the short name. The length comes first and the fraction second.
    int part (int length, float fraction)
    {
        return ModFxPanel::part (length, fraction);
    }

    // A caption and its number box in one part of the filter row.
    void placeCaptionedBox (int x, int y, int w, int h, juce::Component& caption, juce::Component& box)
    {
        // The caption takes 30% of the width, then comes a gap of 15% of the caption but at least
        // one pixel, and the box gets what remains. With w = 100 that is a caption of 30, a gap of
        // about 4 and a box of about 66. The gap is capped at w - k, so a very narrow part gives a
        // box of width 0, not a negative one.
        const auto k = juce::jmin (w, part (w, 0.3f));
        const auto gap = juce::jmin (w - k, juce::jmax (part (k, 0.15f), 1));
        caption.setBounds (x, y, k, h);
        box.setBounds (x + k + gap, y, w - k - gap, h);
    }
} // namespace

TrigReplayPanel::TrigReplayPanel (int type, FxDataHandler& data, TriggerIdentity s)
    : TrigFxPanel (type, data, std::move (s), std::make_unique<juce::TextButton>())
{
    using namespace FxControls;
    setUpTitleLabel (titleLabel, titleLabel.getText(), accentColour, theme->getColour (8), 0.85f);
    time.clockRow.setButtonColour (theme->getColour (7));

    // The shared set-up passes an empty text, so each caption gets its words separately below.
    for (auto* caption : { &time.caption, &speedCaption, &volumeCaption, &mixCaption })
        kit.setUpPanelLabel (*caption, {}, theme->getColour (5), theme->getColour (15), 0.7f);
    time.caption.setText ("Duration", juce::dontSendNotification);
    speedCaption.setText ("Play Spd", juce::dontSendNotification);
    volumeCaption.setText ("Volume", juce::dontSendNotification);
    mixCaption.setText ("Mix", juce::dontSendNotification);
    speedCaption.getProperties().set ("fontsize", 0.65);
    volumeCaption.getProperties().set ("fontsize", 0.68);

    for (auto* caption : { &lpCaption, &hpCaption })
    {
        kit.setUpPanelLabel (*caption, caption == &lpCaption ? "LP" : "HP", theme->getColour (7), theme->getColour (15),
                             0.75f);
        caption->setJustificationType (juce::Justification::centred);
    }

    const auto timeTip = juce::String ("Sets the recording time");
    // This call must come before the other rows are added: the next two lines rename its rows by
    // position, 0 and 1.
    time.addRows (controls, timeTip, 0.4f, durationText, 2.0f);
    controls.front().caption = "Duration";
    controls[1].caption = "Time";
    controls.push_back (modKnob (speed, "h", "Play Spd", "Sets the playback speed", 0.5f, 0.5, playSpeedText, true)
                            .withCaptionLabel (speedCaption));
    // The text is the value times 200, rounded down and without a unit: the default 0.5 reads 100
    // and full travel reads 200.
    controls.push_back (modKnob (volume, "i", "Volume", "Controls the output volume", 0.5f, 0.5,
                                 [] (double v) { return FxValueTexts::text (std::floor (v * 200.0)); })
                            .withCaptionLabel (volumeCaption));
    controls.push_back (modKnob (mix, "j", "Mix", "Adjusts the mix balance", 1.0f, 1.0, FxValueTexts::percentText)
                            .withCaptionLabel (mixCaption));
    // The two filter boxes start at opposite ends of their travel, the low-pass at 1 and the
    // high-pass at 0, so both begin with their widest pass band.
    controls.push_back (numberBox (lowPass, "k0", "LP", "Sets the cutoff frequency of the lowpass filter", 1.0f, 1.0,
                                   FxValueTexts::logFreqText (50.05, 20001.0))
                            .withCaptionLabel (lpCaption));
    controls.push_back (numberBox (highPass, "l0", "HP", "Sets the cutoff frequency of the highpass filter", 0.0f, 0.0,
                                   FxValueTexts::logFreqText (20.05, 5001.0))
                            .withCaptionLabel (hpCaption));
    controls.push_back (modKnob (pan, "m", "Pan", {}, 0.5f, 0.5, {}));
    // The synced knob shows the free knob's slots, so no knob of the kit owns these four suffixes
    // and they have to be named here to be reset.
    extraSlotSuffixes = { "d1", "d2", "d3", "d4" };

    // Works on the finished controls list, so a new row has to be pushed above this line. The
    // styling calls that follow replace parts of what it sets and would be lost if they ran
    // earlier.
    setUpControls (0.55f, 0.7f);
    useTempoSync (time.sync);

    styleNumberBox (lowPass);
    styleNumberBox (highPass);

    setUpPanKnob();
}

void TrigReplayPanel::setUpPanKnob()
{
    auto& dial = pan.knob;
    dial.setName ("Pan");
    pan.setBackgroundColour (theme->getColour (5));
    dial.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcecece));
    dial.setColour (juce::Slider::thumbColourId, juce::Colours::white);
    pan.setSubKnobColour (juce::Colour (0xff3f3f3f));
    pan.setFontSize (1.6f);
    // A round dial, not the kit's number box. Its slots stand beside it: the
    // top band is low, and slots under the dial would leave its caption
    // too small to read at the smallest editor size.
    pan.numberBoxLayout = false;
    pan.slotsBeside = 1;
    dial.setMouseCursor (juce::MouseCursor::NormalCursor);
    pan.slotSizeFraction = 0.3f;
    // Lays the knob out again with the slot placement and size just assigned.
    pan.resized();
    dial.setLookAndFeel (&flatKnobLook.get());
    dial.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xffbbbbbb));
    dial.setColour (juce::Slider::textBoxBackgroundColourId, theme->getColour (22));
    dial.getProperties().set ("fontface", "Medium");
    dial.getProperties().set ("fontsize", 1.5);
    // A pan turned fully left lands exactly on the end.
    pan.setCentreSnap (0.0, 0.01);
}

// The exponential curve is applied first, then the scale and the offset of 5, and the fraction is
// dropped. A curve value of 0 reads "5 ms", and 0.5 gives 503.25 and reads "503 ms".
juce::String TrigReplayPanel::durationText (double v)
{
    return juce::String ((int) std::floor (FxValueTexts::normalisedExpCurve20 (v) * 996.5 + 5.0)) + " ms";
}

juce::String TrigReplayPanel::playSpeedText (double v)
{
    // Written as two negated comparisons, the test also catches a value that is not a number,
    // which then reads as the neutral speed.
    if (! (v < 0.5) && ! (v > 0.5))
        return "x1.0";
    // Each half has its own linear scale in hundredths, cut down to a whole hundredth. Above the
    // centre, 0.75 gives 250 and reads as 2.5, and 1 gives 400 and reads as 4. Below it, 0 gives
    // 25 and reads as 0.25, while 0.25 gives 62.5 and reads as 0.62. Both halves meet at 100 in
    // the centre.
    if (v > 0.5)
        return "x" + FxValueTexts::text (std::floor ((v - 0.5) * 300.0 * 2.0 + 100.0) * 0.01);
    return "x" + FxValueTexts::text (std::floor (v * 75.0 * 2.0 + 25.0) * 0.01);
}

void TrigReplayPanel::layOutBody (const Bands& bands)
{
    const auto x0 = bands.x0, y0 = bands.y0, u = bands.width, h1 = bands.blockHeight, y1 = bands.y1, r = bands.rest;

    // Top band: the trigger block and the pan knob at its right.
    const auto p = juce::jmin (u, part (u, 0.33f));
    // The pan's third of the width keeps 5% of itself free at the right edge, and the trigger
    // block ends 9% of that third before the knob begins.
    pan.setBounds (x0 + u - p, y0, p - juce::jmin (p, part (p, 0.05f)), h1);
    const auto m = (u - p) - juce::jmin (u - p, part (p, 0.09f));

    const auto [triggerPart, slotPart] = placeTriggerBlock ({ x0, y0, m, h1 }, 0.22f);

    // Second band: sync row at the left, the filter boxes at the right.
    const auto h2 = juce::jmin (r, part (h1, 0.43f));
    const auto q = juce::jmin (r - h2, part (h2, 0.25f));
    // The boxes split the width 35 to 65, and d is the gap between them, taken from the right box
    // alone. With u = 200 the left box is 70 wide and the right one starts about 6 further on.
    const auto A = juce::jmin (u, part (u, 0.65f)), d = juce::jmin (A, part (A, 0.05f));
    const juce::Rectangle<int> rightBox (x0 + u - A + d, y1, A - d, h2), leftBox (x0, y1, u - A, h2);

    const auto L = u - A;
    const auto v = part (L, 0.05f), s = juce::jmax (part (h2, 0.18f), 1);
    const auto w2 = juce::jmax (L - 2 * v, 0), rowHeight = juce::jmax (h2 - 2 * s, 0);
    const auto e = juce::jmin (w2, part (w2, 0.3f));
    time.syncToggle.setBounds (x0 + v, y1 + s, e, rowHeight);
    const auto n = juce::jmin (w2 - e, part (w2 - e, 0.88f));
    // The N/T/D row is placed from the right end, so the space left over falls between it and the
    // sync toggle.
    time.clockRow.setBounds (x0 + v + w2 - n, y1 + s, n, rowHeight);

    const auto my2 = juce::jmax (part (h2, 0.08f), 1), mx2 = part (rightBox.getWidth(), 0.035f);
    const auto inner = rightBox.reduced (mx2, my2);
    const auto z = part (inner.getHeight(), 0.18f);
    const auto fy = inner.getY() + z, fh = juce::jmax (inner.getHeight() - 2 * z, 0);
    const auto wr = juce::jmax (inner.getWidth(), 0);
    // Each filter part takes 47% of the inner width, the high-pass from the left edge and the
    // low-pass against the right, which leaves about 6% between them. Capping wl at wr - wh keeps
    // the two from overlapping.
    const auto wh = juce::jmin (wr, part (wr, 0.47f)), wl = juce::jmin (wr - wh, wh);
    placeCaptionedBox (inner.getX(), fy, wh, fh, hpCaption, highPass);
    placeCaptionedBox (inner.getX() + wr - wl, fy, wl, fh, lpCaption, lowPass);

    // Needs both parts returned by placeTriggerBlock. The sync and filter boxes go along as
    // extras, so one background path covers them all.
    setBlockPaths (triggerPart, slotPart, { leftBox, rightBox }, 0.225f * (float) h1);

    // The knob row, centred.
    const auto y3 = y1 + h2 + q, h3 = r - h2 - q;
    const auto hu = juce::jmin (h3, part (h3, 0.99f));
    const auto hl = juce::jmin (hu, part (hu, 0.28f));
    const auto kw = part (u, 0.23f), sp = part (u, 0.026f);
    // Four columns and three gaps take 99.8% of the width, and half of the remainder goes to the
    // left.
    const auto x = x0 + (int) ((double) (u - 4 * kw - 3 * sp) * 0.5);
    const std::array<std::pair<juce::Component*, juce::Component*>, 4> columns{ { { &time.caption, &time.freeKnob },
                                                                                  { &speedCaption, &speed },
                                                                                  { &volumeCaption, &volume },
                                                                                  { &mixCaption, &mix } } };
    for (size_t i = 0; i < columns.size(); ++i)
    {
        const auto cx = x + (int) i * (kw + sp);
        columns[i].first->setBounds (cx, y3, kw, hl);
        columns[i].second->setBounds (cx, y3 + hl, kw, juce::jmax (hu - hl, 0));
    }
    // Both time knobs fill the same cell, since the sync toggle decides which of them is in use.
    time.syncedKnob.setBounds (time.freeKnob.getBounds());
}

// Shares the letter "e" with the repeat, so both store their trigger and its slots under the same
// suffixes.
FX_ReversePnl::FX_ReversePnl (int type, FxDataHandler& data)
    : TrigReplayPanel (
          type, data,
          { "e", "Reverse", "reverse", "Activates the effect, records the input signal and playback it reversely" })
{
}

FX_RepeatPnl::FX_RepeatPnl (int type, FxDataHandler& data)
    : TrigReplayPanel (type, data,
                       { "e", "Repeat", "repeat", "Activates the effect, records the input signal and playback it" })
{
}
