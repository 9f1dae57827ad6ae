/*
 * Builds the chorus, tri-chorus and vibrato panels as tables of knob rows on top of
 * CutoffStripPanel, which supplies the cutoff strip they share. The constructors follow one order:
 * knob cells, cutoff rows, setUpControls, then captions and font sizes. The chorus alone adds
 * controls of its own, an invert toggle and a waveform selector, and so overrides the binding,
 * power and layout hooks; the other two leave layout to the base.
 */
#include "gui/fxpanels/modulation/FX_ChorusPnl.h"

#include "gui/fxpanels/modulation/ModFxValueTexts.h"

namespace
{
    // The chorus and tri-chorus strips: blocks inset by 0.15 of the strip's
    // height, the high-pass one 0.46 of the width, captions 0.3 of a block.
    constexpr float chorusSideInset = 0.15f, chorusBlock = 0.46f, chorusCaption = 0.3f;
    constexpr float captionFontSize = 0.9f;
} // namespace

FX_ChorusPnl::FX_ChorusPnl (int type, FxDataHandler& data)
    : CutoffStripPanel (type, data, {}, { chorusSideInset, chorusBlock, chorusCaption })
{
    using namespace FxValueTexts;

    // The rows stand in the order of the Cell enum. layoutBody finds the FB caption through
    // feedbackCell, which is 3, so moving a row means moving its enumerator too.
    addKnobCells ({ { "c", "Rate", "Sets the modulation speed", 0.738f, 0.738f, expRateText (64.0, 491.0, 10.0) },
                    { "d", "Delay", "Sets the delay time", 0.25f, 0.25f, ModFxValueTexts::chorusDelayText },
                    { "e", "Depth", "Sets the modulation depth", 0.4f, 0.4f, percentText },
                    { "f", "FB", "Sets the feedback level", 0.0f, 0.0f, percentValueText },
                    { "g", "Stereo", "Sets the stereo width", 1.0f, 1.0f, percentText },
                    { "h", "Mix", "Adjusts the mix balance", 1.0f, 1.0f, percentText } },
                  captionFontSize);

    addCutoffRows ("j0", 0.1033f, "l0", 0.96731f, 800.05);
    // The toggle goes into the control table like the knobs, so its row has to be there before
    // setUpControls runs.
    controls.push_back (FxControls::toggle (invertToggle, "k0", "inv", "Inverts the feedback signal", false, false));

    setUpControls();
    setUpCutoffCaptions (captionFontSize);
    styleInvertToggle (invertToggle);

    // Bound and greyed with the unit, never given bounds, so never seen
    // nor clicked.
    addChildComponent (waveSelector);
}

FX_ChorusPnl::~FX_ChorusPnl() = default;

void FX_ChorusPnl::bindExtras (PropertyBinder& binder)
{
    // Not a table row: "Initialize" leaves the stored waveform as it is.
    waveSelector.bindToTree (unitTree, binder, prefix + "i0", 0.0f);
}

void FX_ChorusPnl::powerExtras (bool on)
{
    // The selector has no table row, so its enabled state has to be passed on here.
    waveSelector.setEnabled (on);
}

void FX_ChorusPnl::layoutBody (const Frame& frame)
{
    CutoffStripPanel::layoutBody (frame);

    // Both size arguments are the caption band's height, so the toggle scales with the FB caption.
    const auto height = frame.cells[feedbackCell].captionBand.getHeight();
    placeToggleInCaption (frame, feedbackCell, invertToggle, height, height);
}

//==============================================================================
FX_TriChorusPnl::FX_TriChorusPnl (int type, FxDataHandler& data)
    : CutoffStripPanel (type, data, {}, { chorusSideInset, chorusBlock, chorusCaption })
{
    using namespace FxValueTexts;

    addKnobCells ({ { "c", "Left", "Sets the modulation depth of the left signal", 0.5f, 0.5f, percentText },
                    { "d", "Center", "Sets the modulation depth of the center signal", 0.5f, 0.5f, percentText },
                    { "e", "Right", "Sets the modulation depth of the right signal", 0.5f, 0.5f, percentText },
                    { "f", "Rate", "Sets the modulation speed", 0.7f, 0.7f, expRateText (64.0, 691.0, 10.0) },
                    { "g", "Stereo", "Sets the stereo width", 1.0f, 1.0f, percentText },
                    { "h", "Mix", "Adjusts the mix balance", 1.0f, 1.0f, percentText } },
                  captionFontSize);

    // Same suffixes as the chorus, "j0" and "l0", with this unit's own starting positions. "i0"
    // and "k0" have no row here, as there is neither a selector nor a toggle.
    addCutoffRows ("j0", 0.234f, "l0", 0.674f, 800.05);
    setUpControls();
    setUpCutoffCaptions (captionFontSize);
    setTitleFontSize (0.71f);
}

FX_TriChorusPnl::~FX_TriChorusPnl() = default;

//==============================================================================
namespace
{
    ModFxPanel::FrameSpec vibratoFrame()
    {
        // Starts from the default spec and changes just the column settings; two columns turn the
        // four knob rows into two lines of two.
        ModFxPanel::FrameSpec spec;
        spec.columns = 2;
        spec.columnFraction = 0.48f;
        spec.columnGapFraction = 0.05f;
        return spec;
    }
} // namespace

// The three strip numbers mean the same as the chorus constants: side inset, high-pass block
// width, caption share. On a strip 40 high the inset is about 4, against 6 for the chorus.
FX_VibratoPnl::FX_VibratoPnl (int type, FxDataHandler& data)
    : CutoffStripPanel (type, data, vibratoFrame(), { 0.1f, 0.48f, 0.32f })
{
    using namespace FxValueTexts;

    addKnobCells ({ { "c", "Rate", "Sets the modulation speed", 0.5f, 0.5f, expRateText (64.0, 991.0, 10.0) },
                    { "d", "Depth", "Sets the modulation depth", 0.35f, 0.35f, percentText },
                    { "e", "Stereo", "Sets the stereo width", 0.0f, 0.0f, percentText },
                    { "f", "Gain", "Sets the output gain level", 0.5f, 0.5f, ModFxValueTexts::gainText, true } },
                  0.85f);

    // The second cutoff row is stored under "k0" here, a suffix that belongs to "inv" on the
    // chorus, so suffixes can't be copied from one panel to another. The two cutoffs start at
    // opposite ends, 0 and 1.
    addCutoffRows ("j0", 0.0f, "k0", 1.0f, 500.05);
    setUpControls();
    setUpCutoffCaptions (0.7f);
    setTitleFontSize (0.78f);
}

FX_VibratoPnl::~FX_VibratoPnl() = default;
