#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/widgets/FrameTimer.h"
#include "gui/widgets/MyConstrainer2.h"
#include "gui/widgets/OwnedDelay.h"

class FilterEngineData;
class Formant_XyPanel;

// The pad's draggable point: a yellow disc with a dark ring that shrinks to
// a bright ring while the mouse is over it or drags it. A left press starts
// the pad's drag; a right press does nothing.
class XyControlPoint : public juce::Component
{
public:
    XyControlPoint();

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    MyConstrainer2 constrainer;
    float x = 0.5f, y = 0.5f;

private:
    juce::SharedResourcePointer<GuiColourTheme> theme;
    juce::Rectangle<float> drawArea;
    const juce::Colour pointColour{ 0xffface64 };
    const juce::Colour ringColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XyControlPoint)
};

// The formant page's X/Y pad: the point sets the blend of the four vowel
// units (x to the right, y upwards) through the centre panel's X and Y
// knobs, and a smaller marker shows the position the engine plays after
// modulation and rotary motion.
//
// The marker follows what the engine publishes in FilterEngineData. It is
// polled every 40 ms but only read and redrawn while the pad is showing; the
// marker path (one ellipse) is built inline on the message thread.
class Formant_XyPanel : public NqGuiBase, private FrameMultiTimer
{
public:
    explicit Formant_XyPanel (FilterEngineData& filterData);
    ~Formant_XyPanel() override;

    // Centres the point at the position (0..1 each); ignored while dragging.
    void setPointPosition (float x, float y);
    // Takes the engine's newest position, if one arrived, and redraws the marker.
    void updateLiveMarker();

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void enablementChanged() override;
    void resized() override;

    // The marker for a live position within a pad geometry: a circle of the
    // margin's diameter centred on the position.
    static juce::Path markerPath (float liveX, float liveY, float margin, float usableWidth, float usableHeight);
    // The pad's margin for a width.
    static int marginFor (int width);

    bool isDragging() const noexcept { return draggedPoint != nullptr; }
    XyControlPoint& getPoint() noexcept { return point; }
    juce::Point<float> getPointPosition() const noexcept { return { point.x, point.y }; }
    juce::Point<float> getLivePosition() const noexcept { return { liveX, liveY }; }
    const juce::DrawablePath& getMarker() const noexcept { return marker; }
    const juce::DrawablePath& getGrid() const noexcept { return gridLayer; }
    juce::Rectangle<float> getInnerArea() const noexcept { return innerArea; }
    float getMargin() const noexcept { return margin; }

    enum TimerId
    {
        knobTimer = 1,
        liveTimer = 2
    };
    static constexpr int knobDelayMs = 9, livePeriodMs = 40, firstReadDelayMs = 500;

private:
    friend class XyControlPoint;

    void startDrag (XyControlPoint& pointToDrag, const juce::MouseEvent& eventOnPad);
    void dragUpdate();
    void timerCallback (int timerId) override;

    juce::Path gridPath;
    juce::Rectangle<float> innerArea;
    float margin = 2.0f;
    XyControlPoint* draggedPoint = nullptr;
    juce::ComponentDragger dragger;
    juce::DrawablePath gridLayer;
    XyControlPoint point;
    float liveX = 0.0f, liveY = 0.0f;
    juce::Rectangle<float> markerBase;
    float usableWidth = 0.0f, usableHeight = 0.0f;
    juce::DrawablePath marker;
    FilterEngineData& filterData;

    OwnedDelay firstRead;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Formant_XyPanel)
};
