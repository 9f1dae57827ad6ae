#pragma once

#include "gui/widgets/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class FxDataHandler;
class NqRackUnitPanelBase;

// The lines the EQ response grids are drawn from. The frequency axis runs
// from 25 Hz at the left edge with 0.3447 of the width per decade. W and H
// are the display's inner width and height (one pixel in from each edge).
namespace EqResponseGrid
{
    // Horizontal lines at the eighths of the height but the middle one (0.4 thick).
    void addFineRows (juce::Path& path, float W, float H);
    // Vertical lines at 25 .. 90 Hz, 200 .. 900 Hz and 2 .. 9 kHz (0.3 thick).
    void addMinorColumns (juce::Path& path, float W, float H);
    // Vertical lines at 100 Hz, 1 kHz and 10 kHz (0.6 thick).
    void addDecadeColumns (juce::Path& path, float W, float H);
    // The 0 dB line across the middle (0.65 thick).
    void addZeroDbLine (juce::Path& path, float W, float H);
} // namespace EqResponseGrid

// An EQ unit's response: grid layers (the derived display draws them) and
// over them the magnitude curve the unit's engine last handed over in its
// record (lock-free on the audio side). Its 80 values lie 0.013 of the
// width apart. It polls every 60 ms only while it is on screen, enabled and
// its unit not minimised (checked every 800 ms), redraws the curve only
// when new values came, and draws none until there are two values to join.
class EqResponseDisplay : public juce::Component, public FrameMultiTimer
{
public:
    ~EqResponseDisplay() override;

    void enablementChanged() override;
    void resized() override;
    void timerCallback (int timerId) override;

    static constexpr int pollTimer = 0, watchTimer = 1;
    static constexpr int pollMs = 60, watchMs = 800;

    float getStrokeThickness() const noexcept { return strokeThickness; }
    const std::vector<double>& getResponse() const noexcept { return response; }
    const juce::DrawablePath& getCurveLayer() const noexcept { return curveLayer; }
    const juce::DrawablePath& getGridLayer (int index) const { return *gridLayers[(size_t) index]; }

    // The curve's centre line point of value i of the response (before the
    // stroke).
    juce::Point<float> curvePoint (int index) const;

protected:
    // One grid layer per colour, in drawing order, under the curve.
    EqResponseDisplay (NqRackUnitPanelBase& owner, FxDataHandler& fxData,
                       std::initializer_list<juce::uint32> gridColours);

    // The grid paths, one per layer, for the inner size W x H.
    virtual void buildGrid (std::vector<juce::Path>& paths, float W, float H) const = 0;
    // Where a level in dB lies on the inner height H.
    virtual float levelY (float levelDb, float H) const = 0;
    // Moves the newest handed-over magnitudes into the response; true when
    // there were new ones (or, while the response is still short, any).
    virtual bool takeResponse() = 0;
    // After every poll.
    virtual void polled() {}

    NqRackUnitPanelBase& owner;
    FxDataHandler& fxData;
    std::vector<double> response;

private:
    void rebuildGrid();
    void rebuildCurve();

    std::vector<std::unique_ptr<juce::DrawablePath>> gridLayers;
    juce::DrawablePath curveLayer;
    juce::Path curvePath;
    float strokeThickness = 1.0f;
    bool curveOutOfDate = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqResponseDisplay)
};
