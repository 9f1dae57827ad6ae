/*
 * Turns the shape stored in a value tree into a stroked curve inside a frame and passes the same
 * points to the engine. The points list is the link: rebuildFromTree fills it from the tree and
 * rebuildCurvePath draws from it, so a resize redraws without reading the tree again. Drawing also
 * needs the area and sampling density that resized works out, so a rebuild before the first layout
 * loads the points and leaves the curve for resized to draw.
 */
#include "gui/modpanels/shaper/ShapeDispPanel.h"
#include "gui/widgets/EditorEdit.h"
#include "model/DefaultFill.h"

#include "model/ModDataHandler.h"

ShapeDispPanel::ShapeDispPanel (int instanceToUse, ModDataHandler* modelToUse)
    : instance (instanceToUse)
    , model (modelToUse)
    , stems (ShaperShape::Stems::of (""))
{
    random.setSeedRandomly();

    for (auto* drawable : { &frameDrawable, &curveDrawable })
    {
        drawable->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*drawable);
    }

    frameDrawable.setFill (juce::Colour (0xff505050));
    curveDrawable.setFill (ShaperShape::lightened (theme->getColour (31), 0.8333333f));
}

ShapeDispPanel::~ShapeDispPanel() = default;

void ShapeDispPanel::bindToTree (juce::ValueTree tree, const juce::String& prefix)
{
    stems = ShaperShape::Stems::of (prefix);
    shapeTree = tree;
    rebuildFromTree();
}

void ShapeDispPanel::writeDefaultShape()
{
    const EditorEdit edit (*this);
    ShaperShape::write (shapeTree, stems, ShaperShape::defaultShape());
}

void ShapeDispPanel::randomise()
{
    const EditorEdit edit (*this);
    random.setSeedRandomly();
    ShaperShape::write (shapeTree, stems, ShaperShape::randomShape (random));
    rebuildFromTree();
}

void ShapeDispPanel::initialise()
{
    writeDefaultShape();
    rebuildFromTree();
}

void ShapeDispPanel::rebuildFromTree()
{
    if (! shapeTree.isValid())
        return;

    points = ShaperShape::read (shapeTree, stems);

    if (points.empty())
    {
        // The engine plays the same default while the tree holds no shape.
        const DefaultFill filling;
        writeDefaultShape();
        // The write changes only the tree, so the points have to be read back from it.
        points = ShaperShape::read (shapeTree, stems);
    }

    rebuildCurvePath();
    ShaperShape::handToEngine (model, instance, points);
}

void ShapeDispPanel::resized()
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const auto inset = 0.07f * H;
    area = { inset, inset, juce::jmax (W - 0.14f * H, 0.0f), juce::jmax (H - 0.14f * H, 0.0f) };
    // Spreads 256 samples over the width: an area 128 pixels wide gets 2 per pixel. The lower
    // bound keeps an empty area from dividing by zero.
    samplesPerPixel = 1.0f / juce::jmax (area.getWidth() / 256.0f, 0.00001f);
    strokeThickness = juce::jlimit (1.0f, 10.0f, 0.02f * area.getHeight());
    updateFrame();
    rebuildCurvePath();
}

void ShapeDispPanel::enablementChanged()
{
    curveDrawable.setVisible (isEnabled());
}

void ShapeDispPanel::updateFrame()
{
    juce::Path frame;
    // Read from the engine's unit at the time of the call, so a change of bipolar shows only after
    // this method runs again.
    const auto bipolar = model != nullptr && model->shaperUnits.at ((size_t) instance).bipolar.get();

    if (bipolar)
        frame.addLineSegment ({ area.getX(), area.getY() + 0.5f * area.getHeight() - 0.25f, area.getRight(),
                                area.getY() + 0.5f * area.getHeight() - 0.25f },
                              0.5f);

    frame.addRectangle (area);

    juce::Path outline;
    juce::PathStrokeType (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outline, frame);
    frameDrawable.setPath (outline);
}

void ShapeDispPanel::rebuildCurvePath()
{
    const auto w = area.getWidth(), h = area.getHeight();

    // Too small a picture keeps the curve it had.
    if (w <= 10.0f || points.size() < 2)
        return;

    std::vector<ShaperShape::PixelPoint> pixels;

    // A damaged shape may start late: the engine then rises from (0, 0).
    if (points.front().position > 0.0f)
        pixels.push_back ({ 0.0f, h, 0.0f });

    // Level 1 lies at the top: with h = 80, a level of 0.25 gives y = 60.
    for (const auto& p : points)
        pixels.push_back ({ p.position * w, (1.0f - p.level) * h, p.curvature });

    ShaperShape::Sampling sampling;
    sampling.samplesPerPixel = samplesPerPixel;
    sampling.yHigh = h;

    // The curve is cyclic: it ends at the right edge on the level of the first point. It is built
    // from (0, 0) and moved into the area afterwards.
    auto curve = ShaperShape::curvePath (pixels, { w, (1.0f - points.front().level) * h }, sampling);
    curve.applyTransform (juce::AffineTransform::translation (area.getX(), area.getY()));

    juce::Path stroke;
    juce::PathStrokeType (strokeThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (stroke, curve);
    curveDrawable.setPath (stroke.createPathWithRoundedCorners (2.0f));
}
