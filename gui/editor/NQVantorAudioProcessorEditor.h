#pragma once

#include "gui/editor/NqMainMenuHandler.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/lookandfeel/GuiColourTheme.h"
#include "gui/lookandfeel/NqBgComp.h"
#include "gui/lookandfeel/NqCLAF_Base.h"
#include "engine/ModSourceNameTable.h"
#include "shared/InstanceGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

class NQVantorAudioProcessor;
class FrameMultiTimer;
class HostFocusKeeper;
class FilterEngineData;
class ModDataHandler;
class FxDataHandler;
class GateCtrlSeqData;
class PropertyBinder;
class ScopeFifo;

// The editor window. It holds one main panel that always lays itself out at
// 1160 x 760 and scales it to the window; the window keeps the panel's
// aspect, may be sized from 55 % to 400 % and remembers its scale in the
// user's settings. While an editor exists the shared plain look is the
// default look-and-feel, so every text resolves to the embedded faces.
class NQVantorAudioProcessorEditor : public NqMainMenuHandler,
                                     public juce::AudioProcessorEditor,
                                     public juce::FileDragAndDropTarget,
                                     public juce::DragAndDropContainer,
                                     public InstanceGuardSource,
                                     private juce::MultiTimer
{
public:
    using SharedGuiValues = std::array<juce::Value, 4>;

    NQVantorAudioProcessorEditor (NQVantorAudioProcessor& processor, FilterEngineData& filterData,
                                  ModDataHandler& modData, FxDataHandler& fxData, GateCtrlSeqData& seqData,
                                  ScopeFifo& scopeFifo, const SharedGuiValues& sharedValues, juce::Value canUndo,
                                  juce::Value canRedo, PropertyBinder& binder, juce::ValueTree mainTree);
    ~NQVantorAudioProcessorEditor() override;

    void resized() override;

    // 1000: the whole state was replaced; 2000: the sequencer patterns changed.
    void handleCommandMessage (int commandId) override;

    // A whole preset dropped on the editor is loaded: only the first file
    // counts, and only with the extension ".nqvntr" exactly.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //==============================================================================
    // Whole presets and the main menu (EditorPresets.cpp).

    // The main menu's and the preset bar's commands, and the preset list's ids.
    void handleMenuResult (int itemId) override;

    // Loads a whole-preset file. Only a readable file holding this plug-in's
    // state changes anything: then it becomes the current preset and the
    // undo history starts anew. Any other file is reported and changes nothing.
    bool loadPresetFile (const juce::File& file);

    // The preset menu under the preset bar's name button.
    void showPresetMenu (juce::Button& clickedButton);
    // Loads entry itemId - 1 of the last built preset list.
    void loadListedPreset (int itemId);
    // The preset after (or before) the current one, wrapping around.
    void stepPreset (bool next);
    // Saves over the current preset, or under a new name (also when there
    // is no current preset); an existing file is never replaced unasked
    // when the name is new, and a failed write is reported.
    void savePreset (bool saveAs);

    // Writes the current state as a whole preset to target (replacing it
    // only once the new text is written) and makes it the current preset;
    // reports a failure and returns false.
    bool writePresetTo (const juce::File& target);

    // The root of the preset library ("presetLocation").
    juce::File getPresetFolder() const;

    // "Preset folder not found".
    void showPresetFolderNotFound();

    // Seams in front of the native dialogs, set by tests: the save-as chooser
    // (hands back the chosen file, or none when cancelled) and the question
    // before an existing preset is replaced.
    std::function<void (const juce::File& startFolder, std::function<void (const juce::File&)> onChosen)>
        chooseSaveTarget;
    std::function<void (const juce::File& existing, std::function<void (bool replace)> onAnswer)> askToReplace;

    NQVantorAudioProcessor& getProcessor() const noexcept { return processor; }
    InstanceGuard& getInstanceGuard() noexcept override;
    ScopeFifo& getScopeFifo() const noexcept { return scopeFifo; }

    // The processor's shared notification values 0 to 3.
    juce::Value& getSharedGuiValue (int index);

    // The same four values by role: toggled when the modulation setup
    // changes (0) and after the active-source list was copied (2); the index
    // of the modulation source (1) or control-sequencer track (3) whose drag
    // item the pointer is over, or the text "-1" for none.
    juce::Value modRefreshValue, hoveredModSource, activeSourcesValue, hoveredCtrlSeqTrack;

    // A drag item reports the pointer entering (true) or leaving it. While
    // the hovered source was never set (its text is empty) an entering call
    // writes "-1"; later entering calls write the name's index (-1 when the
    // name is no source).
    void setHoveredModSource (const juce::String& name, bool entering);
    void setHoveredCtrlSeqTrack (const juce::String& name, bool entering);

    // Undo (false) or redo (true) one step of the processor's undo manager;
    // 20 ms later the modulation rack follows its order again and every
    // modulator unit refreshes, also when there was nothing to undo.
    void performUndoRedo (bool redo);

    static constexpr int undoSyncDelayMs = 20;

    // Window size: 100 %, or a scale of the base size (the main menu's sizes).
    void resetWindowSize();
    void setWindowScale (float scale);

    Plugin_MainPanel* getMainPanel() const noexcept { return mainPanel.get(); }

    // The folder that effect and modulator unit presets share. Setting it
    // stores it as the user's setting and saves the settings file.
    juce::String getModulePresetFolder() const;
    void setModulePresetFolder (const juce::String& path);

    // The message window over the whole editor: a new message replaces the
    // one shown; a click on it closes it. showMessageWindow uses the font
    // factor of the file messages (0.21).
    void showMessage (const juce::String& title, const juce::String& text, float fontFactor);
    void showMessageWindow (const juce::String& title, const juce::String& text);
    void closeMessageWindow();

    // The processor's notice of a refused host state, shown once.
    void showHostStateNotice();
    juce::Component* getMessageWindow() const noexcept { return messageWindow.get(); }
    // "Folder permission denied." over "Please check the folder permissions."
    void showFolderPermissionDenied();

    // The scale a stored "window_scalefactor" opens the editor at: the stored
    // value, at least 0.4; a value that is not a usable scale (not a number,
    // not positive, or beyond the largest window) opens it at 100 %.
    static float openingScale (float storedScale);

    // The scale of the content in a window of this size: its width over
    // 1160, or its height over 760 where the window is too wide to hold the
    // content at its width. The content keeps its aspect in any window.
    static float contentScale (int width, int height);

    static constexpr int baseWidth = MainPanelLayout::baseWidth;
    static constexpr int baseHeight = MainPanelLayout::baseHeight;
    static constexpr float aspectRatio = (float) baseWidth / (float) baseHeight;
    static constexpr float minimumOpeningScale = 0.4f;
    static constexpr float minimumResizeScale = 0.5f; // the smallest size the menu offers
    static constexpr float maximumResizeScale = 4.0f;
    static constexpr int scaleSaveDelayMs = 500;

private:
    // Tells the editor when the user starts and ends dragging the corner.
    class WindowConstrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        void resizeStart() override;
        void resizeEnd() override;

        bool isDragging() const noexcept { return dragging; }
        std::function<void()> onResizeEnd;

    private:
        bool dragging = false;
    };

    enum TimerId
    {
        undoSyncTimer = 2,
        saveScaleTimer = 3
    };

    void timerCallback (int timerId) override;
    void saveUnderChosenName (const juce::File& chosen);
    void storeScale (float scale);
    void saveSettingsNow();

    juce::SharedResourcePointer<GuiColourTheme> theme;
    juce::SharedResourcePointer<NqCLAF_Base> baseLook;
    juce::SharedResourcePointer<ModSourceNameTable> sourceNames;
    // Under the content, and all that shows of the window beside it when a
    // host sizes the window off the aspect: the content's own background.
    NqBgComp background { theme->getColour (0) };
    std::unique_ptr<Plugin_MainPanel> mainPanel;
    std::unique_ptr<juce::Component> messageWindow;
    SharedGuiValues sharedGuiValues;
    ScopeFifo& scopeFifo;
    NQVantorAudioProcessor& processor;
    WindowConstrainer constrainer;
    std::unique_ptr<juce::FileChooser> presetChooser;
    // The processor's host watch rides this window's frames while it lives.
    std::unique_ptr<FrameMultiTimer> hostWatch;
    // Text fields (the save-as chooser's name, track names) keep the focus a
    // click gave them inside a host's window.
    std::unique_ptr<HostFocusKeeper> focusKeeper;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NQVantorAudioProcessorEditor)
};
