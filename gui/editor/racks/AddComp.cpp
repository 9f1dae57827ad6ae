#include "gui/editor/racks/AddComp.h"

#include "gui/editor/racks/FX_MainPanel.h"

AddComp::AddComp (int index) : insertIndex (index)
{
    setTooltip ("Click to insert an audio effect module here");
    setRepaintsOnMouseActivity (true);
    menuAnchor.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (menuAnchor);
}

AddComp::~AddComp() = default;

juce::Path AddComp::plusShape()
{
    juce::Path plus;
    const float points[][2] = { { 3, 0 }, { 3, 3 }, { 0, 3 }, { 0, 5 }, { 3, 5 }, { 3, 8 },
                                { 5, 8 }, { 5, 5 }, { 8, 5 }, { 8, 3 }, { 5, 3 }, { 5, 0 } };
    plus.startNewSubPath (points[0][0], points[0][1]);

    for (size_t i = 1; i < std::size (points); ++i)
        plus.lineTo (points[i][0], points[i][1]);

    plus.closeSubPath();
    plus.setUsingNonZeroWinding (true);
    return plus;
}

void AddComp::resized()
{
    const auto w = getWidth(), h = getHeight();
    icon = plusShape();
    icon.applyTransform (icon.getTransformToScaleToFit (getLocalBounds().toFloat(), true));

    const auto m = juce::jmax (0, h - 2 * (int) (h * 0.33));
    menuAnchor.setBounds (0, h / 2 - m / 2, w, m);
}

void AddComp::paint (juce::Graphics& g)
{
    if (hovered)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
        g.fillRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, getWidth() - 2), (float) juce::jmax (0, getHeight() - 2),
                                2.0f);
    }

    g.setColour (juce::Colour (iconArgb));
    g.fillPath (icon);
}

void AddComp::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void AddComp::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void AddComp::mouseDown (const juce::MouseEvent&)
{
    if (isEnabled())
        showAddMenu();
}

void AddComp::showAddMenu()
{
    repaint();
}

void AddComp::insertModule (int type)
{
    auto* content = findParentComponentOfClass<FX_CenterContent>();

    if (content == nullptr)
        return;

    // Adding a unit rebuilds the insert buttons, this one included.
    juce::MessageManager::callAsync (
        [safeContent = juce::Component::SafePointer<FX_CenterContent> (content), type, index = insertIndex] {
            if (safeContent != nullptr)
                safeContent->addUnit (type, index);
        });
}
