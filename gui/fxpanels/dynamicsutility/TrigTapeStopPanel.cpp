/*
 * Builds and lays out a trigger effect panel whose time can be set by a free knob or a
 * tempo-synced one. The constructor styles the labels, registers the rows of time and then sets up
 * the controls and the sync switch; resized later splits the body into three stacked bands. Cuts
 * are limited to the space still left, so a very small body gives empty areas instead of negative
 * sizes.
 */
#include "gui/fxpanels/dynamicsutility/TrigTapeStopPanel.h"

#include "gui/fxpanels/modulation/ModFxPanel.h"

namespace
{
    int part (int length, float fraction)
    {
        return ModFxPanel::part (length, fraction);
    }
} // namespace

FX_TapeStopPnl::FX_TapeStopPnl (int type, FxDataHandler& data)
    : TrigFxPanel (type, data, { "e", "Pause", "pause", "Activates the effect" }, std::make_unique<juce::TextButton>())
{
    setUpTitleLabel (titleLabel, titleLabel.getText(), accentColour, theme->getColour (8), 0.77f);

    kit.setUpPanelLabel (time.caption, "Time", juce::Colour (0xff4e4e4e), juce::Colour (0xffd0d0d0), 0.9f);
    time.caption.setJustificationType (juce::Justification::centredLeft);
    time.clockRow.setButtonColour (juce::Colour (0xff1f1f1f));

    time.addRows (controls, "Sets the amout of time until tape reel stops", 0.5f, timeText, 4.0f);
    extraSlotSuffixes = { "d1", "d2", "d3", "d4" };
    setUpControls (0.55f);
    useTempoSync (time.sync);
}

juce::String FX_TapeStopPnl::timeText (double v)
{
    // A curve value of 0 reads 5 ms and a value of 1 reads 4004 ms, as 4004.5 is floored.
    return juce::String ((int) std::floor (FxValueTexts::normalisedExpCurve20 (v) * 3999.5 + 5.0)) + " ms";
}

void FX_TapeStopPnl::resized()
{
    layoutFrame();
    if (isMinimised())
        return;

    const auto body = getBodyArea();
    const auto c = juce::jlimit (1, 12, part (body.getHeight(), 0.03f));
    const auto x0 = body.getX() + c, y0 = body.getY() + c;
    const auto u = juce::jmax (body.getWidth() - 2 * c, 0), g0 = juce::jmax (body.getHeight() - 2 * c, 0);

    // Top band: the trigger block.
    const auto l = juce::jmin (g0, part (g0, 0.41f));
    const auto t = juce::jlimit (1, 8, part (l, 0.07f));
    const auto h1 = l - juce::jmin (l, t);
    const auto r = g0 - l;
    const auto y1 = y0 + l;

    const auto b = juce::jmin (u, part (u, 0.28f));
    const auto a = u - b;
    triggerButton->setBounds (x0 + part (a, 0.1f), y0 + part (h1, 0.15f), juce::jmax (a - 2 * part (a, 0.1f), 0),
                              juce::jmax (h1 - 2 * part (h1, 0.15f), 0));
    const juce::Rectangle<int> triggerPart (x0, y0, a, h1);
    // The slot part gives up its first pixel to stay clear of the trigger part; with b at 0
    // nothing is taken, so its width cannot reach -1.
    const juce::Rectangle<int> slotPart (x0 + a + juce::jmin (b, 1), y0, b - juce::jmin (b, 1), h1);
    const auto mx = juce::jmax (part (slotPart.getWidth(), 0.1f), 1), my = juce::jmax (part (h1, 0.08f), 1);
    triggerSlots.setBounds (slotPart.getX() + mx, slotPart.getY() + my, juce::jmax (slotPart.getWidth() - 2 * mx, 0),
                            juce::jmax (h1 - 2 * my, 0));

    // Second band: sync toggle and N/T/D row.
    const auto h2 = juce::jmin (r, part (h1, 0.43f));
    // Taking the gap from r - h2 keeps h3 at zero or more further down, even when the second band
    // uses up all of r.
    const auto q = juce::jmin (r - h2, part (h2, 0.25f));
    const juce::Rectangle<int> syncBand (x0, y1, u, h2);
    const auto v = part (u, 0.05f), s = juce::jmax (part (h2, 0.18f), 1);
    const auto w2 = juce::jmax (u - 2 * v, 0), rowHeight = juce::jmax (h2 - 2 * s, 0);
    const auto syncWidth = juce::jmin (w2, part (w2, 0.3f));
    time.syncToggle.setBounds (x0 + v, y1 + s, syncWidth, rowHeight);
    const auto rest = w2 - syncWidth;
    const auto rowWidth = juce::jmin (rest, part (rest, 0.83f));
    // Aligned to the right edge, so the unused part of rest becomes the gap after the toggle: a w2
    // of 100 gives a toggle of 30, a row of 58 and 12 between.
    time.clockRow.setBounds (x0 + v + w2 - rowWidth, y1 + s, rowWidth, rowHeight);

    setBlockPaths (triggerPart, slotPart, { syncBand }, 0.225f * (float) h1);

    // Third band: the "Time" caption over the two time knobs.
    const auto y3 = y1 + h2 + q, h3 = r - h2 - q;
    const auto k = part (u, 0.03f), kw = juce::jmax (u - 2 * k, 0);
    const auto hu = juce::jmax (juce::jmin (h3, part (h3, 0.99f)), 0);
    const auto hl = juce::jmin (hu, part (hu, 0.28f));
    const auto labelGap = juce::jlimit (1, 8, part (hl, 0.1f));
    time.caption.setBounds (x0 + k, y3, kw, juce::jmax (hl - labelGap, 0));
    // Both knobs take the same rectangle, so a change to one has to be made to the other as well.
    time.freeKnob.setBounds (x0 + k, y3 + hl, kw, hu - hl);
    time.syncedKnob.setBounds (x0 + k, y3 + hl, kw, hu - hl);
}
