#pragma once

#include "gui/fxpanels/buffertrigger/TrigFxPanel.h"
#include "gui/lookandfeel/NqCLAF_FlatKnobs.h"

// The reverse and the repeat: when fired, the effect records the input for a
// set time and plays the recording back (reversed, or repeatedly) at a set
// speed, volume, pan and mix, through a high-pass and a low-pass filter.
class TrigReplayPanel : public TrigFxPanel
{
public:
    void layOutBody (const Bands& bands) override;

    // "x1.0" at the centre, x0.25 .. x4 towards the ends.
    static juce::String playSpeedText (double v);
    // The free recording time: whole milliseconds, 5 .. 1000.
    static juce::String durationText (double v);

    TrigTimeRow time{ { "1/128", "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1/1", "2/1", "4/1" }, 7.0 };
    juce::Label speedCaption, volumeCaption, mixCaption, lpCaption, hpCaption;
    NqModulatableKnob speed, volume, mix, pan;
    juce::Slider lowPass, highPass;

protected:
    TrigReplayPanel (int type, FxDataHandler& fxData, TriggerIdentity identity);

private:
    void setUpPanKnob();

    juce::SharedResourcePointer<NqCLAF_FlatKnob> flatKnobLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrigReplayPanel)
};

class FX_ReversePnl : public TrigReplayPanel
{
public:
    FX_ReversePnl (int type, FxDataHandler& fxData);
};

class FX_RepeatPnl : public TrigReplayPanel
{
public:
    FX_RepeatPnl (int type, FxDataHandler& fxData);
};
