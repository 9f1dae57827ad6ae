#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_Sliders.h"
#include "gui/widgets/FrameTimer.h"
#include "gui/widgets/SliderRowForwarder.h"

#include <array>
#include <vector>

class ModDataHandler;
class PropertyBinder;

// The sixteen step bars of a step sequencer. Each bar is a vertical slider
// bound to its step value (0..1). The bars take no mouse events themselves:
// the row forwards them, so one drag across the row draws every bar it
// passes. A step connected to the step before it has no bar of its own: the
// bar of the chain's first step spans the chain. While the row is on screen
// and enabled, the bar of the step the engine plays is lit.
class Mslider : public NqGuiBase, public FrameMultiTimer
{
public:
    static constexpr int numSteps = 16;
    static constexpr int numConnections = numSteps - 1;
    static constexpr int pollTimer = 0, watchTimer = 2;
    static constexpr int pollIntervalMs = 55, watchIntervalMs = 1000;
    static constexpr juce::uint32 playingArgb = 0xffb5b5b5;

    // unitIndex: the step sequencer's instance (type id - 24).
    Mslider (ModDataHandler* model, int unitIndex);
    ~Mslider() override;

    // Bar i follows prefix + "l" + i (i < 10) or prefix + "m" + (i - 10),
    // 0..1, default 0, through the undo manager.
    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix);

    void setStepShapes (const std::array<int, numSteps>& shapes);
    // A step outside 0..15 changes nothing.
    void setStepShape (int step, int shape);
    // connected[k]: step k + 2 continues step k + 1.
    void setConnections (const std::array<bool, numConnections>& connected);
    void setBipolar (bool bipolar);
    void setOutputLevel (double value);
    void setGateLength (double value);

    // The visible bar at a point of the row; nullptr outside every bar.
    juce::Slider* findSliderAt (juce::Point<int> point);

    juce::Slider& getBar (int step) { return bars[(size_t) step]; }
    bool isConnected (int k) const { return connections[(size_t) k]; }
    int getLitStep() const noexcept { return litStep; }
    juce::Colour barColourOf (int step) const { return step % 4 == 0 ? brightColour : darkColour; }

    void resized() override;
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void enablementChanged() override;
    void timerCallback (int timerId) override;

    // Polls the playing step exactly while the row shows and is enabled.
    void updateAnimation();

private:
    // Further steps joined to step n (0-based) by consecutive connections.
    int connectedAfter (int n) const;
    void setOnEveryBar (const juce::Identifier& property, const juce::var& value);

    juce::SharedResourcePointer<NqCLAF_MSlider> look;
    ModDataHandler* model;
    const int unitIndex;
    std::array<juce::Slider, numSteps> bars;
    std::array<bool, numConnections> connections{};
    std::vector<juce::Rectangle<int>> barAreas;
    std::vector<int> barSteps;
    SliderRowForwarder forwarder;
    int litStep = -1;
    const juce::Colour baseColour, brightColour, darkColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mslider)
};

// The played range of a step sequencer on a two-value horizontal slider.
// A press between the two thumbs drags the whole range; the two values
// never meet.
class RangeSlider : public juce::Slider
{
public:
    RangeSlider();

    // Steps 0..15 in the range look, on a field of the given colour.
    void setUpLook (juce::LookAndFeel& look, juce::Colour background);
    // Lower and upper value follow prefix + "d0" and "e0" (0 and 15 when
    // missing), never through the undo manager.
    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void valueChanged() override;

    bool isDraggingWholeRange() const noexcept { return wholeRangeDrag; }

private:
    bool wholeRangeDrag = false;
    float lowerAtPress = 0.0f, upperAtPress = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RangeSlider)
};
