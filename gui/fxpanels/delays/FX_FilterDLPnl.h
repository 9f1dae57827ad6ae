#pragma once

#include "gui/fxpanels/delays/FX_DelayPanelBase.h"
#include "gui/widgets/FxFilterDispPanel.h"

// The filter delay: the common delay controls with a band-pass section (a
// live response display over the centre frequency and width knobs) and an
// output gain in the low-pass knob's place. The common high-pass and
// low-pass knobs are out of use here.
class FX_FilterDLPnl : public FX_DelayPanelBase, public FxFilterDispOwner
{
public:
    FX_FilterDLPnl (int typeId, FxDataHandler& fxData);
    ~FX_FilterDLPnl() override;

    void resized() override;

    juce::Slider* getDisplayKnob (KnobRole role) override;

    std::array<juce::Label, 2> bandCaptions; // "Freq", "Width"
    std::array<NqModulatableKnob, 2> bandKnobs;
    NqModulatableKnob outGainKnob;
    FxFilterDispPanel display;
    juce::DrawablePath divider, displayPlate;

private:
    void bindExtras (PropertyBinder& binder) override;
    void powerExtras (bool on) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_FilterDLPnl)
};
