/*
 * Lets the user shape a curve with draggable points and bend handles, then writes it to the value
 * tree and the engine. Points and handles are parallel lists: handle i bends the segment that
 * leaves point i, so both lists change together. A point passes its mouse calls to the panel,
 * which moves it within limits, derives its position or curvature from the new centre and redraws.
 * Each redraw restarts a timer, and the shape is written when that fires.
 */
#include "gui/modpanels/shaper/ShapeEditPanel.h"

#include "gui/widgets/EditorEdit.h"
#include "model/ModDataHandler.h"

// The dragger applies its moves through the constrainer, so this runs on the proposed bounds
// before the component takes them. Empty bounds pass through unchanged.
void MyConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                 const juce::Rectangle<int>&, bool, bool, bool, bool)
{
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
        return;

    bounds = constrain (bounds, getLimit());

    // Comes after the limit is applied, so a fixed x wins over it: the component keeps its old x
    // and can only move up or down.
    if (fixedX)
        bounds.setX (previousBounds.getX());
}

//==============================================================================
ShaperPathPoint::ShaperPathPoint (ShapeEditPanel& ownerPanel, int indexToUse, juce::Point<float> positionToUse,
                                  bool handle, float curvatureToUse)
    : position (positionToUse)
    , curvature (curvatureToUse)
    , index (indexToUse)
    , isHandle (handle)
    , colour (handle ? juce::Colour (0xff7ecef4) : juce::Colour (0xffc0c0c0))
    , owner (ownerPanel)
    , icon (handleIcon())
{
}

ShaperPathPoint::~ShaperPathPoint() = default;

// Two closed arrowheads, one pointing up and one down, mirrored about y = 12. Paint scales the
// path to fit its box, so only the proportions of these coordinates matter.
juce::Path ShaperPathPoint::handleIcon()
{
    juce::Path path;
    path.setUsingNonZeroWinding (true);

    const auto addOutline = [&path] (std::initializer_list<juce::Point<float>> corners)
    {
        auto first = true;
        for (const auto& c : corners)
        {
            if (first)
                path.startNewSubPath (c);
            else
                path.lineTo (c);
            first = false;
        }
        path.closeSubPath();
    };

    addOutline (
        { { 12.0f, 5.83f }, { 15.17f, 9.0f }, { 16.58f, 7.59f }, { 12.0f, 3.0f }, { 7.41f, 7.59f }, { 8.83f, 9.0f } });
    addOutline ({ { 12.0f, 18.17f },
                  { 8.83f, 15.0f },
                  { 7.42f, 16.41f },
                  { 12.0f, 21.0f },
                  { 16.59f, 16.41f },
                  { 15.17f, 15.0f } });
    return path;
}

void ShaperPathPoint::resized()
{
    inner = getLocalBounds().toFloat().reduced (1.0f);
}

void ShaperPathPoint::paint (juce::Graphics& g)
{
    if (isMouseOverOrDragging())
    {
        g.setColour (colour);

        if (isHandle)
        {
            const auto box = inner.reduced (0.05f * inner.getHeight());
            g.fillPath (icon, icon.getTransformToScaleToFit (box, true));
        }
        else
        {
            g.fillEllipse (inner.reduced (0.25f * inner.getWidth()));
        }

        g.setColour (ShaperShape::lightened (colour, 0.5882353f).withAlpha ((juce::uint8) 0xcc));
        g.drawEllipse (inner, juce::jmax (0.1f * inner.getWidth(), 1.0f));
        return;
    }

    // At rest a handle is drawn smaller than a point: with an inner box of 20 pixels the handle's
    // disc is 12 wide and the point's 20.
    const auto disc = isHandle ? inner.reduced (0.2f * inner.getHeight()) : inner;
    g.setColour (colour);
    g.fillEllipse (disc);
    g.setColour (theme->getColour (7));
    g.drawEllipse (disc, 1.0f);
}

void ShaperPathPoint::deleteLater()
{
    // The point is deleted with its list entry: not while its own mouse call runs.
    juce::MessageManager::callAsync (
        [panel = juce::Component::SafePointer<ShapeEditPanel> (&owner),
         self = juce::Component::SafePointer<ShaperPathPoint> (this)]
        {
            // The index is read when the callback runs, not when it was queued, so a renumbering
            // in between is respected. Either pointer is null if its component has gone by then.
            if (panel != nullptr && self != nullptr)
                panel->deletePoint (self->index);
        });
}

void ShaperPathPoint::mouseDown (const juce::MouseEvent& e)
{
    // A right press returns before pointPressed, so it starts no drag. It deletes a point only in
    // mode 1, and a handle in neither mode.
    if (e.mods.isRightButtonDown())
    {
        if (! isHandle && owner.addMode == 1)
            deleteLater();
        return;
    }

    owner.pointPressed (*this, e);
}

void ShaperPathPoint::mouseDrag (const juce::MouseEvent& e)
{
    // The event needs no conversion here, because the dragger translates it to the dragged
    // component itself.
    owner.mouseDrag (e);
}

void ShaperPathPoint::mouseUp (const juce::MouseEvent& e)
{
    owner.mouseUp (e.getEventRelativeTo (&owner));
}

void ShaperPathPoint::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! isHandle && owner.addMode == 0)
        deleteLater();
}

void ShaperPathPoint::mouseExit (const juce::MouseEvent&)
{
    if (! isMouseOverOrDragging())
        repaint();
}

//==============================================================================
ShapeEditPanel::ShapeEditPanel (ModDataHandler* modelToUse)
    : stems (ShaperShape::Stems::of (""))
    , model (modelToUse)
{
    random.setSeedRandomly();

    // Added from back to front: the finest grid lies lowest and the curve covers all three grids.
    const std::pair<juce::DrawablePath*, juce::Colour> layers[] = {
        { &sixtyFourthGrid, juce::Colour (0xff333333) },
        { &sixteenthGrid, juce::Colour (0xff555555) },
        { &quarterGrid, juce::Colour (0xff909090) },
        { &curveDrawable, ShaperShape::lightened (theme->getColour (31), 0.9090909f) },
    };

    for (const auto& [drawable, fill] : layers)
    {
        drawable->setFill (fill);
        drawable->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*drawable);
    }

    // Works as a single shot, since writeShapeToTree stops the timer before it does anything else.
    startTimer (writeTimer, 40);
}

ShapeEditPanel::~ShapeEditPanel()
{
    stopTimer (writeTimer);
    deleteAllPoints();
}

void ShapeEditPanel::bindToTree (juce::ValueTree unitTree, int instanceToUse, const juce::String& prefixToUse)
{
    instance = instanceToUse;
    prefix = prefixToUse;
    stems = ShaperShape::Stems::of (prefix);

    shapeTree = unitTree.getChildWithName (ShaperShape::treeType);

    if (! shapeTree.isValid())
    {
        shapeTree = juce::ValueTree (ShaperShape::treeType);
        unitTree.appendChild (shapeTree, nullptr);
    }

    // Comes last because it reads the tree through the stems, and the write it leads to uses the
    // instance.
    rebuildFromTree();
}

void ShapeEditPanel::deleteAllPoints()
{
    // A press that follows must never find a point that is gone.
    dragTarget = nullptr;
    points.clear();
    handles.clear();
}

void ShapeEditPanel::writeDefaultShape()
{
    const EditorEdit edit (*this);
    if (shapeTree.isValid())
        ShaperShape::write (shapeTree, stems, ShaperShape::defaultShape());
}

void ShapeEditPanel::rebuildFromTree()
{
    deleteAllPoints();

    if (! shapeTree.isValid())
        return;

    auto shape = ShaperShape::read (shapeTree, stems);

    if (shape.empty())
    {
        writeDefaultShape();
        shape = ShaperShape::read (shapeTree, stems);
    }

    for (const auto& p : shape)
        appendPoint (points.size(), { p.position, p.level }, p.curvature);

    // Two passes, so that all handles are added after all points and lie above them, where they
    // get the mouse first.
    for (auto* point : points)
        showPoint (*point);
    for (auto* handle : handles)
        showPoint (*handle);

    // Places the new components and draws the curve. If the panel is large enough this also starts
    // the write timer, which is how a rebuilt shape reaches the engine.
    resized();
}

void ShapeEditPanel::randomise()
{
    const EditorEdit edit (*this);
    deleteAllPoints();
    random.setSeedRandomly();

    if (shapeTree.isValid())
        ShaperShape::write (shapeTree, stems, ShaperShape::randomShape (random));

    rebuildFromTree();
}

void ShapeEditPanel::initialise()
{
    const EditorEdit edit (*this);
    deleteAllPoints();
    writeDefaultShape();
    rebuildFromTree();
}

bool ShapeEditPanel::loadShape (const juce::ValueTree& shape)
{
    const EditorEdit edit (*this);
    const auto parsed = shape.isValid() ? ShaperShape::fromPreset (shape) : std::nullopt;

    // A preset that can't be parsed leaves the tree as it is, and the rebuild below then shows the
    // stored shape again. The result reports the parsing only.
    if (parsed && shapeTree.isValid())
        ShaperShape::write (shapeTree, stems, *parsed);

    rebuildFromTree();
    return parsed.has_value();
}

std::unique_ptr<juce::XmlElement> ShapeEditPanel::createShapePresetXml (const juce::String& presetName) const
{
    return ShaperShape::presetXml (shapeTree, presetName);
}

// Inserts a point and its handle at the same index. The curvature lives in the handle; the point's
// own stays 0 and is not read. Entries behind an insert in the middle keep their old index until
// renumber runs.
void ShapeEditPanel::appendPoint (int index, juce::Point<float> position, float curvature)
{
    points.insert (index, new ShaperPathPoint (*this, index, position, false, 0.0f));
    handles.insert (index, new ShaperPathPoint (*this, index, position, true, curvature));
}

void ShapeEditPanel::showPoint (ShaperPathPoint& point)
{
    point.setMouseCursor (juce::MouseCursor::NoCursor);
    addAndMakeVisible (point);
}

void ShapeEditPanel::renumber()
{
    for (int i = 0; i < points.size(); ++i)
    {
        points[i]->index = i;
        handles[i]->index = i;
    }
}

std::vector<ShaperPoint> ShapeEditPanel::currentPoints() const
{
    std::vector<ShaperPoint> result;

    // Joins the two lists again: the bend comes from the handle, level and position from the
    // point.
    for (int i = 0; i < points.size(); ++i)
        result.push_back ({ handles[i]->curvature, points[i]->position.y, points[i]->position.x });

    return result;
}

//==============================================================================
void ShapeEditPanel::resized()
{
    const auto W = getWidth(), H = getHeight();
    // With a panel of 800 by 400, m is 12, which leaves an area of 776 by 376 and makes points 24
    // wide. Half a point equals the margin, so a point at the very edge of the area still fits
    // into the panel.
    const auto m = juce::jmax (2, (int) (0.031f * (float) H));
    const auto w = juce::jmax (W - 2 * m, 0), h = juce::jmax (H - 2 * m, 0);
    margin = (float) m;
    area = juce::Rectangle<int> (m, m, w, h).toFloat();
    // Aims at 1024 samples over the width: 776 pixels give about 1.32 per pixel. The lower bound
    // prevents a division by zero.
    samplesPerPixel = 1.0f / juce::jmax ((float) w / 1024.0f, 0.00001f);
    strokeThickness = juce::jmax ((float) m / 3.0f, 1.0f);
    pointSize = juce::jmax (2 * m, 2);

    const auto s = pointSize;

    // Subtracting half the size puts the centre on the value: position 0.5 in an area 776 wide
    // gives x = 388 + 12 - 12 = 388 and a centre at 400. Levels are flipped, as y grows downwards.
    for (auto* point : points)
        point->setBounds ((int) ((float) w * point->position.x) + m - s / 2,
                          (int) ((float) h * (1.0f - point->position.y)) + m - s / 2, s, s);

    // A wide starting limit; setDragLimits narrows it when a point is pressed.
    for (auto* list : { &points, &handles })
        for (auto* point : *list)
            point->constrainer.setLimit ({ m, m, W - 2 * m, H - 2 * m });

    if (w > 10 && h > 10)
    {
        rebuildGrid();
        layoutHandles();
        rebuildCurvePath();
    }
}

void ShapeEditPanel::rebuildGrid()
{
    juce::Path quarter, sixteenth, sixtyFourth;

    const auto vertical = [this] (juce::Path& path, float fraction)
    { path.addRectangle (area.getX() + fraction * area.getWidth() - 0.25f, area.getY(), 0.5f, area.getHeight()); };
    const auto horizontal = [this] (juce::Path& path, float fraction)
    { path.addRectangle (area.getX(), area.getY() + fraction * area.getHeight() - 0.25f, area.getWidth(), 0.5f); };

    // Steps 0, 16, 32, 48 and 64 go to the quarter grid and the other multiples of 4 to the
    // sixteenth grid. The rest get vertical lines only, so the finest division applies to position
    // and not to level.
    for (int i = 0; i <= 64; ++i)
    {
        const auto f = (float) i / 64.0f;

        if (i % 16 == 0)
        {
            vertical (quarter, f);
            horizontal (quarter, f);
        }
        else if (i % 4 == 0)
        {
            vertical (sixteenth, f);
            horizontal (sixteenth, f);
        }
        else
        {
            vertical (sixtyFourth, f);
        }
    }

    quarterGrid.setPath (quarter);
    sixteenthGrid.setPath (sixteenth);
    sixtyFourthGrid.setPath (sixtyFourth);
}

// Puts each handle halfway along its segment, at a height that shows the curvature: 1 is level
// with the segment's own point, 0 is in the middle and -1 is level with the next point. The last
// segment runs to position 1 at the level of point 0.
void ShapeEditPanel::layoutHandles()
{
    const auto w = area.getWidth(), h = area.getHeight();

    for (int i = 0; i < handles.size(); ++i)
    {
        const auto [xi, yi] = std::pair{ points[i]->position.x, points[i]->position.y };
        const auto last = i + 1 == points.size();
        const auto xn = last ? 1.0f : points[i + 1]->position.x;
        const auto yn = last ? points[0]->position.y : points[i + 1]->position.y;

        const auto span = std::abs (yi - yn) * h;
        // With h = 376, levels 0.25 to 0.75 and curvature 0.5, the span is 188 and bend is 47. The
        // segment rises, so the offset from its top is 188 - 47 = 141. updateDraggedValue reverses
        // this: 1 - 2 * 47 / 188 = 0.5.
        const auto bend = (0.5f - handles[i]->curvature / 2.0f) * span;
        const auto offset = yi < yn ? juce::jmax ((int) span - (int) bend, 0) : (int) bend;

        // No margin is added, because these are top left corners: half of pointSize equals the
        // margin, which brings the centre to the right place.
        handles[i]->setBounds ((int) (w * (xi + std::abs (xn - xi) / 2.0f)),
                               (int) ((float) offset + (1.0f - juce::jmax (yi, yn)) * h), pointSize, pointSize);
    }
}

void ShapeEditPanel::rebuildCurvePath()
{
    if (points.size() >= 2 && area.getWidth() > 20.0f)
    {
        std::vector<ShaperShape::PixelPoint> pixels;

        // A damaged shape may start late: the engine then rises from (0, 0).
        if (points[0]->position.x > 0.0f)
            pixels.push_back ({ area.getX(), area.getBottom(), 0.0f });

        // Uses the centres of the components, which already include the margin, so the finished
        // path needs no translation. The components must therefore be placed before this runs.
        for (int i = 0; i < points.size(); ++i)
        {
            const auto c = points[i]->getCentreF();
            pixels.push_back ({ c.x, c.y, handles[i]->curvature });
        }

        ShaperShape::Sampling sampling;
        sampling.samplesPerPixel = samplesPerPixel;
        sampling.maxSamples = 1024;
        sampling.yLow = area.getY();
        sampling.yHigh = area.getBottom();

        const auto curve = ShaperShape::curvePath (pixels, { area.getRight(), points[0]->getCentreF().y }, sampling);
        juce::Path stroke;
        juce::PathStrokeType (strokeThickness, juce::PathStrokeType::curved, juce::PathStrokeType::square)
            .createStrokedPath (stroke, curve);
        curveDrawable.setPath (stroke);
    }

    // Restarting resets the countdown, so the write happens 100 ms after the last change and not
    // on each move of a drag.
    startTimer (writeTimer, 100);
}

void ShapeEditPanel::timerCallback (int timerId)
{
    if (timerId == writeTimer)
        writeShapeToTree();
}

void ShapeEditPanel::writeShapeToTree()
{
    stopTimer (writeTimer);

    // Fewer than two points means the panel holds no usable shape, and the stored one must not be
    // overwritten with it.
    if (! shapeTree.isValid() || points.size() < 2)
        return;

    // The points go in one at a time: a save must never catch half of them.
    const EditorEdit edit (*this);
    const auto shape = currentPoints();
    ShaperShape::write (shapeTree, stems, shape);
    ShaperShape::handToEngine (model, instance, shape);
}

//==============================================================================
juce::Point<float> ShapeEditPanel::nextCentre (int index) const
{
    if (index + 1 < points.size())
        return points[index + 1]->getCentreF();

    // Behind the last point the cycle starts again, so its segment ends at the right edge on the
    // level of point 0.
    return { (float) ((int) area.getX() + (int) area.getWidth()), points[0]->getCentreF().y };
}

void ShapeEditPanel::setDragLimits (int index, bool isHandle)
{
    if (! juce::isPositiveAndBelow (index, points.size()))
        return;

    const auto areaBox = area.toNearestInt();
    const auto centre = points[index]->getCentreF().toInt();
    const auto next = nextCentre (index).toInt();

    if (isHandle)
    {
        auto& c = handles[index]->constrainer;
        c.fixedX = true;
        // The box spanned by the point and its successor: the handle can't leave the levels its
        // segment joins, which matches curvatures from -1 to 1.
        c.setLimit ({ centre.x, juce::jmin (centre.y, next.y), next.x - centre.x, std::abs (next.y - centre.y) });
        return;
    }

    auto& c = points[index]->constrainer;

    // The first point marks the start of the cycle, so only its level can be dragged.
    if (index == 0)
    {
        c.fixedX = true;
        c.setLimit (areaBox);
        return;
    }

    const auto previous = points[index - 1]->getCentreF().toInt();
    c.fixedX = false;
    // Leaves a pixel free on both sides so that points keep their order: neighbours at 100 and 200
    // give a limit from 101 to 199. Neighbours that are too close still leave a width of 1.
    c.setLimit ({ previous.x + 1, areaBox.getY(), juce::jmax (next.x - previous.x - 2, 1), areaBox.getHeight() });
}

void ShapeEditPanel::pointPressed (ShaperPathPoint& point, const juce::MouseEvent& e)
{
    // Limits are taken at the press, from where the neighbours are now. The target must be set
    // before mouseDown, which chooses its branch by it.
    setDragLimits (point.index, point.isHandle);
    dragTarget = &point;
    mouseDown (e.getEventRelativeTo (this));
}

void ShapeEditPanel::mouseDown (const juce::MouseEvent& e)
{
    // A press forwarded by pointPressed arrives here with its target set; a press on the empty
    // panel goes on to the check for adding.
    if (dragTarget != nullptr)
    {
        dragger.startDraggingComponent (dragTarget, e);
        return;
    }

    if (e.mods.isRightButtonDown() && addMode == 1)
    {
        addPointAt (e.position.x, e.position.y);

        // A drag that continues the adding press moves the new point.
        if (dragTarget != nullptr)
            dragger.startDraggingComponent (dragTarget, e);
    }
}

void ShapeEditPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (addMode != 0)
        return;

    addPointAt (e.position.x, e.position.y);

    if (dragTarget != nullptr)
        dragger.startDraggingComponent (dragTarget, e);
}

void ShapeEditPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (dragTarget == nullptr)
        return;

    auto* target = dragTarget.getComponent();
    dragger.dragComponent (target, e, &target->constrainer);
    // Has to follow the move and precede the layout: it turns the new bounds into the position
    // that layoutHandles reads.
    updateDraggedValue();

    // A moved point changes the segments on both sides, so their handles must follow. A dragged
    // handle is already where the dragger put it.
    if (! target->isHandle)
        layoutHandles();

    rebuildCurvePath();
}

void ShapeEditPanel::mouseUp (const juce::MouseEvent&)
{
    updateDraggedValue();
    dragTarget = nullptr;
}

void ShapeEditPanel::updateDraggedValue()
{
    if (dragTarget == nullptr)
        return;

    auto& target = *dragTarget;
    const auto centre = target.getCentreF();

    if (target.isHandle)
    {
        const auto p = points[target.index]->getCentreF().y;
        const auto e = std::abs (p - nextCentre (target.index).y);
        // The share of the way to the next point's level, mapped to 1 at the start and -1 at the
        // end. A flat segment has no height to divide by, so its curvature becomes 0.
        target.curvature = e == 0.0f ? 0.0f : juce::jlimit (-1.0f, 1.0f, 1.0f - 2.0f * std::abs (centre.y - p) / e);
        return;
    }

    const auto w = juce::jmax (area.getWidth(), 10.0f), h = juce::jmax (area.getHeight(), 10.0f);
    // The reverse of the placing in resized: a centre at x = 400 with margin 12 and width 776
    // gives 388 / 776 = 0.5.
    target.position = { juce::jlimit (0.0f, 1.0f, (centre.x - margin) / w),
                        1.0f - juce::jlimit (0.0f, 1.0f, (centre.y - margin) / h) };
}

void ShapeEditPanel::addPointAt (float x, float y)
{
    auto index = points.size();

    // Finds the first point to the right of x, which the new one is put in front of; without one
    // it goes to the end.
    for (int i = 0; i < points.size(); ++i)
    {
        if (points[i]->getCentreF().x > x)
        {
            index = i;
            break;
        }
    }

    // Nothing may come before point 0, which has to stay the start of the cycle. An empty list
    // ends here as well.
    if (index == 0)
        return;

    const auto w = juce::jmax (area.getWidth(), 10.0f), h = juce::jmax (area.getHeight(), 10.0f);
    const juce::Point<float> position{ juce::jlimit (0.0f, 1.0f, (x - margin) / w),
                                       1.0f - juce::jlimit (0.0f, 1.0f, (y - margin) / h) };

    appendPoint (index, position, 0.0f);
    showPoint (*points[index]);
    showPoint (*handles[index]);

    // Handles stay above every point.
    for (auto* handle : handles)
        handle->toFront (false);

    renumber();
    // Gives the new point its bounds, which setDragLimits and a following drag need.
    resized();

    dragTarget = points[index];
    setDragLimits (index, false);
}

void ShapeEditPanel::deletePoint (int index)
{
    // Point 0 can't be removed, and two points must remain, the least that rebuildCurvePath draws
    // and writeShapeToTree stores. An index out of range is ignored.
    if (index <= 0 || index >= points.size() || points.size() <= 2)
        return;

    dragTarget = nullptr;
    points.remove (index);
    handles.remove (index);
    renumber();
    resized();
}
