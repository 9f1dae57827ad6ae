#pragma once

#include "gui/widgets/LivePath.h"
#include "shared/DynamicsMeter.h"
#include "gui/lookandfeel/GuiColourTheme.h"
#include "gui/widgets/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class NqRackUnitPanelBase;

//==============================================================================
// The display of the compressor and the gate: a dB grid, the static curve for
// the current threshold and ratio, a dashed crosshair through the threshold
// point, a dot for the current input level and a gain-reduction bar hanging
// in a strip at the right. The levels and the reduction come from the unit's
// DynamicsMeter, which the engine fills without locks; the display drains it
// every 60 ms, and only while it is showing, enabled and its unit expanded.
// Paths are rebuilt only when the peak or the reduction changed.
class DynamicsDisplay : public juce::Component, private FrameMultiTimer
{
public:
    enum class Kind
    {
        compressor, // plot -60 .. +6 dB, knee bends the curve above it
        gate        // plot -60 .. 0 dB, steep expansion below the threshold
    };

    // Rectangles and sizes from the display size.
    struct Geometry
    {
        float lineThickness = 1.0f;
        juce::Rectangle<float> plot;  // R, without the meter strip
        float dotSize = 0.0f;         // d
        juce::Rectangle<float> frame; // F, the meter frame
        juce::Rectangle<float> bar;   // G, where the compressor's bar hangs
    };
    static Geometry computeGeometry (float width, float height);

    // What the meter shows: the peak (linear) and the reduction (0..1).
    struct MeterState
    {
        float peak = 0.0f, reduction = 0.0f;
        bool operator== (const MeterState& o) const { return peak == o.peak && reduction == o.reduction; }
    };
    // One poll: the levels that arrived (none keeps the peak) and the
    // reduction the engine holds now.
    static MeterState nextMeterState (Kind kind, MeterState stored, const float* levels, int numLevels,
                                      float reduction);

    struct MeterShapes
    {
        juce::Rectangle<float> dot, bar; // empty when not drawn
    };
    static MeterShapes meterShapes (Kind kind, const Geometry& g, float thresholdPos, float slope, MeterState state);

    // The slope above (compressor) or below (gate) the threshold for a ratio
    // knob value.
    static float slopeFor (Kind kind, float ratio);
    static juce::Path curvePath (Kind kind, const Geometry& g, float threshold, float slope);
    static juce::Path thresholdCrosshair (const Geometry& g, float x0, float y0);

    DynamicsDisplay (Kind kind, NqRackUnitPanelBase& owner, DynamicsMeter& meter);
    ~DynamicsDisplay() override;

    // The threshold and ratio knob values, 0..1.
    void setCurve (float threshold, float ratio);

    void enablementChanged() override;
    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    const Geometry& getGeometry() const noexcept { return geometry; }
    MeterState getMeterState() const noexcept { return stored; }
    bool isPolling() const { return isTimerRunning (pollTimer); }

    const LivePath& getGrid() const noexcept { return grid; }
    const LivePath& getCurve() const noexcept { return curve; }
    const LivePath& getBar() const noexcept { return bar; }
    const LivePath& getCrosshair() const noexcept { return crosshair; }
    const LivePath& getDot() const noexcept { return dot; }

    static constexpr int pollMs = 60, watchMs = 1000, firstRedrawMs = 1500;

    enum TimerId
    {
        redrawSoonTimer = 0,
        pollTimer = 1,   // drains the meter
        redrawTimer = 2, // rebuilds dot and bar when the meter changed
        firstRedrawTimer = 3,
        watchTimer = 4 // polls only while showing, enabled and expanded
    };

    void timerCallback (int id) override;

private:
    void buildGrid();
    void updateMeterPaths();
    void poll();
    // Polls and redraws only while showing, enabled and expanded.
    void updatePolling();

    const Kind kind;
    NqRackUnitPanelBase& owner;
    DynamicsMeter& meter;
    juce::SharedResourcePointer<GuiColourTheme> theme;
    LivePath grid, curve, bar, crosshair, dot;

    Geometry geometry;
    float thresholdPos = 1.0f, slope = 1.0f;
    MeterState stored;
    bool redrawWanted = false;
    std::array<float, 256> levels{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicsDisplay)
};

// The two displays under the names their panels know them by.
struct CompDispPanel : DynamicsDisplay
{
    CompDispPanel (NqRackUnitPanelBase& ownerPanel, DynamicsMeter& unitMeter)
        : DynamicsDisplay (Kind::compressor, ownerPanel, unitMeter)
    {
    }
};
struct GateDispPanel : DynamicsDisplay
{
    GateDispPanel (NqRackUnitPanelBase& ownerPanel, DynamicsMeter& unitMeter)
        : DynamicsDisplay (Kind::gate, ownerPanel, unitMeter)
    {
    }
};
