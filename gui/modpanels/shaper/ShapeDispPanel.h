#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/modpanels/shaper/ShaperShape.h"

class ModDataHandler;

// The small read-only picture of a shaper's curve inside its unit panel: the
// frame (with a centre line while the unit is bipolar) and the curve. It
// does not listen to the shape tree: the unit panel calls rebuildFromTree
// whenever another writer changed it. Every rebuild also hands the shape to
// the engine.
class ShapeDispPanel : public NqGuiBase
{
public:
    ShapeDispPanel (int instance, ModDataHandler* model);
    ~ShapeDispPanel() override;

    void bindToTree (juce::ValueTree shapeTree, const juce::String& prefix);

    // Reads the tree (a tree without a shape first gets the default shape),
    // redraws the curve and hands the points to the engine.
    void rebuildFromTree();
    // Replaces the shape by the default one; does not redraw.
    void writeDefaultShape();
    // A random shape, then rebuildFromTree.
    void randomise();
    // The default shape, then rebuildFromTree.
    void initialise();
    // The frame, with the centre line while the engine's unit is bipolar.
    void updateFrame();

    void resized() override;
    void enablementChanged() override;

    const std::vector<ShaperPoint>& getPoints() const noexcept { return points; }
    juce::Rectangle<float> getDrawingArea() const noexcept { return area; }
    const juce::DrawablePath& getCurve() const noexcept { return curveDrawable; }
    const juce::DrawablePath& getFrame() const noexcept { return frameDrawable; }
    float getStrokeThickness() const noexcept { return strokeThickness; }

private:
    void rebuildCurvePath();

    const int instance;
    ModDataHandler* model;
    ShaperShape::Stems stems;
    juce::ValueTree shapeTree;
    juce::Rectangle<float> area;
    juce::DrawablePath curveDrawable, frameDrawable;
    float strokeThickness = 1.0f, samplesPerPixel = 1.0f;
    std::vector<ShaperPoint> points;
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShapeDispPanel)
};
