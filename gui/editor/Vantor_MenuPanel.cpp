/*
 * Builds the preset bar and passes its clicks up to the enclosing editor, which is looked up at
 * the moment of each click; without an editor they have no effect. State comes back down through
 * juce::Value listeners: valueChanged puts the preset name on the preset button and enables Undo
 * and Redo. Save differs from the other buttons in that it first opens a menu, whose answer
 * arrives later in handleSaveMenuResult.
 */
#include "gui/editor/Vantor_MenuPanel.h"
#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "model/PropertyBinder.h"
#include "processor/NQVantorAudioProcessor.h"

Vantor_MenuPanel::Vantor_MenuPanel (juce::ValueTree tree, juce::Value undoState, juce::Value redoState,
                                    PropertyBinder& binderToUse)
    : filterMainTree (std::move (tree)), binder (binderToUse)
{
    // Must be set before the loop below, because styleButton reads it.
    textOnColour = theme->getColour (0);

    // Listening starts after referring, so the bar starts with both buttons
    // disabled whatever the processor could undo when it was built.
    canUndo.referTo (undoState);
    canRedo.referTo (redoState);
    canUndo.addListener (this);
    canRedo.addListener (this);

    const auto outline = juce::Colour (0xff161616);
    const auto buttonColour = theme->getColour (0).brighter (0.06f);

    // One row of the button table. The button is held by reference, so the loop sets up the
    // panel's own members.
    struct Setup
    {
        juce::TextButton& button;
        const char* text;
        const char* id;
        const char* tooltip;
        // Flags for the sides that are drawn joined to a neighbouring button.
        int edges;
    };
    constexpr int both = juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight;
    constexpr int left = juce::Button::ConnectedOnLeft;

    for (const auto& s : { Setup { menuButton, "Menu", "menu", "Menu", both },
                           Setup { presetButton, "Preset", "preset", "Preset", both },
                           Setup { previousButton, "<", "preset_left", "Previous preset", both },
                           Setup { nextButton, ">", "preset_right", "Next preset", both },
                           Setup { saveButton, "Save", "save", "Overwrites the existing preset", both },
                           Setup { saveAsButton, "Save As", "saveas", "Saves as a new preset", left },
                           Setup { undoButton, "Undo", "undo", "Undo", both },
                           Setup { redoButton, "Redo", "redo", "Redo", both },
                           Setup { browserButton, "Browser", "", "Opens the preset browser", left } })
    {
        styleButton (s.button, outline, buttonColour);
        s.button.setButtonText (s.text);
        // An empty id, as Browser has, leaves the component without one.
        if (*s.id != 0)
            s.button.setComponentID (s.id);
        s.button.setTooltip (s.tooltip);
        s.button.setConnectedEdges (s.edges);
    }

    // Undo, Redo and Browser are wired but get no area.
    undoButton.setEnabled (false);
    redoButton.setEnabled (false);
    browserButton.setClickingTogglesState (true);

    // Looked up at each click, since the panel has no parent yet while it is being constructed and
    // a pointer taken now would be null.
    const auto editor = [this] { return findParentComponentOfClass<NQVantorAudioProcessorEditor>(); };

    // The button itself is handed to the editor; its state is reset here only when there is no
    // editor to take it.
    menuButton.onClick = [this, editor] {
        if (auto* e = editor())
            e->showMainMenu (menuButton);
        else
            menuButton.setState (juce::Button::buttonNormal);
    };
    presetButton.onClick = [this, editor] {
        if (auto* e = editor())
            e->showPresetMenu (presetButton);
        else
            presetButton.setState (juce::Button::buttonNormal);
    };
    previousButton.onClick = [editor] {
        if (auto* e = editor())
            e->stepPreset (false);
    };
    nextButton.onClick = [editor] {
        if (auto* e = editor())
            e->stepPreset (true);
    };
    // The menu opens asynchronously, so the button returns to normal while the menu is still
    // showing, before anything is chosen.
    saveButton.onClick = [this] {
        showSaveMenu();
        saveButton.setState (juce::Button::buttonNormal);
    };
    saveAsButton.onClick = [this, editor] {
        if (auto* e = editor())
            e->handleMenuResult (MainMenuItemId::saveAs);
        saveAsButton.setState (juce::Button::buttonNormal);
    };
    undoButton.onClick = [this] { undoOrRedo (false); };
    redoButton.onClick = [this] { undoOrRedo (true); };

    // The listener comes first, so the binding itself shows the current name.
    presetNameLabel.getTextValue().addListener (this);
    // This label is never added to the panel. It only carries the name from the tree to
    // valueChanged, which shows it on presetButton.
    binder.bindLabel (filterMainTree, "presetname", "Preset", presetNameLabel);
}

// The sources behind canUndo and canRedo can outlive the panel, so it stops listening before its
// members go.
Vantor_MenuPanel::~Vantor_MenuPanel()
{
    presetNameLabel.getTextValue().removeListener (this);
    canUndo.removeListener (this);
    canRedo.removeListener (this);
}

void Vantor_MenuPanel::styleButton (juce::TextButton& button, juce::Colour outline, juce::Colour buttonColour)
{
    addAndMakeVisible (button);
    // buttonLook is declared before the buttons and so destroyed after them, which is why the
    // destructor need not detach it.
    button.setLookAndFeel (&buttonLook.get());
    ComponentStyleProperties::setColour (button, "outlinecolor", outline);
    button.getProperties().set ("fontsize", 0.6);
    button.setColour (juce::TextButton::buttonColourId, buttonColour);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffcccccc));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffbbbbbb));
    button.setColour (juce::TextButton::textColourOnId, textOnColour);
}

void Vantor_MenuPanel::resized()
{
    // Worked example for 1010 by 60: top is 4, margin 18 and k 8, so the row is 972 wide and 40
    // high, starting at (19, 12).
    const auto width = getWidth(), height = getHeight();
    // The gap above the row is 8% of the height, held between 1 and 10; the outer jmin keeps it
    // from exceeding a panel of height 0.
    const auto top = juce::jmin (height, juce::jlimit (1, 10, (int) (0.08f * (float) height)));
    const auto margin = juce::jmax ((int) (0.018f * (float) width), 2);

    const auto k = (int) (0.15f * (float) (height - top));
    auto row = juce::Rectangle<int> (margin, top + k, width - 2 * margin, (height - top) - 2 * k)
                   .reduced (1, 0);

    // The other widths derive from w0, so the proportions hold at every size. A row of 972 gives
    // w0 = 126 and w3 = 47, and the list becomes 126, 88, 453, 47, 47, 95.
    const auto w0 = (int) (0.13f * (float) row.getWidth());
    const auto w3 = (int) (0.38f * (float) w0);
    const int widths[] = { w0, (int) (0.7f * (float) w0), (int) (3.6f * (float) w0), w3, w3,
                           (int) (0.76f * (float) w0) };

    slots.clearQuick();
    for (const auto w : widths)
        slots.add (row.removeFromLeft (juce::jmax (0, w)));
    // The last slot takes what is left, 116 in the example, so pixels lost to rounding down end up
    // in "Save As" and the row stays filled to its right edge.
    slots.add (row);

    std::array<juce::TextButton*, 6> buttons { &menuButton, &presetButton, &previousButton,
                                               &nextButton, &saveButton, &saveAsButton };
    // The + 1 skips slot 0, which stays empty at the left. Each button is one pixel narrower than
    // its slot on both sides, leaving a gap of two pixels between neighbours.
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (slots[(int) i + 1].reduced (1, 0));
}

void Vantor_MenuPanel::valueChanged (juce::Value& value)
{
    // One callback serves three values. They are told apart by their source, because JUCE may pass
    // a different Value object from the one that was registered.
    if (value.refersToSameSourceAs (presetNameLabel.getTextValue()))
    {
        // An empty name leaves the last one shown.
        if (const auto text = value.toString(); text.isNotEmpty())
            presetButton.setButtonText (text);
    }
    else if (value.refersToSameSourceAs (canUndo))
        undoButton.setEnabled ((double) value.getValue() > 0.5);
    else if (value.refersToSameSourceAs (canRedo))
        redoButton.setEnabled ((double) value.getValue() > 0.5);
}

// Unlike handleSaveMenuResult, which calls savePreset directly, this goes through the editor's
// main menu handling. A choice other than 0 or 1 does nothing.
void Vantor_MenuPanel::dialogResult (int choice)
{
    auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>();
    if (editor == nullptr)
        return;

    if (choice == 0)
        editor->handleMenuResult (MainMenuItemId::saveOver);
    else if (choice == 1)
        editor->handleMenuResult (MainMenuItemId::saveAs);
}

juce::PopupMenu Vantor_MenuPanel::buildSaveMenu()
{
    juce::PopupMenu menu;
    menu.addItem (overwriteItem, "Overwrite");
    menu.addItem (saveAsNewItem, "Save as new");
    return menu;
}

void Vantor_MenuPanel::handleSaveMenuResult (int result)
{
    auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>();
    if (editor == nullptr)
        return;

    // A menu dismissed without a choice returns 0, which matches neither item, so nothing is
    // saved.
    if (result == overwriteItem)
        editor->savePreset (false);
    else if (result == saveAsNewItem)
        editor->savePreset (true);
}

void Vantor_MenuPanel::showSaveMenu()
{
    auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>();
    if (editor == nullptr)
        return;

    // Items are one and a half times as high as the button, 60 for a button of 40. With the editor
    // as parent, the menu is drawn inside it instead of in a desktop window of its own.
    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth (saveButton.getWidth())
                             .withStandardItemHeight ((int) (1.5f * (float) saveButton.getHeight()))
                             .withParentComponent (editor)
                             .withTargetComponent (&saveButton);

    // The panel can be deleted while the menu is open; the safe pointer then turns null and the
    // result is dropped.
    buildSaveMenu().showMenuAsync (options, [safeThis = juce::Component::SafePointer<Vantor_MenuPanel> (this)] (
                                                int result) {
        if (safeThis != nullptr)
            safeThis->handleSaveMenuResult (result);
    });
}

// Leaves the enabled state of both buttons alone; that changes only when canUndo or canRedo
// reports a new value.
void Vantor_MenuPanel::undoOrRedo (bool redo)
{
    // Through the editor, so the modulation rack follows the step.
    if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
        editor->performUndoRedo (redo);
}
