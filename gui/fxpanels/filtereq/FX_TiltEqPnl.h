#pragma once

#include "gui/fxpanels/filtereq/TiltEqDispPanel.h"
#include "gui/fxpanels/ModFxPanel.h"

// The tilt EQ unit: its response display with the centre/tilt handle, the
// HP/LP strip, then Center, Tilt and Q side by side. The display shows only
// while the unit is on.
class FX_TiltEqPnl : public ModFxPanel
{
public:
    FX_TiltEqPnl (int type, FxDataHandler& fxData);
    ~FX_TiltEqPnl() override;

    void resized() override;

    enum Cell
    {
        centreCell,
        tiltCell,
        qCell
    };

    juce::Label hpCaption, lpCaption;
    juce::Slider hpBox, lpBox;
    TiltEqDispPanel display;

    // The rounded rectangles behind the display and the HP/LP strip.
    const std::vector<juce::Rectangle<int>>& getFrameAreas() const noexcept { return frameAreas; }

private:
    void powerExtras (bool on) override;

    juce::DrawablePath frames;
    std::vector<juce::Rectangle<int>> frameAreas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_TiltEqPnl)
};
