#pragma once

#include "gui/fxpanels/drives/DriveFxPanel.h"
#include "gui/widgets/FrameTimer.h"

#include <juce_dsp/juce_dsp.h>

struct LofiParams;
class FX_LofiPnl;

// One sine cycle as the lo-fi unit currently reduces it: held for the
// reduced sample rate and quantised to the current number of levels, over
// a grid. The engine publishes both numbers after each block and raises a
// flag; the display takes the flag before reading them, so a later block
// always raises it again.
class LofiDispPanel : public juce::Component, private FrameMultiTimer
{
public:
    LofiDispPanel (FX_LofiPnl& owner, LofiParams& record);
    ~LofiDispPanel() override;

    void resized() override;
    void enablementChanged() override;

    const juce::DrawablePath& getCurve() const noexcept { return curve; }
    const juce::DrawablePath& getGrid() const noexcept { return grid; }
    int getLastSampleRate() const noexcept { return lastSampleRate; }
    int getLastLevels() const noexcept { return lastLevels; }
    bool isPolling() const { return isTimerRunning (pollTimer); }

    // Checks whether the display can be seen and polls only then.
    void updatePolling();

    static constexpr int pollTimer = 0, pollMs = 50, firstDrawTimer = 2, firstDrawMs = 1800, gateTimer = 3,
                         gateMs = 1000;

private:
    void timerCallback (int timerId) override;
    void poll();
    void redraw();

    juce::SharedResourcePointer<GuiColourTheme> theme;
    float strokeThickness = 1.0f;
    bool enablementChanged_ = false;
    juce::DrawablePath curve, grid;
    bool needsUpdate = false;
    LofiParams& record;
    int lastSampleRate = 44100, lastLevels = 65535;
    juce::dsp::LookupTableTransform<float> sineTable;
    FX_LofiPnl& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LofiDispPanel)
};

// The lo-fi unit: its sound-character row beside the live display, the
// cutoff strip and sample rate, bit depth, quality and mix.
class FX_LofiPnl : public DriveFxPanel
{
public:
    FX_LofiPnl (int type, FxDataHandler& fxData);
    ~FX_LofiPnl() override;

    LofiModeButton& getModeRow() noexcept { return modeRow; }
    LofiDispPanel& getDisplay() noexcept { return display; }

private:
    void layoutBody (const Frame& frame) override;
    void powerExtras (bool on) override;

    LofiModeButton modeRow;
    LofiDispPanel display;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_LofiPnl)
};
