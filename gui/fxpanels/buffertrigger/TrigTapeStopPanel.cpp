/*
 * Sets up and lays out a trigger panel with a single parameter, the stop time, held either by a
 * free knob or by one stepping through tempo divisions. The constructor adds the time rows, has
 * the kit set them up and then connects the sync toggle. The layout stacks the trigger block, the
 * sync row and the captioned knob.
 */
#include "gui/fxpanels/buffertrigger/TrigTapeStopPanel.h"

#include "gui/fxpanels/ModFxPanel.h"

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
    // These belong to the synced knob, which shows the free knob's slots instead.
    extraSlotSuffixes = { "d1", "d2", "d3", "d4" };
    // Must follow addRows, as it works on the rows already in the list.
    setUpControls (0.55f);
    useTempoSync (time.sync);
}

juce::String FX_TapeStopPnl::timeText (double v)
{
    // A curve value of 0 reads "5 ms", and 0.5 gives 2004.75, cut to "2004 ms".
    return juce::String ((int) std::floor (FxValueTexts::normalisedExpCurve20 (v) * 3999.5 + 5.0)) + " ms";
}

void FX_TapeStopPnl::layOutBody (const Bands& bands)
{
    const auto x0 = bands.x0, y0 = bands.y0, u = bands.width, h1 = bands.blockHeight, y1 = bands.y1, r = bands.rest;

    // Top band: the trigger block.
    const auto [triggerPart, slotPart] = placeTriggerBlock ({ x0, y0, u, h1 }, 0.28f);

    // Second band: sync toggle and N/T/D row.
    const auto h2 = juce::jmin (r, part (h1, 0.43f));
    const auto q = juce::jmin (r - h2, part (h2, 0.25f));
    // Spans the full width and is only painted, through setBlockPaths, behind the toggle and the
    // N/T/D row.
    const juce::Rectangle<int> syncBand (x0, y1, u, h2);
    const auto v = part (u, 0.05f), s = juce::jmax (part (h2, 0.18f), 1);
    const auto w2 = juce::jmax (u - 2 * v, 0), rowHeight = juce::jmax (h2 - 2 * s, 0);
    const auto syncWidth = juce::jmin (w2, part (w2, 0.3f));
    time.syncToggle.setBounds (x0 + v, y1 + s, syncWidth, rowHeight);
    const auto rest = w2 - syncWidth;
    const auto rowWidth = juce::jmin (rest, part (rest, 0.83f));
    time.clockRow.setBounds (x0 + v + w2 - rowWidth, y1 + s, rowWidth, rowHeight);

    setBlockPaths (triggerPart, slotPart, { syncBand }, 0.225f * (float) h1);

    // Third band: the "Time" caption over the two time knobs.
    const auto y3 = y1 + h2 + q, h3 = r - h2 - q;
    const auto k = part (u, 0.03f), kw = juce::jmax (u - 2 * k, 0);
    const auto hu = juce::jmax (juce::jmin (h3, part (h3, 0.99f)), 0);
    const auto hl = juce::jmin (hu, part (hu, 0.28f));
    // At least 1 even when hl is 0, hence the jmax on the caption's height below.
    const auto labelGap = juce::jlimit (1, 8, part (hl, 0.1f));
    time.caption.setBounds (x0 + k, y3, kw, juce::jmax (hl - labelGap, 0));
    time.freeKnob.setBounds (x0 + k, y3 + hl, kw, hu - hl);
    // Same bounds as the free knob, as only one is in use at a time.
    time.syncedKnob.setBounds (x0 + k, y3 + hl, kw, hu - hl);
}
