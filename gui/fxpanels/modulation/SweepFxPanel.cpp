/*
 * Builds and lays out the rows that the swept effects share. A subclass constructor passes its
 * proportions in, then calls addSweepRows, which creates the tempo block that layoutBody
 * dereferences.
 */
#include "gui/fxpanels/modulation/SweepFxPanel.h"

SweepFxPanel::SweepFxPanel (int type, FxDataHandler& data, FrameSpec frame, SweepLayout layout)
    : ModFxPanel (type, data, frame, true)
    , sweepLayout (layout)
{
}

SweepFxPanel::~SweepFxPanel() = default;

void SweepFxPanel::addSweepRows (float waveDefault, FxControl boxRow, float boxFontSize)
{
    tempo = std::make_unique<ModFxTempoBlock> (std::vector<juce::Component*>{ &getKnob (0), &getCaption (0) },
                                               FxValueTexts::noteDivisionNames());

    controls.push_back (FxControls::waveRow (waveSelector, "i0", waveDefault, waveDefault));
    controls.push_back (boxRow.withCaptionLabel (boxCaption));
    controls.push_back (FxControls::toggle (invertToggle, "k0", "inv", "Inverts the feedback signal", false, false));
    // The suffix comes from the first row, so the knob cells must already be listed; otherwise the
    // waveform row pushed above would be first.
    tempo->addRows (controls, { "l0", "m0", "n", getControls().front().suffix, false, 8.0f });

    setUpControls (0.65f, boxFontSize);
    styleInvertToggle (invertToggle);
    tempo->style (*theme);
    useTempoSync (tempo->sync);
}

void SweepFxPanel::layoutBody (const Frame& frame)
{
    setBackdropArea (frame.strip);
    layoutWaveAndBox (frame, waveSelector, sweepLayout.blockFraction, sweepLayout.captionFraction, boxCaption, box);
    placeTempoInCell (frame, 0, *tempo);

    const auto& fb = frame.cells[(size_t) sweepLayout.invertCell];
    // The toggle takes the short caption height either way; the flag only chooses between that and
    // the full band for the last argument.
    placeToggleInCaption (frame, sweepLayout.invertCell, invertToggle, fb.shortCaptionHeight,
                          sweepLayout.invertCaptionShort ? fb.shortCaptionHeight : fb.captionBand.getHeight());
}
