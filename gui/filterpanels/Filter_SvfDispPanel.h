#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/widgets/FrameTimer.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <utility>

class FilterEngineData;

// The opaque background of the SVF display: a rounded field and a grid of
// its own logarithmic frequency scale (100 Hz, 1 kHz and 10 kHz marked
// stronger) and level lines, rebuilt only on resize and cached as an image.
class SvfDispBgPanel : public NqGuiBase
{
public:
    explicit SvfDispBgPanel (juce::Colour backgroundColour);
    ~SvfDispBgPanel() override;

    void paint (juce::Graphics& g) override;

    // Lays the grid out for the current size.
    void rebuildGrid();

    juce::DrawableComposite& getComposite() noexcept { return composite; }
    const juce::DrawablePath& getLayer (int index) const { return layers[(size_t) index]; }

    static constexpr int numLayers = 6;

private:
    juce::Colour background;
    juce::DrawableComposite composite;
    std::array<juce::DrawablePath, numLayers> layers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SvfDispBgPanel)
};

// The SVF's response curve and its handle. The curve is the magnitude of the
// biquad the SVF display response derives from the engine's published knob
// values, at 80 frequencies from 10 Hz to 20 kHz; the handle is a ring at
// (cutoff, resonance) that turns into a disc while hovered or pressed. A press
// or drag anywhere sets the page's Cutoff and Reso knobs to that point.
//
// Everything here runs on the message thread. The curve follows the stored
// knob values whenever they change, so it is right with no audio running.
// Only while a modulation slot moves Cutoff, Reso or Morph does it show what
// the engine hands over through FilterEngineData's lock-free exchange: the
// display turns that into coefficients (SvfDisplayResponse::refresh), takes
// the changed flag with exchange(false) and copies the six coefficients into
// its own fixed array.
// It polls only while it can be seen: timer 2 (600 ms) switches the 40 ms
// polling timers 0 (new coefficients) and 1 (redraw) on and off.
class Filter_SvfDispPanel : public NqGuiBase, public FrameMultiTimer, public juce::AsyncUpdater
{
public:
    explicit Filter_SvfDispPanel (FilterEngineData& filterData);
    ~Filter_SvfDispPanel() override;

    // The curve is recomputed at the next tick of timer 1.
    void requestCurveUpdate();

    void updateCurve();
    void updateHandle();

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void enablementChanged() override;
    void resized() override;

    void timerCallback (int timerId) override;
    void handleAsyncUpdate() override;

    enum TimerId
    {
        coefficientTimer = 0,
        redrawTimer = 1,
        visibilityTimer = 2
    };
    static constexpr int pollMs = 40, visibilityMs = 600;
    static constexpr int numPoints = 80;

    // The handle's square for the hover test (unclamped), and the drawn one,
    // moved inside the display.
    juce::Rectangle<float> getHandleArea() const noexcept { return handleArea; }
    juce::Rectangle<float> getDrawnHandleArea() const noexcept;
    float getLineThickness() const noexcept { return lineThickness; }
    bool isHovering() const noexcept { return hover; }
    bool isCurveDirty() const;

    // The coefficients the curve was last drawn from, and its points.
    const std::array<float, 6>& getCoefficients() const noexcept { return coefficients; }
    bool hasCoefficients() const noexcept { return haveCoefficients; }
    const std::array<juce::Point<float>, numPoints>& getCurvePoints() const noexcept { return curvePoints; }

    const juce::DrawablePath& getCurveShape() const noexcept { return shapes[0]; }
    const juce::DrawablePath& getHandleShape() const noexcept { return shapes[1]; }

private:
    // Copies the engine's newest coefficients when it published since the
    // last look (or, evenWithoutNews, the last ones taken); returns whether
    // it copied.
    bool takeEngineValues (bool evenWithoutNews);

    // One look at both sources; the curve is redrawn when what it shows changed.
    void pollValues();

    // The stored Cutoff, Reso and Morph knob values (what the knobs and the
    // handle show), whether they moved since the last look, and the curve's
    // coefficients made from them on this thread.
    std::array<float, 3> storedValues() const noexcept;
    bool storedValuesMoved() noexcept;
    void takeStoredValues();

    // Whether a modulation slot moves Cutoff, Reso or Morph, so that only
    // the engine knows the values the curve shows.
    bool isModulated() const noexcept;

    juce::Path makeStroke (const juce::Path& path) const;

    juce::Rectangle<float> handleArea, area;
    const juce::Colour curveColour{ 0xffdddddd }, handleColour{ 0xfffaca55 };
    bool curveDirty = false;
    juce::Point<float> lastMouse;
    juce::dsp::IIR::Coefficients<float>::Ptr iirCoefficients;
    std::array<double, numPoints> magnitudes{}, frequencies{};
    std::array<float, 6> coefficients{};
    bool haveCoefficients = false;
    std::array<float, 6> engineCoefficients{};
    bool haveEngineCoefficients = false, showingEngineValues = false;
    std::array<float, 3> lastStoredValues{};
    std::array<juce::Point<float>, numPoints> curvePoints{};
    std::array<juce::DrawablePath, 2> shapes;
    float lineThickness = 1.0f;
    bool hover = false;
    FilterEngineData& filterData;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_SvfDispPanel)
};
