/*
 * Computes and applies the layout of the modulation-effect panels and sets up their tempo-synced
 * rate controls. A panel first registers its knob cells; resized() then lets the kit place its own
 * parts, derives a Frame from the body area, sets the captions and knobs and passes the frame to
 * layoutBody(). There a subclass can use the placement helpers to fill the strip or to change
 * single cells. ModFxTempoBlock holds the sync toggle, clock row and division knob, adds their
 * rows to the control table, and is laid over a cell by placeTempoInCell().
 */
#include "gui/fxpanels/ModFxPanel.h"

#include "gui/lookandfeel/ComponentStyleProperties.h"

namespace
{
    namespace Style = ComponentStyleProperties;

    // The gap that rows and strips lose: a fraction of a height, at least 1
    // and at most maxGap pixels, never more than the height itself.
    int gapOf (int height, float fraction, int maxGap)
    {
        return juce::jmin (height, juce::jlimit (1, maxGap, ModFxPanel::part (height, fraction)));
    }
} // namespace

//==============================================================================
ModFxPanel::ModFxPanel (int type, FxDataHandler& data, FrameSpec spec, bool withBackdrop)
    : FxKitPanel (type, data)
    , frameSpec (spec)
{
    if (withBackdrop)
    {
        addAndMakeVisible (backdrop);
        backdrop.setFill (juce::FillType (theme->getColour (7)));
    }

}

ModFxPanel::~ModFxPanel() = default;

void ModFxPanel::addKnobCells (const std::vector<KnobCell>& cells, float captionFontSize)
{
    // Each pass appends one label and one knob, so captions[i] and knobs[i] belong to the same
    // cell; resized() and the placement helpers rely on that shared index. Both arrays own what
    // they hold.
    for (const auto& cell : cells)
        addCaptionedKnob (*captions.add (new juce::Label()), *knobs.add (new NqModulatableKnob()), cell,
                          captionFontSize);
}

ModFxPanel::Frame ModFxPanel::computeFrame (juce::Rectangle<int> body, const FrameSpec& spec, int numCells)
{
    Frame frame;

    // A 310 x 220 body gets a margin of 6, leaving 298 x 208. The lower limit of 0 keeps a body
    // smaller than its margins from passing negative sizes on.
    const auto m = juce::jlimit (1, 12, part (body.getHeight(), 0.03f));
    const auto X = body.getX() + m, Y = body.getY() + m;
    const auto W = juce::jmax (0, body.getWidth() - 2 * m), H = juce::jmax (0, body.getHeight() - 2 * m);
    frame.inner = { X, Y, W, H };

    // T includes the gap under the strip, so the knob area is measured from T and not from
    // stripHeight. With H = 208 and the default fractions, T is 49, the gap 6 and the strip 43.
    const auto T = juce::jmin (H, part (H, spec.stripFraction));
    const auto stripHeight = T - gapOf (T, spec.stripGapFraction, 8);
    frame.strip = { X, Y, W, stripHeight };

    // Limited to what lies below T, so KH cannot fall under 0. Continuing the example, q is 3 and
    // KH 156.
    const auto q = juce::jmin (H - T, juce::jlimit (1, 12, part (stripHeight, spec.knobGapFraction)));
    const auto KY = Y + T + q, KH = H - T - q;
    // One row hangs from the top and the other stands on the bottom, so the pixels lost to
    // truncation end up between them: KH = 156 gives two rows of 76 with 4 between.
    const auto r1 = juce::jmin (KH, part (KH, 0.492f));
    const auto r2 = juce::jmin (KH - r1, r1);
    const std::array<std::pair<int, int>, 2> rows{ { { KY, r1 }, { KY + KH - r2, r2 } } };

    const auto columns = juce::jmax (1, spec.columns);
    // Truncated columns leave a remainder, which is halved to centre the group: W = 298 gives
    // three columns of 89 and two gaps of 11, so 9 remain and x1 lies 4 right of X.
    const auto cw = part (W, spec.columnFraction), cg = part (W, spec.columnGapFraction);
    const auto x1 = X + (int) (0.5 * (double) (W - columns * cw - (columns - 1) * cg));

    for (int i = 0; i < numCells; ++i)
    {
        // There are only two rows, so the index stops at 1. Cells beyond 2 x columns would land on
        // the rectangles of the second row.
        const auto [top, h] = rows[(size_t) juce::jmin (1, i / columns)];
        const auto x = x1 + (i % columns) * (cw + cg);
        const auto l = juce::jmin (h, part (h, 0.28f));

        Frame::Cell cell;
        cell.captionBand = { x, top, cw, l };
        // For a row of 76, l is 21 and the gap 2, so the short caption is 19 high. The knob starts
        // below the full band either way.
        cell.shortCaptionHeight = l - gapOf (l, 0.1f, 8);
        cell.knob = { x, top + l, cw, h - l };
        frame.cells.push_back (cell);
    }

    return frame;
}

void ModFxPanel::resized()
{
    layoutFrame();
    // A minimised panel stops here: the body is not computed and layoutBody() is not called.
    if (isMinimised())
        return;

    const auto frame = computeFrame (getBodyArea(), frameSpec, knobs.size());
    const auto columns = juce::jmax (1, frameSpec.columns);

    for (int i = 0; i < knobs.size(); ++i)
    {
        const auto& cell = frame.cells[(size_t) i];
        // First-row captions are always short; in the second row the column's flag decides. The %
        // 3 keeps the index inside the three flags if a spec has more columns.
        const auto shortCaption = i < columns || frameSpec.shortRow2Captions[(size_t) (i % columns) % 3];
        knobs[i]->setBounds (cell.knob);
        captions[i]->setBounds (
            cell.captionBand.withHeight (shortCaption ? cell.shortCaptionHeight : cell.captionBand.getHeight()));
    }

    layoutBody (frame);
}

void ModFxPanel::setBackdropArea (juce::Rectangle<int> area)
{
    // Rebuilds the path only for a new area. The path test lets a first call through even when it
    // passes the empty rectangle that backdropArea starts with.
    if (area == backdropArea && ! backdrop.getPath().isEmpty())
        return;

    backdropArea = area;
    juce::Path path;
    path.addRoundedRectangle ((float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                              (float) area.getHeight(), 2.0f, 2.0f, true, true, true, true);
    backdrop.setPath (path);
}

void ModFxPanel::setUpStripCaption (juce::Label& label, const juce::String& text, float fontSize)
{
    kit.setUpPanelLabel (label, text, theme->getColour (7), theme->getColour (15), fontSize);
    label.setJustificationType (juce::Justification::centred);
}

void ModFxPanel::layoutCaptionedBox (juce::Rectangle<int> block, float captionFraction, juce::Component& caption,
                                     juce::Component& box)
{
    const auto w = block.getWidth();
    // The pixel between the two is dropped when the caption fills the block, so the box width
    // cannot go negative. A width of 101 at 0.35 gives 35 for the caption, 1 for the gap and 65
    // for the box.
    const auto cw = juce::jmin (w, part (w, captionFraction));
    const auto gap = juce::jmin (1, w - cw);
    caption.setBounds (block.getX(), block.getY(), cw, block.getHeight());
    box.setBounds (block.getX() + cw + gap, block.getY(), w - cw - gap, block.getHeight());
}

void ModFxPanel::placeToggleInCaption (const Frame& frame, int cell, juce::Component& toggle, int toggleHeight,
                                       int captionHeight)
{
    const auto band = frame.cells[(size_t) cell].captionBand;
    const auto c = band.getWidth();
    // Margin, toggle and caption are served in that order, each from what is left. A band of 89
    // with a toggle height of 19 gives 2, 19 and 68. This replaces the caption bounds set by
    // resized(), so it has to run after them, as in layoutBody().
    const auto e = juce::jmin (c, part (toggleHeight, 0.15f));
    const auto i = juce::jmin (c - e, part (toggleHeight, 1.05f));
    toggle.setBounds (band.getX() + c - e - i, band.getY(), i, toggleHeight);
    captions[cell]->setBounds (band.getX(), band.getY(), c - e - i, captionHeight);
}

void ModFxPanel::layoutWaveAndBox (const Frame& frame, juce::Component& wave, float blockFraction,
                                   float captionFraction, juce::Component& caption, juce::Component& box)
{
    const auto strip = frame.strip;
    // A 298 x 43 strip is inset by 6 to 286 x 31. The selector is then 62 wide, the gap 15, and
    // blockFraction applies to the remaining 209.
    const auto inner = strip.reduced (part (strip.getHeight(), 0.15f));
    const auto sw = juce::jmax (0, inner.getWidth()), sh = juce::jmax (0, inner.getHeight());
    const auto waveWidth = juce::jmin (sw, part (sh, 2.0f));
    wave.setBounds (inner.getX(), inner.getY(), waveWidth, sh);

    const auto rest = sw - waveWidth;
    const auto remaining = rest - juce::jmin (rest, part (sh, 0.5f));
    const auto bw = juce::jmax (0, juce::jmin (remaining, part (remaining, blockFraction)));
    const auto v = part (sh, 0.18f);
    layoutCaptionedBox ({ inner.getX() + sw - bw, inner.getY() + v, bw, juce::jmax (0, sh - 2 * v) }, captionFraction,
                        caption, box);
}

void ModFxPanel::layoutCutoffPair (juce::Rectangle<int> row, float hpFraction, float captionFraction,
                                   juce::Component& hpCaption, juce::Component& hpBox, juce::Component& lpCaption,
                                   juce::Component& lpBox)
{
    const auto w = juce::jmax (0, row.getWidth());
    const auto hw = juce::jmax (0, juce::jmin (w, part (w, hpFraction)));
    // The low-pass block gets the high-pass width or, for a fraction above one half, only what is
    // left, so the blocks never overlap. For w = 286 and 0.48 both are 137 wide with 12 between.
    const auto lw = juce::jmax (0, juce::jmin (hw, w - hw));
    layoutCaptionedBox (row.withWidth (hw), captionFraction, hpCaption, hpBox);
    layoutCaptionedBox ({ row.getX() + w - lw, row.getY(), lw, row.getHeight() }, captionFraction, lpCaption, lpBox);
}

void ModFxPanel::placeTempoInCell (const Frame& frame, int cell, ModFxTempoBlock& tempo)
{
    const auto& c = frame.cells[(size_t) cell];
    const auto band = c.captionBand;
    const auto h = c.shortCaptionHeight;
    // A band 89 wide with a short caption of 19 gives a toggle 18 wide and leaves 70 for the clock
    // row and caption.
    const auto s = juce::jmax (0, juce::jmin (band.getWidth(), h - 1));
    tempo.syncToggle.setBounds (band.getRight() - s, band.getY(), s, h);

    const auto rest = band.getWidth() - s;
    const juce::Rectangle<int> left (band.getX(), band.getY(), rest - juce::jmin (rest, 1), h);
    tempo.clockRow.setBounds (left);
    captions[cell]->setBounds (left);
    tempo.divisionKnob.setBounds (c.knob);
}

void ModFxPanel::setTitleFontSize (float size)
{
    // Passes the current text back in, because the set-up call takes text, colours and size
    // together.
    setUpTitleLabel (titleLabel, titleLabel.getText(), accentColour, theme->getColour (8), size);
}

void ModFxPanel::styleInvertToggle (juce::TextButton& button)
{
    Style::setColour (button, "outlinecolor", theme->getColour (16).darker (0.7f));
}

void ModFxPanel::styleSyncToggle (juce::TextButton& button, const GuiColourTheme& theme)
{
    Style::setColour (button, "bgcolor", theme.getColour (5));
    Style::setColour (button, "outlinecolor", theme.getColour (7));
    button.setColour (juce::TextButton::buttonOnColourId, theme.getColour (3).brighter (0.1f));
    button.setColour (juce::TextButton::buttonColourId, theme.getColour (5).darker (0.2f));
    button.setColour (juce::TextButton::textColourOffId, theme.getColour (3).darker (0.2f));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
}

//==============================================================================
ModFxTempoBlock::ModFxTempoBlock (std::vector<juce::Component*> freeRateControls, juce::StringArray names)
    : divisionNames (std::move (names))
    , sync (syncToggle, clockRow, divisionKnob, std::move (freeRateControls))
{
}

void ModFxTempoBlock::addRows (std::vector<FxControl>& controls, const Suffixes& s)
{
    // The text function refers to this block's knob and clock row but copies the names, so the
    // block must stay alive and in place while the function is in use.
    const auto text = FxValueTexts::syncDivisionText (divisionKnob.knob, clockRow, divisionNames);
    const auto last = (double) juce::jmax (0, divisionNames.size() - 1);

    controls.push_back (FxControls::syncToggle (syncToggle, s.sync, "BPM sync", s.syncDefault, s.syncDefault));
    controls.push_back (FxControls::clockRow (clockRow, s.clock));
    controls.push_back (FxControls::sharedSlotKnob (divisionKnob, s.divisionLetter, s.rateLetter, "STime",
                                                    s.divisionDefault, s.divisionDefault, { 0.0, last, 1.0 }, text));
}

void ModFxTempoBlock::style (const GuiColourTheme& theme)
{
    clockRow.setButtonColour (theme.getColour (5));
    clockRow.applyStyle();
    ModFxPanel::styleSyncToggle (syncToggle, theme);
}
