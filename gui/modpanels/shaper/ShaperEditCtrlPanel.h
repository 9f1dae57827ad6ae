#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/editor/RndButton.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"

#include <array>
#include <memory>
#include <vector>

namespace PresetFiles
{
    struct LibraryFolder;
} // namespace PresetFiles

// The preset bar of a modulator editor window: "Dice" (left click
// randomises, right click initialises), "<" "Preset" ">" to list and step
// through the presets of the module-preset folder (sub-folders as
// sub-menus), "Save" (overwrite or save as new) and "Save as". What a preset
// holds and what the dice do is the window's, through Owner.
class ShaperEditCtrlPanel : public NqGuiBase
{
public:
    // The window the bar sits in.
    struct Owner
    {
        virtual ~Owner() = default;
        virtual void presetBarDice (bool rightClick) = 0;
        // The element written to a preset file of that name.
        virtual std::unique_ptr<juce::XmlElement> createPresetElement (const juce::String& presetName) = 0;
        // Applies a parsed preset file; false when its content was refused.
        virtual bool applyPresetElement (const juce::ValueTree& preset) = 0;
    };

    ShaperEditCtrlPanel();
    ~ShaperEditCtrlPanel() override;

    void resized() override;

    // The extension of the presets listed and written (".mshpr").
    juce::String presetExtension;

    // The preset menu, as the "Preset" button shows it; fills the listing.
    juce::PopupMenu buildPresetMenu();
    void showPresetMenu();
    // ">" (forwards) and "<".
    void stepPreset (bool forwards);
    // Loads entry index of the last listing. The entry becomes the current
    // preset only when the file was read and its content taken.
    void loadPresetAt (int index);
    // 1000 overwrites the current preset (or saves as new without one),
    // anything else saves as new through the save dialog.
    void savePreset (int mode);
    void showSaveMenu();
    // What the save dialog chose; nothing for a cancelled one.
    void writeChosenFile (const juce::File& chosen);

    // 1-based position of the preset after (forwards) or before the current
    // one in the listing, wrapping; 0 when the listing is empty.
    int findNeighbourPreset (bool forwards) const;

    const std::vector<juce::String>& getPresetPaths() const noexcept { return presetPaths; }
    const juce::String& getCurrentPresetPath() const noexcept { return currentPresetPath; }

    RndButton diceButton;
    juce::TextButton presetButton;
    std::array<juce::TextButton, 2> arrowButtons; // "<", ">"
    std::array<juce::TextButton, 2> saveButtons;  // "Save", "Save as"

    enum SaveMode
    {
        overwrite = 1000,
        saveAsNew = 1001
    };

    // The id of the disabled note that ends a menu whose walk was cut short,
    // above every preset's id.
    static constexpr int cutNoteItem = 100000040;

private:
    Owner* findOwner() const;
    juce::File refreshPresetRoot();
    void addFolderToMenu (juce::PopupMenu& menu, const PresetFiles::LibraryFolder& folder);
    void writePreset (const juce::File& target);

    juce::SharedResourcePointer<NqCLAF_CtrlPanelButton> ctrlLook;
    juce::SharedResourcePointer<NqCLAF_DirButtonNoBg> dirLook;
    juce::SharedResourcePointer<NqCLAF_ArrowButton> arrowLook;

    bool currentFound = false;
    std::vector<juce::String> presetPaths;
    juce::String presetRoot;
    juce::String currentPresetPath;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShaperEditCtrlPanel)
};
