#pragma once

#include "gui/widgets/LivePath.h"
#include "gui/modpanels/ModDisplayBase.h"
#include "gui/widgets/LfoDisplayCurveSet.h"

#include <array>

class ModDataHandler;
class Mod_LfoPanel;

// What shapes the drawn cycle of an LFO: its switches, its Phase, Offset and
// Level knobs and its waveform.
struct LfoCurveSettings
{
    bool bipolar = false, invert = false, square = false, saturate = false;
    float phase = 0.0f, offset = 0.5f, level = 1.0f;
    int waveform = 0;
};

// The display at the top of an LFO unit: one cycle of the waveform as the
// unit's controls shape it, a grey zero line while the unit is bipolar, and
// a dot that follows the running LFO. The curve comes from the panel's own
// controls; only the dot's phase and the bipolar flag come from the unit's
// LfoUnitRecord, polled every 55 ms while the display shows and is enabled.
class LfoWaveDispPanel : public ModDisplayBase
{
public:
    LfoWaveDispPanel (Mod_LfoPanel& owner, ModDataHandler* model, int unitIndex);
    ~LfoWaveDispPanel() override;

    static constexpr int numPoints = LfoDisplayCurveSet::numPoints;
    using Curve = std::array<float, numPoints>;

    // The height 0..1 of each of the 128 points of the drawn cycle.
    static Curve computeCurve (const LfoCurveSettings& settings, const LfoDisplayCurveSet& curves,
                               const juce::dsp::LookupTableTransform<float>& saturation);

    // The frame and, when the unit is bipolar, the centre line.
    void rebuildFrame();
    // Redraws the curve 10 ms from now; a burst of changes gives one redraw.
    void scheduleRedraw() { startTimer (redrawTimer, redrawDelayMs); }
    void updateWavePath();

    void resized() override;

    const juce::DrawablePath& getCurveDrawable() const noexcept { return curve; }
    const LivePath& getMarker() const noexcept { return marker; }
    const juce::DrawablePath& getCentreLine() const noexcept { return centreLine; }
    const Curve& getCurveValues() const noexcept { return curveValues; }
    juce::Rectangle<float> getPlotArea() const noexcept { return plot; }
    float getMarkerRadius() const noexcept { return markerRadius; }
    float getLastPhase() const noexcept { return lastPhase; }

    static constexpr int redrawTimer = 3, redrawDelayMs = 10, pollIntervalMs = 55;

private:
    void poll() override;
    void activeStateChanged (bool resumed) override;
    void otherTimerCallback (int timerId) override;

    juce::Path makeMarkerPath() const;

    juce::SharedResourcePointer<LfoDisplayCurveSet> curveSet;
    juce::dsp::LookupTableTransform<float> saturation;
    Mod_LfoPanel& owner;
    ModDataHandler* model;
    const int unitIndex;

    juce::Rectangle<float> plot;
    juce::Path framePath, centreLinePath;
    const juce::Colour curveColour, frameColour;
    Curve curveValues{};
    float markerRadius = 1.0f;
    float lastPhase = 0.0f;
    bool lastBipolar = false;

    juce::DrawablePath frame, centreLine, curve;
    LivePath marker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoWaveDispPanel)
};
