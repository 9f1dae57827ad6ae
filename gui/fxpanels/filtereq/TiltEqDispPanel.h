#pragma once

#include "gui/fxpanels/filtereq/EqResponseDisplay.h"

// The tilt EQ's response over the EQ grid (+-12.9 dB in 90 % of the
// height) with a round handle at the unit's centre frequency (across) and
// tilt (up): a ring, a filled disc while hovered or pressed. A click or
// drag anywhere sets the Center and Tilt knobs from the point (clamped to
// the display); the handle follows the knob values the unit's record holds,
// whoever set them, and is drawn again only when it moved.
class TiltEqDispPanel : public EqResponseDisplay, public juce::AsyncUpdater
{
public:
    TiltEqDispPanel (NqRackUnitPanelBase& owner, FxDataHandler& fxData);
    ~TiltEqDispPanel() override;

    // The knobs a click or drag sets; none until given.
    void setKnobs (juce::Slider* centreKnob, juce::Slider* tiltKnob);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void resized() override;
    void handleAsyncUpdate() override;

    // The handle's square, centred on the knob values, not yet kept inside.
    juce::Rectangle<float> getHandleArea() const noexcept { return handleArea; }
    bool isHandleFilled() const noexcept { return handleFilled; }
    const juce::DrawablePath& getHandleLayer() const noexcept { return handleLayer; }

private:
    void buildGrid (std::vector<juce::Path>& paths, float W, float H) const override;
    float levelY (float levelDb, float H) const override;
    bool takeResponse() override;
    // The knob values move by undo, presets and the host too.
    void polled() override { updateHandle(); }

    void updateHandle();

    juce::Slider* centreKnob = nullptr;
    juce::Slider* tiltKnob = nullptr;
    juce::DrawablePath handleLayer;

    juce::Rectangle<float> handleArea;
    bool handleHovered = false, handleFilled = false;
    // What the handle was last drawn as.
    juce::Rectangle<float> drawnHandle;
    bool drawnFilled = false;
    float drawnThickness = 0.0f;

    juce::Point<float> mousePosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TiltEqDispPanel)
};
