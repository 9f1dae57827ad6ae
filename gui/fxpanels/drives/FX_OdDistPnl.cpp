/*
 * Builds the overdrive/distortion panel and lays it out by hand in place of the shared frame. The
 * constructor fills the control list and then sets it up, with three tone boxes added beside the
 * knobs. On each resize the body is split from the top into a tone strip, a gap and two rows,
 * every size being a truncated fraction of its parent. Clamps keep widths and heights from going
 * negative in a tiny body.
 */
#include "gui/fxpanels/drives/FX_OdDistPnl.h"

#include "gui/fxpanels/FxUnitValueTexts.h"

FX_OdDistPnl::FX_OdDistPnl (int type, FxDataHandler& data)
    : DriveFxPanel (type, data, {})
{
    using namespace FxValueTexts;

    setTitleFontSize (0.78f);
    addKnobCells ({ { "c", "Drive", "Sets the drive level", 0.0f, percentValueText },
                    { "d", "Gain", "Sets the output gain", 0.5f, outputGainText, true },
                    { "e", "Mix", "Adjusts the mix balance", 1.0f, percentText } },
                  0.88f);
    controls.push_back (FxControls::modeRow (modeRow, "f0"));

    const char* const names[] = { "Low", "Mid", "High" };
    const char* const suffixes[] = { "j0", "k0", "l0" };
    for (size_t i = 0; i < 3; ++i)
    {
        kit.setUpPanelLabel (toneCaptions[i], names[i], theme->getColour (7), theme->getColour (15), 0.9f);
        toneCaptions[i].setJustificationType (juce::Justification::centred);
        // The tone rows have to join the list before setUpDriveControls runs below, or they would
        // miss the set-up.
        controls.push_back (FxControls::numberBox (toneBoxes[i], suffixes[i], names[i],
                                                   juce::String (names[i]) + " gain", 0.5f, 0.5, signedDbText, true)
                                .withCaptionLabel (toneCaptions[i]));
    }

    setUpDriveControls (0.65f);
}

FX_OdDistPnl::~FX_OdDistPnl() = default;

void FX_OdDistPnl::resized()
{
    layoutFrame();
    // A minimised panel keeps the bounds of its last full layout.
    if (isMinimised())
        return;

    const auto body = getBodyArea();
    const auto m = juce::jlimit (1, 12, part (body.getHeight(), 0.03f));
    const auto X = body.getX() + m, Y = body.getY() + m;
    const auto W = juce::jmax (0, body.getWidth() - 2 * m), H = juce::jmax (0, body.getHeight() - 2 * m);

    // The tone strip: three captioned boxes, centred on a dark plate.
    const auto t = juce::jmin (part (H, 0.265f), H);
    // With H = 198, t is 52 and the plate 50 high, leaving 2 pixels of the strip free below it.
    const auto tp = t - juce::jmin (juce::jlimit (1, 8, part (t, 0.05f)), t);
    juce::Path plate;
    plate.addRoundedRectangle ((float) X, (float) Y, (float) W, (float) tp, 2.0f, 2.0f, true, true, true, true);
    replacePath (backdrop, plate);

    const auto a = part (tp, 0.1f), v = part (tp, 0.15f);
    const auto iw = juce::jmax (W - 2 * a, 0), ih = juce::jmax (tp - 2 * v, 0);
    const auto c = part (iw, 0.328f);
    // Truncation leaves a remainder that is split to centre the boxes: iw = 300 gives c = 98, so 6
    // pixels are left and the first column moves right by 3.
    const auto firstX = X + a + (int) ((double) (iw - 3 * c) / 2.0);
    const auto e = part (c, 0.1f);
    // With ih = 36, s is 22 and sg is 3: the caption gets 14 pixels and the box 19, ending exactly
    // at the inner bottom edge.
    const auto s = juce::jmin (part (ih, 0.62f), ih);
    const auto sg = juce::jmin (part (s, 0.15f), s);

    for (size_t i = 0; i < 3; ++i)
    {
        const auto x = firstX + (int) i * c + e;
        const auto w = juce::jmax (c - 2 * e, 0);
        toneCaptions[i].setBounds (x, Y + v, w, ih - s);
        toneBoxes[i].setBounds (x, Y + v + ih - s + sg, w, s - sg);
    }

    // Two rows of two columns: type and drive, then gain and mix.
    const auto g = juce::jmin (juce::jlimit (1, 12, part (tp, 0.08f)), H - t);
    const auto A = H - t - g, y2 = Y + t + g;
    // The lower row is anchored to the bottom, so rounding goes into the gap between the rows: A =
    // 140 gives two rows of 68 and a gap of 4.
    const auto r1 = juce::jmin (part (A, 0.492f), A);
    const auto r2 = juce::jmin (r1, A - r1);
    const auto y3 = y2 + A - r2;
    const auto cw = part (W, 0.45f), cg = part (W, 0.07f);
    const auto lx = X + (int) ((double) (W - 2 * cw - cg) * 0.5), rx = lx + cw + cg;

    const auto inset = part (r1, 0.02f);
    modeRow.setBounds (lx + 1, y2 + inset, juce::jmax (cw - 2, 0), juce::jmax (r1 - 2 * inset, 0));

    const auto l = juce::jmin (part (r1, 0.28f), r1);
    // Indices follow the constructor's table: 0 is Drive, 1 Gain, 2 Mix. With r1 = 68 the caption
    // band is 19 and the caption 18, which leaves a pixel above the knob.
    captions[0]->setBounds (rx, y2, cw, l - juce::jmin (juce::jlimit (1, 8, part (l, 0.1f)), l));
    knobs[0]->setBounds (rx, y2 + l, cw, r1 - l);

    const auto l2 = juce::jmin (part (r2, 0.28f), r2);
    for (int i = 1; i < 3; ++i)
    {
        const auto x = i == 1 ? lx : rx;
        captions[i]->setBounds (x, y3, cw, l2);
        knobs[i]->setBounds (x, y3 + l2, cw, r2 - l2);
    }
}
