/*
 * Builds the three-band EQ panel: a response display, a strip with two cutoff boxes and a grid of
 * number boxes, each with a pair control beside it. One box index ties the grid together: it
 * selects the table row, the property letter, and the column and row on screen. The constructor
 * makes the controls, bindExtras connects the pairs to the unit's tree, resetExtras clears their
 * slots and resized places everything.
 */
#include "gui/fxpanels/filtereq/FX_3BandEqPnl.h"

#include "gui/fxpanels/FxUnitValueTexts.h"
#include "gui/fxpanels/FramePath.h"
#include "gui/fxpanels/PanelRows.h"
#include "model/PropertyBinder.h"

namespace
{
    using namespace FxValueTexts;

    struct BoxRow
    {
        const char* caption;
        const char* tooltip;
        ValueText text;
        bool bipolar;
    };

    const BoxRow& boxRow (int box)
    {
        // Built on the first call. The order has to fit the index everywhere else: frequencies
        // first, then gains, each low, mid, high. The index is not checked, so it must stay in 0
        // to 5.
        static const BoxRow rows[] = {
            { "Low Freq", "Sets the cutoff frequency of the lowband",
              logFreqText (25.05, 500.1, FreqVariant::twoDecimals), false },
            { "Mid Freq", "Sets the cutoff frequency of the midband",
              logFreqText (220.0, 5500.9, FreqVariant::twoDecimals), false },
            { "Hi Freq", "Sets the cutoff frequency of the highband",
              logFreqText (1500.0, 16000.9, FreqVariant::twoDecimals), false },
            { "Low Gain", "Sets the gain of the lowband", signedDbText, true },
            { "Mid Gain", "Sets the gain of the midband", signedDbText, true },
            { "Hi Gain", "Sets the gain of the highband", signedDbText, true },
        };
        return rows[box];
    }

    using FramePath::clampedPart;
} // namespace

FX_3BandEqPnl::FX_3BandEqPnl (int type, FxDataHandler& data)
    : ModFxPanel (type, data, {}, false)
    , display (*this, data)
{
    addAndMakeVisible (frames);
    frames.setFill (juce::FillType (theme->getColour (7)));
    addAndMakeVisible (display);
    for (auto& pair : pairs)
        addAndMakeVisible (pair);

    for (int i = 0; i < numBoxes; ++i)
    {
        const auto& row = boxRow (i);
        kit.setUpPanelLabel (boxCaptions[(size_t) i], row.caption, theme->getColour (5), theme->getColour (15), 0.9f);
        kit.setUpCutoffKnob (boxes[(size_t) i], row.caption, {});
        // Suffix 0 holds the box's own value; the same letter with 1 to 4 names the slots that
        // resetExtras clears.
        controls.push_back (FxControls::numberBox (boxes[(size_t) i], boxLetter (i) + "0", row.caption, row.tooltip,
                                                   0.5f, 0.5, row.text, row.bipolar)
                                .withCaptionLabel (boxCaptions[(size_t) i])
                                .withCaptionLabel (pairs[(size_t) i]));
    }

    PanelRows::addCutoffRows (kit, controls,
                              { hpCaption, hpBox, "i0", cutoffOffText (CutoffForm::highPass, 20.0, 350.1) },
                              { lpCaption, lpBox, "j0", cutoffOffText (CutoffForm::lowPass, 2000.1, 21000.0) });
}

FX_3BandEqPnl::~FX_3BandEqPnl() = default;

void FX_3BandEqPnl::bindExtras (PropertyBinder& binder)
{
    for (int i = 0; i < numBoxes; ++i)
    {
        pairs[(size_t) i].bindToTree (unitTree, binder, prefix + boxLetter (i));
        // The suffixes go in without the prefix, whereas resetExtras puts the prefix before them
        // to write the properties.
        for (int slot = 1; slot <= 4; ++slot)
            addExcludedPresetSuffix (boxLetter (i) + juce::String (slot));
    }
}

void FX_3BandEqPnl::resetExtras()
{
    // The null undo manager keeps these writes out of the undo history. The boxes' own values,
    // suffix 0, are left alone.
    for (int i = 0; i < numBoxes; ++i)
        for (int slot = 1; slot <= 4; ++slot)
            unitTree.setProperty (prefix + boxLetter (i) + juce::String (slot), 0.0, nullptr);
}

void FX_3BandEqPnl::powerExtras (bool on)
{
    display.setVisible (on);
}

void FX_3BandEqPnl::resized()
{
    layoutFrame();
    if (isMinimised())
        return;

    const auto body = getBodyArea();
    const auto m = clampedPart (body.getHeight(), 0.03f, 12);
    const auto x0 = body.getX() + m, y0 = body.getY() + m;
    const auto W = juce::jmax (0, body.getWidth() - 2 * m), H = juce::jmax (0, body.getHeight() - 2 * m);

    // The display in its frame.
    const auto T = juce::jmin (H, part (H, 0.36f));
    const auto D = T - juce::jmin (T, clampedPart (T, 0.04f, 8));
    display.setBounds (x0 + 1, y0 + 1, juce::jmax (0, W - 2), juce::jmax (0, D - 2));

    // The HP/LP strip: HP at the left, LP as wide or narrower at the right.
    const auto y1 = y0 + T;
    const auto R = juce::jmin (H - T, part (D, 0.46f));
    const auto p = juce::jmax (1, part (R, 0.2f)), q = part (W, 0.025f);
    PanelRows::placeCutoffPair ({ x0 + q, y1 + p, juce::jmax (0, W - 2 * q), juce::jmax (0, R - 2 * p) }, 0.38f,
                                hpCaption, hpBox, lpCaption, lpBox);

    // Two rows of three columns: a caption over a box, the pair beside both.
    const auto rest = H - T - R;
    const auto g2 = juce::jmin (rest, part (R, 0.25f));
    const auto yk = y1 + R + g2;
    const auto rest2 = rest - g2;
    const auto K = juce::jmin (rest2, part (rest2, 0.99f));
    const auto g3 = clampedPart (K, 0.03f, 8);
    const auto K2 = K - juce::jmin (K, g3);
    const auto half = juce::jmin (K2, part (K2, 0.5f));
    const auto rh = K2 - half;
    // The second row starts after the first row and the gap. A K of 103 with a g3 of 3 leaves 100,
    // so both rows are 50 high, start at yk and yk + 53, and the second ends at yk + 103.
    const int rowTops[] = { yk, yk + K2 - half + juce::jmin (g3, half) };

    const auto c = part (W, 0.315f), s = part (W, 0.02f);
    // Centres the columns: a W of 200 with c at 63 and s at 4 leaves 3, so the first column starts
    // 1 pixel in after truncation.
    const auto firstX = x0 + (int) ((double) (W - 2 * s - 3 * c) * 0.5);
    const auto pw = juce::jmin (c, part (c, 0.3f));
    const auto bw2 = c - pw;
    // ch includes the gap cg below the caption, so only the caption gives up height for it.
    const auto ch = juce::jmin (rh, part (rh, 0.41f));
    const auto cg = juce::jmin (ch, clampedPart (ch, 0.1f, 8));

    for (int i = 0; i < numBoxes; ++i)
    {
        // Box 4 gives column 1 and row 1, the middle gain.
        const auto x = firstX + (i % numBands) * (c + s);
        const auto yr = rowTops[i / numBands];
        boxCaptions[(size_t) i].setBounds (x, yr, bw2, ch - cg);
        boxes[(size_t) i].setBounds (x, yr + ch, bw2, rh - ch);
        pairs[(size_t) i].setBounds (x + c - pw, yr, pw, rh);
    }

    FramePath::setAreas (frames, frameAreas, { { x0, y0, W, D }, { x0, y1, W, R } });
}
