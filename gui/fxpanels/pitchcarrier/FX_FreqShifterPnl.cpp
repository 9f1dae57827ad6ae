/*
 * Builds a knob panel whose dark strip holds a balance slider with its arrows, caption and
 * modulation slots. The constructor adds the four knob cells, puts the slider's control in front
 * of them and then has the whole list set up. The slider's value and its slots share one property
 * letter, so binding, preset exclusion and resetting must agree on it. The layout code here places
 * just the strip's contents.
 */
#include "gui/fxpanels/pitchcarrier/FX_FreqShifterPnl.h"

#include "gui/fxpanels/FxUnitValueTexts.h"
#include "gui/fxpanels/PanelRows.h"
#include "model/PropertyBinder.h"

namespace
{
    // The slots use g1 to g4 and the slider's own value g0. The constructor spells "g0" out, so a
    // new letter has to be changed there too.
    const juce::String sidebandSlotLetter = "g";

    ModFxPanel::FrameSpec freqShifterFrame()
    {
        ModFxPanel::FrameSpec spec;
        spec.stripFraction = 0.26f;
        spec.stripGapFraction = 0.05f;
        spec.columns = 2;
        spec.columnFraction = 0.48f;
        spec.columnGapFraction = 0.05f;
        return spec;
    }
} // namespace

FX_FreqShifterPnl::FX_FreqShifterPnl (int type, FxDataHandler& data)
    : ModFxPanel (type, data, freqShifterFrame(), true)
{
    using namespace FxValueTexts;

    addKnobCells (
        { { "c", "Freq", "Sets the frequency shift in Hz", 0.5f, 0.5, shiftFreqText, true },
          { "d", "Fine", "Sets the frequency shift in Hz", 0.5f, 0.5, shiftFineText, true },
          { "e", "LR Offst", "Sets the frequency offset between left and right", 0.5f, 0.5, offsetPercentText, true },
          { "f", "Mix", "Adjusts the mix balance", 1.0f, 1.0, percentText } },
        0.9f);
    getCaption (offsetCell).getProperties().set ("fontsize", 0.75f);

    const auto strip = theme->getColour (7);
    const auto stripText = theme->getColour (15);

    addAndMakeVisible (sidebandSlots);
    sidebandSlots.setColours (juce::Colour (0xff444444), strip);

    setUpStripCaption (sidebandCaption, "Sideband", 0.74f);
    for (auto* arrow : { &downArrow, &upArrow })
    {
        kit.setUpPanelLabel (*arrow, arrow == &downArrow ? "Down" : "Up", strip, stripText, 0.99f);
        arrow->setLookAndFeel (arrowLook);
    }

    PanelRows::setUpStripSlider (kit, sideband, sliderLook.get(),
                                 "Controls the mix balance between the lower sideband and the higer sideband");

    // The balance is written before the knobs on "Initialize"; its slots
    // are cleared after theirs.
    controls.insert (
        controls.begin(),
        FxControls::choice (sideband, "g0", 1.0,
                            [this] (juce::ValueTree& tree, PropertyBinder& binder, const juce::String& property) {
                                // The 1.0 start value here matches the 1.0 passed to choice()
                                // above, so a new unit and "Initialize" agree.
                                binder.bindSlider (tree, property, 1.0f, { 0.0, 1.0 }, sideband);
                            })
            .withCaptionLabel (sidebandCaption)
            .withCaptionLabel (downArrow)
            .withCaptionLabel (upArrow)
            .withCaptionLabel (sidebandSlots));

    // The list must be complete by now. With the balance at index 0, each knob's control sits one
    // past its Cell value: mixCell is 3, its control is controls[4].
    setUpControls();
    setTitleFontSize (0.7f);
}

FX_FreqShifterPnl::~FX_FreqShifterPnl()
{
    // JUCE wants a look detached before it is destroyed. The look pointers are declared after
    // these components, so they are released first.
    downArrow.setLookAndFeel (nullptr);
    upArrow.setLookAndFeel (nullptr);
    sideband.setLookAndFeel (nullptr);
}

void FX_FreqShifterPnl::bindExtras (PropertyBinder& binder)
{
    sidebandSlots.bindToTree (unitTree, binder, prefix + sidebandSlotLetter);
    for (int i = 1; i <= 4; ++i)
        addExcludedPresetSuffix (sidebandSlotLetter + juce::String (i));
}

void FX_FreqShifterPnl::resetExtras()
{
    // The null undo manager keeps the clearing out of any undo history.
    for (int i = 1; i <= 4; ++i)
        unitTree.setProperty (prefix + sidebandSlotLetter + juce::String (i), 0.0, nullptr);
}

void FX_FreqShifterPnl::layoutBody (const Frame& frame)
{
    const auto strip = frame.strip;
    setBackdropArea (strip);

    // For a strip of 210 by 100: b = 5 and v = 10 leave 200 by 80, the slots take P = 30 at the
    // right, and a gap of 3 leaves R = 167.
    const auto A = strip.getHeight();
    const auto b = part (A, 0.05f), v = part (A, 0.1f);
    const auto X = strip.getX() + b, T = strip.getY() + v;
    const auto Wi = juce::jmax (0, strip.getWidth() - 2 * b), Hi = juce::jmax (0, A - 2 * v);

    const auto P = juce::jmin (part (Wi, 0.15f), Wi);
    sidebandSlots.setBounds (X + Wi - P, T, P, Hi);
    const auto R = (Wi - P) - juce::jmin (Wi - P, part (P, 0.1f));

    // The arrows are K by K squares while there is room; in a narrow strip the down arrow is
    // served first. With R = 167 and K = 38 the caption gets the middle M = 91, less its margins.
    const auto K = juce::jmin (part (Hi, 0.48f), Hi);
    const auto s1 = juce::jmin (R, K);
    const auto s2 = juce::jmin (R - s1, K);
    downArrow.setBounds (X, T, s1, K);
    upArrow.setBounds (X + R - s2, T, s2, K);
    const auto M = R - s1 - s2;
    const auto e = part (M, 0.05f);
    sidebandCaption.setBounds (X + s1 + e, T, juce::jmax (0, M - 2 * e), K);

    const auto q = juce::jmin (part (K, 0.12f), Hi - K);
    sideband.setBounds (X, T + K + q, R, Hi - K - q);
}
