#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_PopupMenu.h"
#include "gui/modpanels/CtrlSeqTarget.h"
#include "gui/widgets/DdItem.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class PropertyBinder;

// The background of a rack unit: the header and body shapes drawn once into
// a cached image, and a white frame shown while another unit is dragged over
// the unit. Presses on it go to the unit, so the header strip can be grabbed.
class NqUnitBgPanel : public juce::Component
{
public:
    NqUnitBgPanel();
    ~NqUnitBgPanel() override;

    void setFramePaths (const std::array<juce::Path, 4>& paths);
    void showDropFrame (bool on);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    juce::Colour headerColour, bodyColour;

    const juce::DrawablePath& getFrameShape (int index) const { return frameShapes[(size_t) index]; }
    const juce::DrawablePath& getDropFrame() const noexcept { return dropFrame; }

private:
    std::array<juce::DrawablePath, 4> frameShapes;
    juce::DrawableComposite frameComposite;
    juce::DrawablePath dropFrame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqUnitBgPanel)
};

// The base of every rack unit (effect and modulator units): the header strip
// along the left edge (power, minimise, vertical title, the modulator's drag
// item, the CTRL SEQ box), the background shapes in the unit's colour,
// dragging the header to reorder units, and the unit menu. The unit panels
// lay their controls out in bodyArea.
class NqRackUnitPanelBase : public NqGuiBase, public juce::DragAndDropTarget
{
public:
    NqRackUnitPanelBase();
    ~NqRackUnitPanelBase() override;

    // Menu ids of the unit menu; preset i of the last listing is
    // firstPresetItem + i.
    enum MenuId
    {
        saveItem = 1000,
        saveAsItem = 1001,
        openFolderItem = 1002,
        setFolderItem = 1003,
        initializeItem = 1004,
        deleteItem = 1005,
        firstPresetItem = 1009
    };

    // The modes of saveUnitPreset.
    enum SaveMode
    {
        saveOver = 1000,
        saveAsNew = 1001
    };

    virtual void resetToDefaults() {}
    // Sets every property of source that destination already has, without undo.
    virtual void copyExistingProperties (const juce::ValueTree& source, juce::ValueTree& destination);
    virtual float getPanelHeightFactor() const { return panelHeightFactor; }
    virtual bool isInterestedInUnitDrag (const SourceDetails&) { return false; }
    virtual void unitDropped (const SourceDetails&) {}
    virtual juce::String getTypeIdString() const { return {}; }
    virtual void refreshDependentControls() {}

    // Unit presets: the format operations each kind of unit base supplies
    // (the base has no format: createPresetTree gives no element), and the
    // folder operations, the same for every unit: the module-preset folder
    // the editor keeps, empty outside an editor.
    virtual std::unique_ptr<juce::XmlElement> createPresetTree (const juce::String& presetName);
    virtual void applyPresetTree (const juce::ValueTree& preset) { juce::ignoreUnused (preset); }
    virtual juce::String getPresetRootFolder() const;
    virtual void openPresetFolder();
    virtual void choosePresetFolder();

    virtual void powerStateChanged() {}
    virtual void closeUnit() {}

    // The unit menu: the preset entries (unless the unit has none),
    // "Initialize", and "Delete This Module" unless the unit cannot be
    // removed. Shown asynchronously over the editor; a result that arrives
    // after the unit was deleted is ignored.
    void showUnitMenu (juce::Component* anchor);
    juce::PopupMenu buildUnitMenu();
    void handleUnitMenuResult (int result);

    // "Overwrite" (0) saves over the file the question was asked for,
    // "Save as new" (1) asks for a new name.
    void dialogResult (int choice) override;

    // Fills the "Preset" submenu from the module-preset folder: one submenu
    // per folder below it (sorted by path, empty ones too), then the
    // folder's own files; the unit's extension in any case; the loaded
    // preset ticked. presetFiles keeps the listed paths in id order.
    void scanUnitPresets (juce::PopupMenu& target);
    // Loads entry index of the last listing; never touches the reserved
    // suffixes nor the CTRL SEQ track.
    void loadPresetAt (int index);
    // saveOver writes over the loaded preset; saveAsNew asks for a name.
    void saveUnitPreset (int mode);
    // Asks "Overwrite existing file?" in a call-out box at the anchor.
    void confirmOverwrite (juce::Component* anchor);

    // What a finished "save preset as..." chooser leads to: the unit's
    // extension is appended first; a file of that name that the chooser
    // did not see is only written after the overwrite question.
    void saveAsFileChosen (const juce::File& chosen);
    // What a finished folder chooser leads to; nothing for a cancelled one.
    void presetFolderChosen (const juce::File& folder);

    const juce::StringArray& getPresetFiles() const noexcept { return presetFiles; }
    const juce::String& getCurrentPresetPath() const noexcept { return currentPresetPath; }
    const juce::String& getPresetFolder() const noexcept { return presetFolder; }
    bool hasPresetEntries() const noexcept { return presetsEnabled; }

    // What a file chooser is launched with.
    struct ChooserRequest
    {
        juce::String title;
        juce::File initialLocation;
        juce::String filter;
        int flags = 0;
    };

    // Tests stand in for the file choosers: when set, a chooser's request is
    // handed here instead of showing it.
    static std::function<void (const ChooserRequest&)> chooserLaunchHookForTesting;

    // The handler the shown menu reports to: it holds the unit safely and
    // does nothing once the unit is gone.
    static std::function<void (int)> unitMenuCallback (NqRackUnitPanelBase& unit);

    // Lays out the header and the background; unit panels call it first in
    // their resized.
    void layoutFrame();

    void setUpPowerButton (juce::TextButton& button, const juce::String& name, juce::Colour onColour,
                           juce::Colour offColour, juce::Colour textOnColour, juce::Colour textOffColour);
    void setUpMinimizeButton (juce::TextButton& button, const juce::String& name, juce::Colour onColour,
                              juce::Colour offColour, juce::Colour textOnColour, juce::Colour textOffColour);
    void setUpTitleLabel (juce::Label& label, const juce::String& text, juce::Colour background,
                          juce::Colour textColour, float fontSize);
    void applyUnitColour();

    // The header's icon colours: the icons of buttons that are on and off,
    // and the drag handle's icon.
    struct HeaderIconColours
    {
        juce::Colour on, off, dragItem;
    };
    static HeaderIconColours headerIconColours (juce::Colour header, const GuiColourTheme& palette);

    // Headers brighter than this (juce::Colour::getPerceivedBrightness) get
    // dark icons.
    static constexpr float lightHeaderBrightness = 0.68f;

    // Binds the CTRL SEQ box to unitPrefix + "0" of the unit tree.
    void bindCtrlSeqTarget (juce::ValueTree unitTree, const juce::String& unitPrefix, PropertyBinder& binder);

    // The description a header drag carries: the type id followed by "_panel".
    juce::String getDragDescription() const { return getTypeIdString() + "_panel"; }

    // Whether a drag from this mouse event may start: long enough after the
    // press, inside the header above its bottom square.
    bool canStartUnitDragAt (const juce::MouseEvent& e) const;
    void startUnitDrag (const juce::MouseEvent& e);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    bool isMinimised() const { return minimiseButton.getToggleState(); }
    bool isDragHovering() const noexcept { return dragHovering; }

    juce::Rectangle<int> getBodyArea() const noexcept { return bodyArea; }
    juce::Rectangle<float> getHeaderArea() const noexcept { return headerArea; }

    juce::TextButton& getPowerButton() noexcept { return powerButton; }
    juce::TextButton& getMinimiseButton() noexcept { return minimiseButton; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    CtrlSeqTarget& getCtrlSeqTarget() noexcept { return ctrlSeqTarget; }
    DdItem& getModDragItem() noexcept { return modDragItem; }
    NqUnitBgPanel& getBackground() noexcept { return background; }
    const std::array<juce::Path, 4>& getFramePaths() const noexcept { return framePaths; }

    const juce::String& getPresetExtension() const noexcept { return presetExtension; }
    const std::vector<juce::String>& getExcludedPresetSuffixes() const noexcept { return excludedPresetSuffixes; }

    static constexpr int dragDelayMs = 40;

protected:
    juce::SharedResourcePointer<NqCLAF_SvgButtonNoBg> svgButtonLook;
    juce::SharedResourcePointer<NqCLAF_VerticalLabel> titleLook;
    juce::SharedResourcePointer<NqCLAF_PopupMenu> menuLook;

    juce::Rectangle<int> bodyArea;
    juce::Rectangle<float> headerArea;
    juce::Colour accentColour;
    juce::Colour bodyColour;
    std::array<juce::Path, 4> framePaths;
    NqUnitBgPanel background;
    juce::TextButton powerButton;
    juce::TextButton minimiseButton;
    juce::Label titleLabel;
    CtrlSeqTarget ctrlSeqTarget;
    DdItem modDragItem;
    bool labelReachesCtrlSeqBox = false;
    float headerWidthFactor = 0.1285f;
    float panelHeightFactor = 0.1f;
    bool dragHovering = false;
    bool hideDeleteItem = false;
    std::unique_ptr<juce::FileChooser> presetChooser;
    bool presetsEnabled = true;
    juce::StringArray presetFiles;
    juce::String presetFolder;
    juce::String presetExtension;
    juce::String currentPresetPath;
    std::vector<juce::String> excludedPresetSuffixes;
    std::unique_ptr<juce::FileChooser> folderChooser;

private:
    // The body follows the power state however it changes: a click, and also
    // undo, redo or a preset load, which a click handler never sees. Binding
    // the button to the unit's property is no change of state: the panel's
    // own deferred refresh handles that one.
    struct PowerFollower : juce::Value::Listener
    {
        explicit PowerFollower (NqRackUnitPanelBase& p) : panel (p) {}
        void valueChanged (juce::Value& value) override;
        NqRackUnitPanelBase& panel;
        juce::Value boundSource;
    };
    PowerFollower powerFollower { *this };

    // Writes the unit's preset into target (named after its file name);
    // a failed write says why and keeps the old file.
    void writePresetFile (const juce::File& target);
    void showLoadRefusal (const juce::String& reason);
    // The module-preset folder as a directory, or none when it is empty,
    // not an absolute path or missing.
    juce::File presetRootDirectory() const;
    // Replaces the chooser in holder with a new one and launches it; its
    // result goes to onChosen while this unit exists.
    void launchChooser (std::unique_ptr<juce::FileChooser>& holder, const ChooserRequest& request,
                        void (NqRackUnitPanelBase::*onChosen) (const juce::File&));

    // The file the pending overwrite question is about; empty for the
    // loaded preset.
    juce::String overwriteTarget;

    void setUpHeaderButton (juce::TextButton& button, const juce::String& name, const char* svgName, double scale,
                            const juce::String& tooltip, juce::Colour onColour, juce::Colour offColour,
                            juce::Colour textOnColour, juce::Colour textOffColour);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqRackUnitPanelBase)
};
