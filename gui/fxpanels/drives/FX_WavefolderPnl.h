#pragma once

#include "gui/fxpanels/drives/DriveFxPanel.h"
#include "gui/widgets/FrameTimer.h"

#include <juce_dsp/juce_dsp.h>

// The fold distortion: a plate across the whole width showing one sine
// cycle through the fold at the drive the engine currently uses (so it
// follows modulation too), the cutoff strip and drive, gain and mix.
class FX_WavefolderPnl : public CurvePlatePanel, private FrameMultiTimer
{
public:
    FX_WavefolderPnl (int type, FxDataHandler& fxData);
    ~FX_WavefolderPnl() override;

    void updateCurvePath() override;

    float getLastDrive() const noexcept { return lastDrive; }
    bool isPolling() const { return isTimerRunning (pollTimer); }

    static constexpr int pollTimer = 0, pollMs = 60, gateTimer = 1, gateMs = 800;

private:
    void layoutBody (const Frame& frame) override;
    void powerExtras (bool on) override;
    void timerCallback (int timerId) override;
    // Polls only while the curve can be seen: showing, enabled, the unit on
    // and not minimised.
    void updatePolling();

    juce::dsp::LookupTableTransform<float> foldTable;
    float lastDrive = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_WavefolderPnl)
};
