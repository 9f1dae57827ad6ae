#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"

#include <array>

class PropertyBinder;

// The preset bar in the header: "Menu" (the main menu), the preset name (the
// preset menu), previous and next preset, "Save" (overwrite or save as new)
// and "Save As". The name always shows the state's "presetname". Undo, Redo
// and "Browser" exist and follow the undo state but have no place in the bar.
class Vantor_MenuPanel : public NqGuiBase, private juce::Value::Listener
{
public:
    Vantor_MenuPanel (juce::ValueTree filterMainTree, juce::Value canUndo, juce::Value canRedo,
                      PropertyBinder& binder);
    ~Vantor_MenuPanel() override;

    void resized() override;

    // 0: save over the current preset, 1: save as a new one.
    void dialogResult (int choice) override;

    // The "Save" button's choice menu: "Overwrite" (1000), "Save as new" (1001).
    static juce::PopupMenu buildSaveMenu();
    // Acts on a result of that menu; other results do nothing.
    void handleSaveMenuResult (int result);

    juce::TextButton& getMenuButton() noexcept { return menuButton; }
    juce::TextButton& getPresetButton() noexcept { return presetButton; }
    juce::TextButton& getPreviousButton() noexcept { return previousButton; }
    juce::TextButton& getNextButton() noexcept { return nextButton; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getSaveAsButton() noexcept { return saveAsButton; }
    juce::TextButton& getUndoButton() noexcept { return undoButton; }
    juce::TextButton& getRedoButton() noexcept { return redoButton; }
    const juce::Array<juce::Rectangle<int>>& getSlots() const noexcept { return slots; }

    static constexpr int overwriteItem = 1000;
    static constexpr int saveAsNewItem = 1001;

private:
    void valueChanged (juce::Value& value) override;
    void styleButton (juce::TextButton& button, juce::Colour outline, juce::Colour buttonColour);
    void showSaveMenu();
    void undoOrRedo (bool redo);

    juce::SharedResourcePointer<NqCLAF_PresetButton> buttonLook;
    juce::SharedResourcePointer<NqCLAF_MenuLabel> labelLook;
    juce::ValueTree filterMainTree;
    PropertyBinder& binder;
    juce::Array<juce::Rectangle<int>> slots;
    juce::Colour textOnColour;
    juce::Label presetNameLabel;
    juce::TextButton menuButton, presetButton, previousButton, nextButton, saveButton, saveAsButton;
    juce::TextButton undoButton, redoButton, browserButton;
    juce::Value canUndo, canRedo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vantor_MenuPanel)
};
