#pragma once

#include "gui/fxpanels/FxPanelKit.h"

#include <juce_dsp/juce_dsp.h>

// The ring modulator unit: Freq, L-R Ofst and Mix stacked in one column,
// each a caption over a modulatable knob.
class FX_RingModPnl : public FxKitPanel
{
public:
    FX_RingModPnl (int type, FxDataHandler& fxData);

    void resized() override;

    juce::Label& getCaption (int row) { return captions[(size_t) row]; }
    NqModulatableKnob& getKnob (int row) { return knobs[(size_t) row]; }

private:
    // The Freq text reads the curve from this table.
    juce::dsp::LookupTableTransform<double> freqTable;
    std::array<juce::Label, 3> captions;
    std::array<NqModulatableKnob, 3> knobs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_RingModPnl)
};
