#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_Base.h"
#include "gui/modpanels/shaper/ShaperShape.h"
#include "gui/widgets/MyConstrainer2.h"

#include <memory>

class ModDataHandler;
class ShapeEditPanel;

// A dragged point or handle keeps its centre inside a box; point 1 and every
// handle also keep their horizontal place.
class MyConstrainer : public MyConstrainer2
{
public:
    bool fixedX = false;

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;
};

// One control point or one curve handle of the point editor. Its mouse
// events go to the editor, which does the editing.
class ShaperPathPoint : public juce::Component
{
public:
    ShaperPathPoint (ShapeEditPanel& owner, int index, juce::Point<float> position, bool isHandle, float curvature);
    ~ShaperPathPoint() override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    juce::Point<float> getCentreF() const { return getBounds().toFloat().getCentre(); }

    MyConstrainer constrainer;
    juce::Point<float> position; // 0..1 each, y = 1 at the top
    float curvature = 0.0f;      // handles only
    int index = 0;
    const bool isHandle;
    const juce::Colour colour;

    // The handle icon: two chevrons in a 24 x 24 box.
    static juce::Path handleIcon();

private:
    // Deletes this point once its own mouse call has returned.
    void deleteLater();

    ShapeEditPanel& owner;
    juce::SharedResourcePointer<GuiColourTheme> theme;
    juce::Rectangle<float> inner;
    juce::Path icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShaperPathPoint)
};

// The shape editor's drawing surface: the curve over a fine grid with its
// control points and one curve handle per segment. Points are added and
// deleted by double-click (addMode 0) or right-click (addMode 1) and dragged;
// a handle dragged up or down bends its segment. 100 ms after the last change
// the whole shape is written to the tree and handed to the engine.
class ShapeEditPanel : public NqGuiBase, private juce::MultiTimer
{
public:
    explicit ShapeEditPanel (ModDataHandler* model);
    ~ShapeEditPanel() override;

    // Adopts (or appends, without undo) the unit's "editorvt" tree.
    void bindToTree (juce::ValueTree unitTree, int instance, const juce::String& prefix);

    // Rebuilds every point and handle from the tree.
    void rebuildFromTree();
    void writeDefaultShape();
    void randomise();
    void initialise();

    // Replaces the shape by a preset's (short names). A shape that is not
    // well formed (see ShaperShape::fromPreset) is refused and the current
    // one stays. Returns whether the preset was taken.
    bool loadShape (const juce::ValueTree& shape);
    std::unique_ptr<juce::XmlElement> createShapePresetXml (const juce::String& presetName) const;

    // Writes the shape to the tree and hands it to the engine at once (the
    // timer does it 100 ms after a change).
    void writeShapeToTree();

    int addMode = 0; // 0: double-click adds and deletes, 1: right-click

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    // Called by the points and handles.
    void pointPressed (ShaperPathPoint& point, const juce::MouseEvent& e);
    void addPointAt (float x, float y);
    void deletePoint (int index);
    void setDragLimits (int index, bool isHandle);

    int getNumPoints() const noexcept { return points.size(); }
    ShaperPathPoint& getPoint (int i) { return *points[i]; }
    ShaperPathPoint& getHandle (int i) { return *handles[i]; }
    ShaperPathPoint* getDragTarget() const noexcept { return dragTarget.getComponent(); }
    juce::ValueTree getShapeTree() const { return shapeTree; }
    juce::Rectangle<float> getArea() const noexcept { return area; }
    const juce::DrawablePath& getCurve() const noexcept { return curveDrawable; }

    static constexpr int writeTimer = 2;

private:
    void timerCallback (int timerId) override;
    void deleteAllPoints();
    void appendPoint (int index, juce::Point<float> position, float curvature);
    void showPoint (ShaperPathPoint& point);
    void renumber();
    void rebuildGrid();
    void layoutHandles();
    void rebuildCurvePath();
    void updateDraggedValue();
    juce::Point<float> nextCentre (int index) const;
    std::vector<ShaperPoint> currentPoints() const;

    juce::Rectangle<float> area;
    int pointSize = 4;
    juce::Component::SafePointer<ShaperPathPoint> dragTarget;
    juce::ComponentDragger dragger;
    juce::DrawablePath curveDrawable, quarterGrid, sixteenthGrid, sixtyFourthGrid;
    juce::OwnedArray<ShaperPathPoint> points, handles;
    ShaperShape::Stems stems;
    juce::String prefix;
    int instance = 0;
    float margin = 2.0f, strokeThickness = 1.0f, samplesPerPixel = 1.0f;
    juce::ValueTree shapeTree;
    juce::Random random;
    ModDataHandler* model;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShapeEditPanel)
};
