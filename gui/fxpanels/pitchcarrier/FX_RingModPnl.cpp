/*
 * Stacks three captioned knobs in one column. The constructor fills a frequency table that the
 * first knob's value text reads, then registers the knobs; resized() divides the body into three
 * equal rows.
 */
#include "gui/fxpanels/pitchcarrier/FX_RingModPnl.h"

#include "gui/fxpanels/FxUnitValueTexts.h"

namespace
{
    int part (int length, float fraction)
    {
        // The cast drops the fraction: part (16, 0.1f) is 1.
        return (int) ((float) length * fraction);
    }
} // namespace

FX_RingModPnl::FX_RingModPnl (int type, FxDataHandler& data)
    : FxKitPanel (type, data)
{
    using namespace FxValueTexts;

    // Filled before ringFreqText() below is handed the table.
    initialiseRingFreqTable (freqTable);

    const CaptionedKnob rows[] = {
        { "c", "Freq", "Sets the modulation frequency", 0.5f, 0.5, ringFreqText (freqTable) },
        { "d", "L-R Ofst", "Adjusts the frequency offset betwen left and right", 0.5f, 0.5, bipolarValueText, true },
        { "e", "Mix", "Adjusts the mix balance", 1.0f, 1.0, percentText },
    };
    for (size_t i = 0; i < knobs.size(); ++i)
        addCaptionedKnob (captions[i], knobs[i], rows[i], 0.95f);

    // Value texts at 0.7 of the box height: the knobs' own font size shares
    // the property and is replaced by it.
    setUpControls (0.7f);

    setUpTitleLabel (titleLabel, titleLabel.getText(), accentColour, theme->getColour (8), 0.8f);
}

void FX_RingModPnl::resized()
{
    layoutFrame();
    if (isMinimised())
        return;

    const auto body = getBodyArea();
    const auto m = juce::jlimit (1, 12, part (body.getHeight(), 0.03f));
    const auto W = juce::jmax (0, body.getWidth() - 2 * m), H = juce::jmax (0, body.getHeight() - 2 * m);
    const auto f = part (H, 0.32f), g = part (H, 0.02f);
    // Three rows and two gaps make up the full height, so what is centred here is the rounding
    // rest. H = 190 gives f = 60, g = 3 and a rest of 4, so y starts 2 lower.
    auto y = body.getY() + m + (H - 3 * f - 2 * g) / 2;

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        // A row of 60 gives l = 16 and r = 1: a caption 15 high, a gap of 1 and a knob of 44.
        const auto l = juce::jmin (part (f, 0.27f), f);
        const auto r = juce::jlimit (1, 8, part (l, 0.1f));
        captions[i].setBounds (body.getX() + m, y, W, l - juce::jmin (l, r));
        knobs[i].setBounds (body.getX() + m, y + l, W, f - l);
        y += f + g;
    }
}
