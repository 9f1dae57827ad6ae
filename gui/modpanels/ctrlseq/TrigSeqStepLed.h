#pragma once

#include "gui/lookandfeel/GuiColourTheme.h"
#include "gui/widgets/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class GateCtrlSeqData;

// A row of 32 LEDs over the 32 steps of a CTRL SEQ grid: while the sequencer
// is on and the row is visible, the LED of the step being played lights.
// Every 500 ms the row checks whether to poll; while it polls it reads the
// playing step every 45 ms and repaints only when the step changed.
class TrigSeqStepLed : public juce::Component, private FrameMultiTimer
{
public:
    explicit TrigSeqStepLed (GateCtrlSeqData* sequencerData);
    ~TrigSeqStepLed() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    int getLitStep() const noexcept { return lastStep; }
    bool isPolling() const { return isTimerRunning (pollTimer); }
    const juce::Path& getLitPath() const noexcept { return litPath; }
    juce::Rectangle<float> getCell (int step) const { return ledCells[(size_t) step]; }

    // The two timers' work, as they run it.
    void checkPolling();
    void pollStep();

    static constexpr int pollTimer = 0, checkTimer = 1;
    static constexpr int pollIntervalMs = 45, checkIntervalMs = 500;
    static constexpr juce::uint32 litArgb = 0xffefa1d2;

private:
    void timerCallback (int timerId) override;

    juce::SharedResourcePointer<GuiColourTheme> theme;
    std::array<juce::Rectangle<float>, 32> ledCells;
    bool hasCells = false;
    int lastStep = -1;
    juce::Path litPath, cellPath;
    GateCtrlSeqData* sequencerData;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrigSeqStepLed)
};
