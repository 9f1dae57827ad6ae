/*
 * Builds the flanger and band-pass flanger panels on SweepFxPanel. Both add their knob cells
 * first, then hand the base a high-pass row for its number box, and caption that box "HP"
 * afterwards. They differ in knob order, starting values and strip settings, and the band-pass one
 * relabels the selector with directions.
 */
#include "gui/fxpanels/modulation/FX_FlangerPnl.h"

#include "gui/fxpanels/modulation/ModFxValueTexts.h"

namespace
{
    // Takes one flag for each column of the second knob row. The flanger clears the first, where
    // its FB knob sits; the band-pass flanger has FB in the top row and sets all three.
    ModFxPanel::FrameSpec frameWithShortRow2Captions (std::array<bool, 3> shortCaptions)
    {
        ModFxPanel::FrameSpec spec;
        spec.shortRow2Captions = shortCaptions;
        return spec;
    }

    FxControl highPassRow (juce::Slider& box, float defaultValue)
    {
        // One default serves both value arguments, so the two panels vary just that number: 0.2
        // for the flanger, 0 for the band-pass flanger.
        return FxControls::numberBox (box, "j0", "HP", "Sets the cutoff frequency of the highpass filter", defaultValue,
                                      defaultValue, FxValueTexts::logFreqText (20.05, 1001.0));
    }

    constexpr float captionFontSize = 0.9f;
} // namespace

FX_FlangerPnl::FX_FlangerPnl (int type, FxDataHandler& data)
    : SweepFxPanel (type, data, frameWithShortRow2Captions ({ false, true, true }), { 0.8f, 0.35f, 3, false })
{
    using namespace FxValueTexts;

    // FB is knob 3 counted from 0, the same number as in the sweep settings above; in the
    // band-pass flanger FB is knob 2, and its settings say 2.
    addKnobCells ({ { "c", "Rate", "Sets the modulation speed", 0.3f, 0.3f, expRateText (300.0, 996.0, 5.0) },
                    { "d", "Delay", "Sets the delay time", 0.5f, 0.5f, ModFxValueTexts::flangerDelayText },
                    { "e", "Depth", "Sets the modulation depth", 0.9f, 0.9f, percentText },
                    { "f", "FB", "Sets the feedback level", 0.7f, 0.7f, percentValueText },
                    { "g", "Stereo", "Sets the stereo width", 0.0f, 0.0f, percentText },
                    { "h", "Mix", "Adjusts the mix balance", 1.0f, 1.0f, percentText } },
                  captionFontSize);

    addSweepRows (1.0f, highPassRow (box, 0.2f), FxPanelKit::rotaryKnobFontSize);
    setUpStripCaption (boxCaption, "HP", captionFontSize);

    // tempo is dereferenced here, so it must exist by now. The size is set button by button, as a
    // property on each one in the row.
    for (int i = 0; i < tempo->clockRow.getNumButtons(); ++i)
        tempo->clockRow.getButton (i).getProperties().set ("fontsize", 0.9f);
}

FX_FlangerPnl::~FX_FlangerPnl() = default;

//==============================================================================
FX_BBPFlangerPnl::FX_BBPFlangerPnl (int type, FxDataHandler& data)
    : SweepFxPanel (type, data, frameWithShortRow2Captions ({ true, true, true }), { 0.8f, 0.35f, 2, true })
{
    using namespace FxValueTexts;

    addKnobCells ({ { "c", "Rate", "Sets the modulation speed", 0.2f, 0.2f, ModFxValueTexts::bbpRateText },
                    { "d", "Depth", "Sets the modulation depth", 0.5f, 0.5f, percentText },
                    { "e", "FB", "Sets the feedback level", 0.7f, 0.7f, percentValueText },
                    { "f", "Stereo", "Sets the stereo width", 0.0f, 0.0f, percentText },
                    { "g", "Gain", "Sets the output gain level", 0.5f, 0.5f, ModFxValueTexts::gainText, true },
                    { "h", "Mix", "Adjusts the mix balance", 0.5f, 0.5f, percentText } },
                  captionFontSize);

    addSweepRows (0.0f, highPassRow (box, 0.0f), FxPanelKit::rotaryKnobFontSize);
    setUpStripCaption (boxCaption, "HP", captionFontSize);
    // The selector chooses a sweep direction in this unit, so it gets direction labels.
    waveSelector.setDirectionLabels();
    setTitleFontSize (0.65f);
}

FX_BBPFlangerPnl::~FX_BBPFlangerPnl() = default;
