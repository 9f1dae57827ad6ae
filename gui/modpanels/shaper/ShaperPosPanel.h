#pragma once

#include "gui/widgets/LivePath.h"
#include "gui/editor/NqGuiBase.h"
#include "gui/widgets/FrameTimer.h"

class ModDataHandler;

// The play-position bar under a shaper's curve: a bar whose width follows how
// far the engine has run through the shape. It polls the engine every 55 ms
// while it is showing and enabled, and checks once a second whether it
// should.
class ShaperPosPanel : public NqGuiBase, private FrameMultiTimer
{
public:
    ShaperPosPanel (ModDataHandler* model, int instance);
    ~ShaperPosPanel() override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void enablementChanged() override;
    void resized() override;

    bool isPolling() const { return isTimerRunning (pollTimer); }
    float getLastPosition() const noexcept { return lastPosition; }
    const LivePath& getBar() const noexcept { return bar; }

    // One poll, as the 55 ms timer makes it.
    void poll();

    static constexpr int pollTimer = 0, checkTimer = 1;

private:
    void timerCallback (int timerId) override;
    void updateActiveState();

    ModDataHandler* model;
    const int instance;
    bool active = false;
    LivePath bar;
    juce::Rectangle<float> barArea;
    float lastPosition = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShaperPosPanel)
};
