#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/widgets/FrameTimer.h"
#include "gui/widgets/OwnedDelay.h"
#include "model/FilterEngineData.h"

#include <array>

// The display of the band-pass page: the three band-passes as small
// response bumps labelled 1 to 3, placed where the bands sit inside the
// frequency range after the LFO and envelope moved them, and shaped by the
// resonance. The engine publishes the positions after each block; the
// display polls them every 50 ms while it shows and redraws only when
// something moved or a refresh was asked for.
class ResoDispPanel : public NqGuiBase, public FrameMultiTimer
{
public:
    explicit ResoDispPanel (FilterEngineData& filterData);
    ~ResoDispPanel() override;

    // The 64 bump outlines (a 100 x 100 box, y down) for resonances 0..1,
    // and the digits 1 to 3. Runs once, shortly after construction.
    void buildResponseShapes();

    // The outline of the three bumps and their digits for the stored state.
    juce::Path buildMarkerPath();

    // Builds the outline and shows it.
    void refreshMarkerPath();

    // Asks for a redraw at the next tick, whether or not the engine moved.
    void requestDisplayRefresh() noexcept { needsMarkerUpdate = true; }

    // Takes over what the engine published since the last tick; true when
    // the markers must be redrawn.
    bool takeEngineValues();

    // The shape a resonance selects: 0 (none) .. 63 (highest).
    static int shapeIndexFor (float resonance) noexcept;

    void resized() override;
    void enablementChanged() override;
    void timerCallback (int timerId) override;

    // The box a band's bump fills at a position inside the range taken last.
    juce::Rectangle<float> bandBox (float position) const noexcept;

    // The band positions and resonance taken last from the engine.
    std::array<float, 4> getShownValues() const noexcept { return { band1Pos, band2Pos, band3Pos, lastResonance }; }

    const juce::Path& getMarkerPath() const noexcept { return markers.getPath(); }
    const juce::Path& getResponseShape (int index) const { return responseShapes[(size_t) index]; }
    bool isMarkerUpdatePending() const noexcept { return needsMarkerUpdate; }
    juce::Rectangle<float> getMarkerArea() const noexcept { return markerArea; }
    juce::Rectangle<float> getMarkerBox() const noexcept { return markerBox; }

    enum TimerId
    {
        pollTimer = 0,
        redrawTimer = 1,
        activityTimer = 2
    };
    static constexpr int pollPeriodMs = 50, activityPeriodMs = 1000, firstBuildDelayMs = 500;
    static constexpr int numShapes = 64, numShapePoints = 64;

private:
    juce::Path bgPath;
    juce::Rectangle<float> markerArea, markerBox, digitBox;
    std::array<juce::Path, numShapes> responseShapes;
    std::array<juce::Path, 3> digitShapes;
    bool shapesBuilt = false;
    bool needsMarkerUpdate = false;
    bool markersActive = false;
    float lastResonance = 0.0f, band3Pos = 0.66f, band2Pos = 0.5f, band1Pos = 0.33f;
    float rangeLowPos = 0.0f, rangeHighPos = 1.0f; // the range the markers were last built for
    juce::DrawableComposite background;
    juce::DrawablePath backgroundFill, backgroundOutline;
    juce::DrawablePath markers;
    FilterEngineData& filterData;
    juce::CriticalSection shapeLock;

    OwnedDelay firstBuild;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResoDispPanel)
};
