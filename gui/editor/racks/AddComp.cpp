/*
 * Draws a plus-shaped button that opens a popup catalogue and passes the chosen type to the rack
 * it sits in. The rack is found by walking up the parents, so the same class serves both racks and
 * does nothing when it has neither as a parent. A press builds the catalogue, which keeps a
 * pointer to this button and later calls insertModule with a type id. The rack content then does
 * the insertion and replaces its insert buttons, so the index is copied out beforehand.
 */
#include "gui/editor/racks/AddComp.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/racks/AddMenuContent.h"
#include "gui/editor/racks/FX_MainPanel.h"
#include "gui/editor/racks/Mod_MainPanel.h"

AddComp::AddComp (int index) : insertIndex (index)
{
    setTooltip ("Click to insert an audio effect module here");
    setRepaintsOnMouseActivity (true);
    // The anchor lies over the middle of the button but takes no clicks itself, so a press there
    // still reaches mouseDown.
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

    // Keeps the middle third or so of the height for the anchor: h = 100 gives m = 100 - 2 * 33 =
    // 34, placed at y = 50 - 17 = 33.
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

std::unique_ptr<juce::PopupMenu::CustomComponent> AddComp::createCatalogue()
{
    auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>();

    if (editor == nullptr)
        return {};

    const auto W = editor->getWidth(), H = editor->getHeight();

    if (auto* modContent = findParentComponentOfClass<Mod_CenterContent>())
    {
        // Indexed by type id and filled completely by the rack. The catalogue reads it only during
        // construction, so a local array is enough.
        bool available[ModAddMenuContent2::numEntries];
        modContent->getAvailableTypes (available);
        return std::make_unique<ModAddMenuContent2> ((int) (W * 0.5), (int) (H * 0.41), juce::Colours::white, this,
                                                     available);
    }

    if (auto* fxContent = findParentComponentOfClass<FX_CenterContent>())
    {
        bool available[FxAddMenuContent2::numEntries];
        fxContent->getAvailableTypes (available);
        return std::make_unique<FxAddMenuContent2> ((int) (W * 0.6), (int) (H * 0.41), juce::Colours::white, this,
                                                    available);
    }

    return {};
}

void AddComp::showAddMenu()
{
    auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>();

    if (auto catalogue = createCatalogue(); catalogue != nullptr && editor != nullptr)
    {
        juce::PopupMenu menu;
        menu.setLookAndFeel (&menuLook.get());
        // The item id must not be 0, because JUCE uses 0 for a menu dismissed without a choice.
        // The menu takes over the catalogue here.
        menu.addCustomItem (1, std::move (catalogue), nullptr);
        menu.showMenuAsync (juce::PopupMenu::Options().withParentComponent (editor).withTargetComponent (&menuAnchor));
    }

    repaint();
}

void AddComp::insertModule (int type)
{
    if (auto* modContent = findParentComponentOfClass<Mod_CenterContent>())
    {
        // Everything the insertion needs is taken first: adding the unit
        // rebuilds the insert buttons and deletes this one.
        const auto index = insertIndex;
        modContent->addUnit (type, index);
        return;
    }

    auto* content = findParentComponentOfClass<FX_CenterContent>();

    if (content == nullptr)
        return;

    // Adding a unit rebuilds the insert buttons, this one included.
    juce::MessageManager::callAsync (
        [safeContent = juce::Component::SafePointer<FX_CenterContent> (content), type, index = insertIndex] {
            // Runs from a later message, after the click handler has returned. The index was
            // captured by value because this button may be gone by then, and the safe pointer is
            // null if the rack content was deleted in between.
            if (safeContent != nullptr)
                safeContent->addUnit (type, index);
        });
}
