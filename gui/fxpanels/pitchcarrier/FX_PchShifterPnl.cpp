/*
 * Describes a two-column panel of four knobs and leaves the strip above them empty. The
 * constructor fills the control list, adjusts the first knob's range and then has the list set up.
 */
#include "gui/fxpanels/pitchcarrier/FX_PchShifterPnl.h"

#include "gui/fxpanels/FxUnitValueTexts.h"

namespace
{
    ModFxPanel::FrameSpec pitchShifterFrame()
    {
        ModFxPanel::FrameSpec spec;
        spec.columns = 2;
        spec.columnFraction = 0.47f;
        spec.columnGapFraction = 0.07f;
        return spec;
    }
} // namespace

FX_PchShifterPnl::FX_PchShifterPnl (int type, FxDataHandler& data)
    : ModFxPanel (type, data, pitchShifterFrame(), true)
{
    using namespace FxValueTexts;

    addKnobCells ({ { "c", "Tune", "Sets the pitch shift in semitones", 0.0f, 0.0, semitoneText, true },
                    { "d", "Fine", "Sets the pitch shift in cents", 0.5f, 0.5, fineTuneText, true },
                    { "e", "Grain Size", "Sets the grain size", 0.5f, 0.5, grainSizeText },
                    { "f", "Mix", "Adjusts the mix balance", 1.0f, 1.0, percentText } },
                  0.9f);
    // withRange() returns the changed control, so it is assigned back, and this has to happen
    // before setUpControls(). The knob moves in whole steps, and its 0.0 default is the middle of
    // -12 to 12.
    controls[tuneCell] = controls[tuneCell].withRange ({ -12.0, 12.0, 1.0 });
    getCaption (grainCell).getProperties().set ("fontsize", 0.75f);

    setUpControls();
    setTitleFontSize (0.7f);
}

FX_PchShifterPnl::~FX_PchShifterPnl() = default;

void FX_PchShifterPnl::layoutBody (const Frame& frame)
{
    setBackdropArea (frame.strip);
}
