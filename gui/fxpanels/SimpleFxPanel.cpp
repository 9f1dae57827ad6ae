/*
 * Builds a one-column panel of captioned knobs from a table chosen by unit type. The constructor
 * asks specFor for the table once, then creates one label and one knob per row, in table order.
 * Each resize hands the body rectangle and the same table to computeLayout and applies the
 * rectangles by index, so rows, captions, knobs and layout entries must stay in the same order and
 * number.
 */
#include "gui/fxpanels/SimpleFxPanel.h"

#include "gui/fxpanels/FxUnitValueTexts.h"
#include "gui/fxpanels/DynamicsUtilityValueTexts.h"

namespace
{
    std::function<int (int)> fractionOf (float f)
    {
        return [f] (int h) { return SimpleFxPanel::part (h, f); };
    }
} // namespace

SimpleFxPanel::Spec SimpleFxPanel::specFor (int type)
{
    using namespace FxValueTexts;
    Spec s;
    // Row sizes are stored as functions, since the body height is known only at layout time; cases
    // that set neither keep these two.
    s.rowHeight = fractionOf (0.32f);
    s.rowGap = fractionOf (0.02f);

    switch (type)
    {
    case 29:
        s.titleFontSize = 0.7f;
        s.rows = { { "c", "Attack", "(De)Emphasizes the attack of transients", 0.5f, bipolarValueText, true },
                   { "d", "Sustain", "Increases/Decreases the sustain portion of the incoming signal", 0.5f,
                     bipolarValueText, true },
                   { "e", "Mix", "Adjusts the mix balance", 1.0f, percentText } };
        break;
    case 30:
        s.rows = { { "c", "Threshold", "Sets the threshold level", 0.84f, limiterThresholdText },
                   { "d", "InGain", "Sets the input gain", 0.5f, outputGainText, true },
                   // The tooltip's wording is the unit's own, typo included.
                   { "e", "Release", "Sest the release time", 0.7f, limiterReleaseText } };
        break;
    case 34:
        s.rows = { { "c", "Gain", "Sets the gain level", 0.5f, outputGainText, true },
                   { "d", "Pan", "Controls the pan position", 0.5f, panText, true },
                   { "e", "Width", "Controls the stereo width", 0.5f, widthText } };
        break;
    case 35:
        s.captionFontSize = 0.91f;
        s.knobFontSize = 0.6f;
        // One row in the middle third: what the centring would give too.
        s.rowHeight = [] (int h) { return h - 2 * part (h, 0.33f); };
        s.rows = { { "c", "Delay", "Sets the delay time", 0.5f, haasDelayText, true } };
        break;
    case 36:
        s.titleFontSize = 0.8f;
        s.captionFontSize = 0.97f;
        s.rowHeight = fractionOf (0.33f);
        s.rowGap = fractionOf (0.1f);
        s.rows = { { "c", "Freq", "Signal below this frequency will become mono", 0.5f, bassMonoFreqText },
                   { "d", "Bass Gain", "Sets the gain level of the mono signal", 0.5f, outputGainText, true } };
        break;
    default:
        break;
    }
    return s;
}

// Every length is clamped so that a tiny body gives empty rectangles instead of negative ones.
// With no rows the loop is skipped and both lists stay empty.
SimpleFxPanel::Layout SimpleFxPanel::computeLayout (juce::Rectangle<int> body, const Spec& spec)
{
    Layout layout;
    const auto h = body.getHeight();
    const auto m = juce::jlimit (1, 12, part (h, 0.03f));
    const auto W = juce::jmax (0, body.getWidth() - 2 * m), H = juce::jmax (0, h - 2 * m);
    const auto X = body.getX() + m;

    const auto n = (int) spec.rows.size();
    const auto R = juce::jmax (0, spec.rowHeight (H)), G = juce::jmax (0, spec.rowGap (H));
    // The rows are centred by halving what they leave over. A body 220 high has margin 6 and inner
    // height 208; three default rows of 66 with gaps of 4 leave 2, so T is 1.
    const auto T = (H - n * R - (n - 1) * G) / 2;

    for (int i = 0; i < n; ++i)
    {
        const auto y = body.getY() + m + T + i * (R + G);
        // L is the caption band including the gap g below it: a row of 66 gives L = 17 and g = 1,
        // so the caption is 16 high and the knob takes the remaining 49.
        const auto L = juce::jmin (part (R, 0.27f), R);
        const auto g = juce::jmin (L, juce::jlimit (1, 8, part (L, 0.1f)));
        layout.captions.push_back ({ X, y, W, L - g });
        layout.knobs.push_back ({ X, y + L, W, R - L });
    }
    return layout;
}

SimpleFxPanel::SimpleFxPanel (int type, FxDataHandler& data)
    : FxKitPanel (type, data)
    , spec (specFor (type))
{
    setUpTitleLabel (titleLabel, titleLabel.getText(), accentColour, theme->getColour (8), spec.titleFontSize);

    // The arrays own the new labels and knobs. The row's single default is passed on twice, as
    // float and as double, so the two cannot differ.
    for (const auto& row : spec.rows)
        addCaptionedKnob (
            *captions.add (new juce::Label()), *knobs.add (new NqModulatableKnob()),
            { row.letter, row.caption, row.tooltip, row.bindDefault, (double) row.bindDefault, row.text, row.bipolar },
            spec.captionFontSize);
    setUpControls (spec.knobFontSize);
}

void SimpleFxPanel::resized()
{
    layoutFrame();
    // Minimised, the captions and knobs keep their previous bounds.
    if (isMinimised())
        return;

    const auto layout = computeLayout (getBodyArea(), spec);
    for (int i = 0; i < knobs.size(); ++i)
    {
        captions[i]->setBounds (layout.captions[(size_t) i]);
        knobs[i]->setBounds (layout.knobs[(size_t) i]);
    }
}
