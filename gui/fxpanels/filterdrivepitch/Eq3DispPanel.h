#pragma once

#include "gui/lookandfeel/GuiColourTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

class FxDataHandler;
class NqRackUnitPanelBase;

// The three-band EQ's response: a fixed grid (log frequency, +-10.9 dB) and
// over it the magnitude curve of the running equaliser, taken from what the
// engine last handed over in the unit's record. It polls every 60 ms only
// while it is on screen, enabled and its unit not minimised (checked every
// 800 ms), redraws only when new values came, and draws nothing until there
// are two values to join. It takes no mouse input.
class Eq3DispPanel : public juce::Component, public juce::MultiTimer
{
public:
    Eq3DispPanel (NqRackUnitPanelBase& owner, FxDataHandler& fxData);
    ~Eq3DispPanel() override;

    void enablementChanged() override;
    void resized() override;
    void timerCallback (int timerId) override;

    static constexpr int pollTimer = 0, watchTimer = 1;
    static constexpr int pollMs = 60, watchMs = 800;

    float getStrokeThickness() const noexcept { return strokeThickness; }
    const std::vector<double>& getResponse() const noexcept { return response; }
    const juce::DrawablePath& getCurveLayer() const noexcept { return curveLayer; }
    const juce::DrawablePath& getGridLayer (int index) const { return gridLayers[(size_t) index]; }

    // The curve's centre line point of value i of the response (before the
    // stroke): x = 0.013 i of the inner width, y from the level in dB.
    juce::Point<float> curvePoint (int index) const;

private:
    void rebuildGrid();
    void rebuildCurve();

    juce::SharedResourcePointer<GuiColourTheme> theme;
    juce::DrawablePath curveLayer;
    juce::Path curvePath;
    float strokeThickness = 1.0f;
    std::array<juce::DrawablePath, 5> gridLayers;
    std::vector<double> response;
    NqRackUnitPanelBase& owner;
    FxDataHandler& fxData;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Eq3DispPanel)
};
