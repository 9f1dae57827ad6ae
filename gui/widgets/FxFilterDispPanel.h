#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/widgets/FrameTimer.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

class FxDataHandler;

// What a panel that embeds a response display lends it for the handle
// drags: its knobs by role and its filter mode. The biquad, ladder and
// filter-delay panels implement it.
class FxFilterDispOwner
{
public:
    virtual ~FxFilterDispOwner() = default;

    enum KnobRole
    {
        cutoffKnob = 0, // "Cutoff" ("Freq" on the filter delay)
        secondKnob,     // "Q" or "Reso" ("Width" on the filter delay)
        thirdKnob       // "Gain" or "Drive"
    };

    // The knob of a role, or nullptr when the panel has none.
    virtual juce::Slider* getDisplayKnob (KnobRole role) = 0;

    // The panel's filter mode: above 3 a vertical drag sets the third knob.
    virtual int getDisplayFilterMode() const { return 0; }
};

// The magnitude response of one filter effect unit over 20 Hz .. 22 kHz,
// with a round handle at the unit's cutoff that sets cutoff and the second
// value (resonance, Q, gain or width) when dragged. The curve comes from the
// display values the unit's engine publishes into the unit's record in the
// effect data handler; the display never holds an engine, so it outlives
// every engine the rack builds and deletes for the unit.
class FxFilterDispPanel : public NqGuiBase, public FrameMultiTimer, public juce::AsyncUpdater
{
public:
    enum DisplayKind
    {
        biquadDisplay = 0,
        ladderDisplay = 1,
        filterDelayDisplay = 2
    };

    FxFilterDispPanel (int displayKind, FxDataHandler& fxData);
    ~FxFilterDispPanel() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void resized() override;

    void timerCallback (int timerId) override;
    void handleAsyncUpdate() override;

    // Takes the unit's newest published values when there are new ones.
    bool pollPublishedValues();
    void recompute();
    void updateHandle();

    static constexpr int pollTimer = 0, recomputeTimer = 1, watchTimer = 2;
    static constexpr int pointCount = 96;
    static constexpr float pointStep = 1.0f / 95.0f;

    const int displayKind;
    std::array<float, 6> coefficientValues{ 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
    juce::dsp::IIR::Coefficients<float>::Ptr coefficients;
    juce::Point<float> handlePosition{ 0.5f, 0.0f }; // (u, v) in 0..1 from the published values
    juce::dsp::LookupTableTransform<float> frequencyMap;
    std::vector<double> frequencies, magnitudes;
    float strokeWidth = 1.0f;
    juce::Rectangle<float> handleRect;
    bool handleHovered = false;
    juce::Point<float> mousePosition;
    bool coefficientsPending = false;
    juce::CriticalSection lock;
    juce::DrawablePath zeroLine, curve, handle;

private:
    FxDataHandler& fxData;
    float handleSize = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxFilterDispPanel)
};
