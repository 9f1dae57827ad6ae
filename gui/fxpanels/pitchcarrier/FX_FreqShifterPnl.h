#pragma once

#include "gui/fxpanels/ModFxPanel.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_Sliders.h"

// The frequency shifter unit: the sideband balance across the dark strip (a
// slider between a down and an up arrow under its caption, its two
// modulation slots at the right), then Freq, Fine over LR Offst, Mix.
class FX_FreqShifterPnl : public ModFxPanel
{
public:
    FX_FreqShifterPnl (int type, FxDataHandler& fxData);
    ~FX_FreqShifterPnl() override;

    enum Cell
    {
        freqCell,
        fineCell,
        offsetCell,
        mixCell
    };

    juce::Label sidebandCaption, downArrow, upArrow;
    PairOfModKnobs sidebandSlots;
    juce::Slider sideband;

private:
    void bindExtras (PropertyBinder& binder) override;
    void resetExtras() override;
    void layoutBody (const Frame& frame) override;

    juce::SharedResourcePointer<NqCLAF_SvgLabel> arrowLook;
    juce::SharedResourcePointer<NqCLAF_HoriSlider> sliderLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_FreqShifterPnl)
};
