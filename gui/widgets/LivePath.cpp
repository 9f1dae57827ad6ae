#include "gui/widgets/LivePath.h"

void LivePath::setPath (const juce::Path& newPath)
{
    if (newPath != path)
        redrawAfter ([&] { path = newPath; });
}

void LivePath::setPath (const juce::Path& newPath, juce::Rectangle<float> changedArea)
{
    if (isStrokeVisible())
    {
        setPath (newPath);
        return;
    }

    const auto before = getDrawableBounds().getSmallestIntegerContainer();
    path = newPath;
    rebuildStroke();
    const auto after = getDrawableBounds().getSmallestIntegerContainer();

    // The paint is clipped to the drawn bounds, so where they moved, pixels
    // appear or are cut off even outside the changed area.
    juce::RectangleList<int> area (changedArea.getSmallestIntegerContainer());
    juce::RectangleList<int> gained (after), lost (before);
    gained.subtract (before);
    lost.subtract (after);
    area.add (gained);
    area.add (lost);

    for (const auto& r : area)
        repaint (r);
}

void LivePath::setFill (const juce::FillType& fill)
{
    if (fill != mainFill)
        redrawAfter ([&] { mainFill = fill; });
}

void LivePath::setStrokeFill (const juce::FillType& fill)
{
    if (fill != strokeFill)
        redrawAfter ([&] { strokeFill = fill; });
}

void LivePath::setStrokeThickness (float thickness)
{
    if (thickness != strokeType.getStrokeThickness())
        redrawAfter ([&] { strokeType.setStrokeThickness (thickness); });
}

bool LivePath::isStrokeVisible() const noexcept
{
    return strokeType.getStrokeThickness() > 0.0f && ! strokeFill.isInvisible();
}

void LivePath::rebuildStroke()
{
    strokePath.clear();
    // The accuracy DrawableShape strokes with, so the pixels are the same.
    if (isStrokeVisible())
        strokeType.createStrokedPath (strokePath, path, {}, 4.0f);
}

juce::Rectangle<float> LivePath::getDrawableBounds() const
{
    return isStrokeVisible() ? strokePath.getBounds() : path.getBounds();
}

void LivePath::repaintDrawn()
{
    const auto area = getDrawableBounds().getSmallestIntegerContainer();
    if (! area.isEmpty())
        repaint (area);
}

void LivePath::paint (juce::Graphics& g)
{
    // A DrawablePath's component ends at its shape's pixel bounds, which cut
    // off the faint edge the rasteriser leaves beyond them; so does this, so
    // that the pixels match and a moved path leaves nothing behind.
    g.reduceClipRegion (getDrawableBounds().getSmallestIntegerContainer());
    g.setFillType (mainFill);
    g.fillPath (path);

    if (isStrokeVisible())
    {
        g.setFillType (strokeFill);
        g.fillPath (strokePath);
    }
}

bool LivePath::hitTest (int x, int y)
{
    bool clicksOnThis = false, clicksOnChildren = false;
    getInterceptsMouseClicks (clicksOnThis, clicksOnChildren);
    if (! clicksOnThis)
        return false;

    const auto px = (float) x, py = (float) y;
    return path.contains (px, py) || (isStrokeVisible() && strokePath.contains (px, py));
}

void LivePath::parentHierarchyChanged()
{
    parentSizeChanged();
}

void LivePath::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}
