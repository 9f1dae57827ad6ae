#pragma once

#include "gui/fxpanels/ModFxPanel.h"

#include <memory>

// The swept effects (phaser, flanger, band-pass flanger): a strip with the
// two-way waveform selector and one captioned number box, a tempo-synced
// rate in the first cell and an "inv" toggle beside the feedback caption.
class SweepFxPanel : public ModFxPanel
{
public:
    ~SweepFxPanel() override;

    ChorusWaveButton waveSelector;
    juce::Label boxCaption;
    juce::Slider box;
    juce::TextButton invertToggle;
    std::unique_ptr<ModFxTempoBlock> tempo;

protected:
    // Where the strip's number box and the "inv" toggle go.
    struct SweepLayout
    {
        float blockFraction, captionFraction; // of the strip's room right of the selector; of the block
        int invertCell;                       // the feedback knob's cell
        bool invertCaptionShort;              // the feedback caption as high as the toggle
    };

    SweepFxPanel (int type, FxDataHandler& fxData, FrameSpec frame, SweepLayout layout);

    // After the knob cells: the selector ("i0"), the number box row, "inv"
    // ("k0"), then sync ("l0"), N/T/D ("m0") and the division knob ("n0",
    // default 1/2) sharing the Rate knob's slots; then every row is set up.
    void addSweepRows (float waveDefault, FxControl boxRow, float boxFontSize);

private:
    void layoutBody (const Frame& frame) override;

    const SweepLayout sweepLayout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SweepFxPanel)
};
