/*
 * Builds the pulse-modulation panel and places five knobs and the rectifier row in one six-cell
 * grid. The knobs go through the base class's tables, while the rectifier row stays outside them.
 * It is therefore made visible, bound, enabled and placed by hand here.
 */
#include "gui/fxpanels/drives/FX_PulseModPnl.h"

#include "gui/fxpanels/FxUnitValueTexts.h"

namespace
{
    // The first cell holds the rectifier row; the knobs take the other five.
    constexpr int numCells = 6, columns = 3;
} // namespace

FX_PulseModPnl::FX_PulseModPnl (int type, FxDataHandler& data)
    : CutoffStripPanel (type, data, {}, { 0.15f, 0.46f, 0.3f })
{
    using namespace FxValueTexts;

    addAndMakeVisible (rectifierRow);

    // Each default is given as a float and as a double. The cast of 0.8f keeps the two equal,
    // since a plain 0.8 is a slightly different double; 0.5 and 1 are exact in both.
    addKnobCells ({ { "c", "PW", "Sets the pulse width", 0.5f, 0.5, percentValueText },
                    { "d", "Train", "Controls the pulse train", 0.5f, 0.5, percentValueText },
                    { "e", "Amp", "Adjusts the amp level", 0.8f, (double) 0.8f, percentValueText },
                    { "f", "Gain", "Sets the output gain", 0.5f, 0.5, outputGainText, true },
                    { "g", "Mix", "Adjusts the mix balance", 1.0f, 1.0, percentText } },
                  0.9f);

    addCutoffRows ("j0", 0.1033f, "k0", 0.96731f, 800.05);
    setUpControls();
    setUpCutoffCaptions (0.9f);
    setTitleFontSize (0.75f);
}

FX_PulseModPnl::~FX_PulseModPnl() = default;

void FX_PulseModPnl::bindExtras (PropertyBinder& binder)
{
    // Not a table row: "Initialize" keeps the rectifier as it is.
    rectifierRow.bindToTree (unitTree, prefix + "i0", binder);
}

void FX_PulseModPnl::powerExtras (bool on)
{
    rectifierRow.setEnabled (on);
}

void FX_PulseModPnl::layoutBody (const Frame& frame)
{
    CutoffStripPanel::layoutBody (frame);

    // The grid is computed for six cells, not for the five knobs, so that cell 0 is free for the
    // rectifier.
    const auto grid = computeFrame (getBodyArea(), frameSpec, numCells);
    const auto& first = grid.cells[0];
    const auto rowHeight = first.captionBand.getHeight() + first.knob.getHeight();
    // The row covers its cell's caption and knob height less 5 % at each end: 90 pixels give e = 4
    // and a height of 82.
    const auto e = part (rowHeight, 0.05f);
    rectifierRow.setBounds (first.captionBand.getX(), first.captionBand.getY() + e, first.captionBand.getWidth(),
                            juce::jmax (0, rowHeight - 2 * e));

    for (int i = 0; i < knobs.size(); ++i)
    {
        const auto& cell = grid.cells[(size_t) i + 1];
        // Knobs 0 and 1 sit in cells 1 and 2 of the top row and take the short caption; knobs 2 to
        // 4 fill the second row with full bands.
        const auto captionHeight = i + 1 < columns ? cell.shortCaptionHeight : cell.captionBand.getHeight();
        knobs[i]->setBounds (cell.knob);
        captions[i]->setBounds (cell.captionBand.withHeight (captionHeight));
    }
}
