/*
 * Builds the phaser panel on SweepFxPanel: six knob cells, then a stage count in the strip's
 * number box in place of the flangers' high-pass cutoff.
 */
#include "gui/fxpanels/modulation/FX_PhaserPnl.h"

#include "gui/fxpanels/modulation/ModFxValueTexts.h"

namespace
{
    ModFxPanel::FrameSpec phaserFrame()
    {
        ModFxPanel::FrameSpec spec;
        // The flag is cleared for the first column of the second row, where FB sits.
        spec.shortRow2Captions = { false, true, true };
        return spec;
    }
} // namespace

FX_PhaserPnl::FX_PhaserPnl (int type, FxDataHandler& data)
    : SweepFxPanel (type, data, phaserFrame(), { 0.86f, 0.6f, 3, false })
{
    using namespace FxValueTexts;

    addKnobCells ({ { "c", "Rate", "Sets the modulation speed", 0.41f, 0.41f, expRateText (300.0, 3996.0, 5.0) },
                    { "d", "Center", "Sets the center frequency", 0.481f, 0.481f,
                      logFreqText (100.0, 12000.0, FreqVariant::wholeHz) },
                    { "e", "Depth", "Sets the modulation depth", 0.8f, 0.8f, percentText },
                    { "f", "FB", "Sets the feedback level", 0.15f, 0.15f, percentValueText },
                    { "g", "Stereo", "Sets the stereo width", 0.0f, 0.0f, percentText },
                    { "h", "Mix", "Adjusts the mix balance", 1.0f, 1.0f, percentText } },
                  0.9f);

    // The box runs over 0, 1, 2, 3, 4 and phaserStageText turns these into 4, 6, 8, 10, 12 stages.
    // The step of 1 matters: a value of 0.5 would read as 5 stages.
    addSweepRows (0.0f,
                  FxControls::numberBox (box, "j0", "Stage", "Sets the amout of phaser stages", 0.0f, 0.0,
                                         ModFxValueTexts::phaserStageText)
                      .withRange ({ 0.0, 4.0, 1.0 }),
                  0.85f);
    setUpStripCaption (boxCaption, "Stage", 0.85f);
}

FX_PhaserPnl::~FX_PhaserPnl() = default;
