/*
 * Shows a 2-D LFO as a figure with a moving dot, and offers the figures in a pop-up menu.
 * resized() sets the margin and the curve area by which both the figure and the dot are placed.
 * The figure is redrawn on a resize, on a change of enablement or through rebuildShape(), while
 * polling moves only the dot. A pick in the menu goes to the owner's shape slider, not to the
 * display.
 */
#include "gui/modpanels/TwodLfoDispPanel.h"

#include "gui/modpanels/Mod_TwodLfoPanel.h"
#include "gui/widgets/ShapeIconLibrary.h"
#include "model/ModDataHandler.h"

TwodLfoDispPanel::TwodLfoDispPanel (ModDataHandler& modelToUse, int index)
    : ModDisplayBase (pollMs)
    , model (modelToUse)
    , unitIndex (index)
{
    addAndMakeVisible (background);
    background.toBack();
    addAndMakeVisible (dot);
    dot.setFill (juce::Colour (dotArgb));
}

TwodLfoDispPanel::~TwodLfoDispPanel()
{
    // A DrawableComposite deletes the children it still has when it is destroyed; these three are
    // members, so they are taken out first.
    for (auto* part : { &frame, &crosshair, &curve })
        background.removeChildComponent (part);
}

// 5% of the height, kept within 1 to 20: a height of 200 gives 10, and a height of 10 gives 1
// instead of 0.5.
float TwodLfoDispPanel::marginFor (float height)
{
    return juce::jlimit (1.0f, 20.0f, height * 0.05f);
}

float TwodLfoDispPanel::strokeFor (float areaHeight)
{
    return juce::jlimit (1.0f, 2.0f, areaHeight * 0.02f);
}

// r is both the dot's radius and the offset of the area's corner, so the area must start at (r,
// r). With r = 10 and an area of 180 by 180, x = 0 puts the centre at 100, and x = 1 puts it at
// 190 with the dot's edge at 200. Y is flipped, since outputs grow upwards and pixels downwards.
juce::Rectangle<float> TwodLfoDispPanel::dotBounds (juce::Rectangle<float> area, float r, float x, float y)
{
    // No clamping: at the extremes the dot reaches into the margin, which is
    // exactly its radius wide.
    const auto u = x * 0.5f + 0.5f, v = y * 0.5f + 0.5f;
    const juce::Point<float> centre (r + u * area.getWidth(), r + (1.0f - v) * area.getHeight());
    return juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre);
}

bool TwodLfoDispPanel::enabledWithParent() const
{
    const auto* parent = getParentComponent();
    return isEnabled() && (parent == nullptr || parent->isEnabled());
}

void TwodLfoDispPanel::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    frame.setPath (framePath (w, h));
    frame.setFill (theme->getColour (7));

    margin = marginFor (h);
    curveArea = { margin, margin, juce::jmax (w - 2.0f * margin, 0.0f), juce::jmax (h - 2.0f * margin, 0.0f) };

    const auto ax = curveArea.getX(), ay = curveArea.getY(), aw = curveArea.getWidth(), ah = curveArea.getHeight();
    juce::Path cross;
    cross.addRectangle (ax, ay + ah / 2.0f - 0.5f, aw, 1.0f);
    cross.addRectangle (ax + aw / 2.0f - 0.25f, ay, 0.5f, ah);
    crosshair.setPath (cross);
    crosshair.setFill (juce::Colour (crosshairArgb));

    // The parts are members: taken out and put back in drawing order.
    for (auto* part : { &frame, &crosshair, &curve })
    {
        background.removeChildComponent (part);
        background.addAndMakeVisible (part);
    }

    // Comes last because it needs the new margin and curve area; the dot takes them up at the next
    // pollOutput().
    rebuildShape();
}

void TwodLfoDispPanel::rebuildShape()
{
    juce::Path figure;

    if (enabledWithParent())
    {
        // Each field on its own: the engine may write the record meanwhile.
        const auto& unit = model.twodLfoUnits.at ((size_t) unitIndex);
        const int shape = unit.figure.get();
        const float bend = unit.shape.value.get();
        const float size = unit.size.value.get();

        makeTwodLfoShapePath (figure, shape, curveArea, margin, bend, size);
    }

    curve.setFill (juce::Colour (curveArgb));
    curve.setPath (strokedOutline (figure, strokeFor (curveArea.getHeight())));
}

void TwodLfoDispPanel::pollOutput()
{
    juce::Path path;

    if (enabledWithParent())
    {
        const auto& unit = model.twodLfoUnits.at ((size_t) unitIndex);
        const float x = unit.displayX.get();
        const float y = unit.displayY.get();
        path.addEllipse (dotBounds (curveArea, margin, x, y));
    }

    dot.setPath (path);
}

// Once polling has stopped nothing else would clear the dot, so pollOutput() is called directly:
// it sets an empty path when disabled and the current point when enabled.
void TwodLfoDispPanel::enablementChanged()
{
    updateActiveState();
    rebuildShape();
    pollOutput();
}

//==============================================================================
TwodShapeSelPanel2::TwodShapeSelPanel2 (int width, int height, Mod_TwodLfoPanel* ownerPanel)
    : juce::PopupMenu::CustomComponent (false)
    , idealWidth (width)
    , idealHeight (height)
    , owner (ownerPanel)
{
    const auto accent = theme->getColour (26);

    for (int k = 0; k < numShapes; ++k)
    {
        auto& button = buttons[(size_t) k];
        button =
            std::make_unique<juce::ShapeButton> (juce::String(), accent.darker (0.7f), accent.brighter (0.1f), accent);
        addAndMakeVisible (*button);

        // The icon is the plain figure (bend 0, size 1) in a 100 by 100 square; the button scales
        // it to its bounds with the proportions kept, stroke included.
        juce::Path figure;
        makeTwodLfoShapePath (figure, k, { 0.0f, 0.0f, 100.0f, 100.0f }, 0.0f, 0.0f, 1.0f);
        button->setShape (ModDisplayBase::strokedOutline (figure, 4.0f), true, true, false);
        button->onClick = [this, k] { choose (k); };
    }
}

TwodShapeSelPanel2::~TwodShapeSelPanel2() = default;

void TwodShapeSelPanel2::getIdealSize (int& width, int& height)
{
    width = idealWidth;
    height = idealHeight;
}

void TwodShapeSelPanel2::choose (int shape)
{
    // The unit may have been removed (a state load, an undo) while the menu
    // was open: then the click only closes the menu.
    if (auto* panel = dynamic_cast<Mod_TwodLfoPanel*> (owner.getComponent()))
        panel->getShapeSlider().setValue (juce::jlimit (0, numShapes - 1, shape), juce::sendNotification);

    // The base was told not to trigger on a click by itself, so this call closes the menu; it
    // comes last because the menu owns this component.
    triggerMenuItem();
}

// Three rows of two columns, centred vertically. For 200 by 150: b = 7, c = 136, button height d =
// 39, gap e = 7 and first row y = 9. The left column is 93 wide at x = 1, the right one 105 wide
// at x = 94, so figure 3 (row 1, right) lies at y = 55.
void TwodShapeSelPanel2::resized()
{
    const int w = getWidth(), h = getHeight();
    const int b = (int) ((float) w * 0.038f);
    const int c = juce::jmax (h - 2 * b, 0);
    const int d = (int) ((float) c * 0.29f);
    const int e = (int) ((float) c * 0.055f);
    const int f = juce::jmax (w - 2, 0);
    const int left = juce::jmin ((int) ((float) f * 0.47f), f);
    const int y = b + (c - 3 * d - 2 * e) / 2;

    for (int k = 0; k < numShapes; ++k)
    {
        const int row = k / 2;
        const bool rightColumn = (k % 2) == 1;
        buttons[(size_t) k]->setBounds (rightColumn ? left + 1 : 1, y + row * (d + e), rightColumn ? f - left : left,
                                        d);
    }
}

void TwodShapeSelPanel2::paint (juce::Graphics& g)
{
    g.fillAll (theme->getColour (7));
}
