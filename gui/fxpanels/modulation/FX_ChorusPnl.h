#pragma once

#include "gui/fxpanels/CutoffStripPanel.h"

// The chorus unit: Rate, Delay, Depth over FB, Stereo, Mix, the cutoff
// strip and "inv" beside the FB caption. Its waveform selector keeps the
// unit's "i0" bound but is never placed: the chorus sweeps one waveform.
class FX_ChorusPnl : public CutoffStripPanel
{
public:
    FX_ChorusPnl (int type, FxDataHandler& fxData);
    ~FX_ChorusPnl() override;

    ChorusWaveButton waveSelector;
    juce::TextButton invertToggle;

    enum Cell
    {
        rateCell,
        delayCell,
        depthCell,
        feedbackCell,
        stereoCell,
        mixCell
    };

private:
    void bindExtras (PropertyBinder& binder) override;
    void powerExtras (bool on) override;
    void layoutBody (const Frame& frame) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_ChorusPnl)
};

// The tri-chorus unit: the depths of the left, centre and right voices over
// Rate, Stereo, Mix, and the cutoff strip.
class FX_TriChorusPnl : public CutoffStripPanel
{
public:
    FX_TriChorusPnl (int type, FxDataHandler& fxData);
    ~FX_TriChorusPnl() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_TriChorusPnl)
};

// The vibrato unit: Rate, Depth over Stereo, Gain in two columns, and the
// cutoff strip.
class FX_VibratoPnl : public CutoffStripPanel
{
public:
    FX_VibratoPnl (int type, FxDataHandler& fxData);
    ~FX_VibratoPnl() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_VibratoPnl)
};
