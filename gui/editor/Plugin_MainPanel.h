#pragma once

#include "gui/editor/MainPanelFrameArt.h"
#include "gui/editor/MainPanelLayout.h"
#include "gui/editor/MasterPanel.h"
#include "gui/editor/NqGuiBase.h"
#include "gui/editor/Vantor_MenuPanel.h"
#include "gui/editor/Vantor_TooltipPanel.h"
#include "gui/editor/racks/FX_MainPanel.h"
#include "gui/editor/racks/Mod_MainPanel.h"
#include "gui/filterpanels/Filter_MainPanel.h"
#include "gui/lookandfeel/NqBgComp.h"
#include "gui/modpanels/ctrlseq/TrigSeqAdvPanel.h"
#include "gui/modpanels/ctrlseq/TrigSeqPanel.h"
#include "gui/modpanels/shaper/Shaper_AdvancedPanel.h"
#include "gui/modpanels/stepseq/StepSeq_AdvancedPanel.h"
#include "gui/widgets/OwnedDelay.h"

#include <juce_audio_processors/juce_audio_processors.h>

class FilterEngineData;
class ModDataHandler;
class FxDataHandler;
class GateCtrlSeqData;
class PropertyBinder;

// The whole content of the editor window. It always lays itself out at
// 1160 x 760 (the editor scales it), draws the frame art and the header
// texts, and owns every section.
class Plugin_MainPanel : public NqGuiBase
{
public:
    Plugin_MainPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                      juce::ValueTree modMainTree, juce::ValueTree fxMainTree, juce::ValueTree trigSeqTree,
                      FilterEngineData& filterData, ModDataHandler& modData, FxDataHandler& fxData,
                      GateCtrlSeqData& seqData, juce::Value canUndo, juce::Value canRedo, PropertyBinder& binder,
                      juce::ValueTree mainTree);
    ~Plugin_MainPanel() override;

    void resized() override;

    // Recomputes the frame art from the stored areas.
    void buildFrameArt();

    // After the whole state was replaced: the racks follow their order
    // properties, the control sequencer refreshes 100 ms later, and the
    // filter section follows the effect rack's power.
    void refreshAfterStateLoad();

    // "Initialize All Param Values", as one undo step: the effect rack
    // empties, the master, the filter section and the control sequencer
    // return to their defaults.
    void initialiseAll();

    // After the control-sequencer patterns changed.
    void refreshCtrlSeq();

    // The control sequencer's editor window over the upper sections: at most
    // one; opening it when it is open changes nothing.
    void openTrigSeqEditor();
    void closeTrigSeqEditor();
    TrigSeqAdvPanel* getTrigSeqEditor() const noexcept { return trigSeqEditor.get(); }

    // The shape editor window of one shaper unit (type 28 to 31): opening it
    // for the unit whose window is open changes nothing; for another unit it
    // first switches the other windows' Close toggles off and closes them.
    // closeShaperEditor closes the window of the given type (any type with
    // -1), so a unit never closes another unit's window.
    void openShaperEditor (int typeId, juce::ValueTree unitTree);
    void closeShaperEditor (int typeId = -1);
    Shaper_AdvancedPanel* getShaperEditor() const noexcept { return shaperEditor.get(); }

    // The step sequencer's editor window, for one unit at a time: opening
    // it for another unit switches the open one's "w0" off first.
    void openStepSeqEditor (int typeId, juce::ValueTree unitTree);
    void closeStepSeqEditor();
    // Closes the window only when it belongs to that unit.
    void closeStepSeqEditorOf (int typeId);
    StepSeq_AdvancedPanel* getStepSeqEditor() const noexcept { return stepSeqEditor.get(); }

    // Mode 0 gives the step sequencer's sixteen steps random values, shapes
    // and connections, mode 1 returns them to 0; through the undo manager.
    void randomiseStepValues (int mode, int typeId);

    // The panel of a modulator unit in the rack; nullptr when it has none.
    Mod_UnitPanelBase* findModUnit (int typeId) noexcept;

    // After a pattern button was clicked: the CTRL SEQ section and an open
    // editor window show the selected pattern.
    void showSelectedCtrlSeqPattern();

    // The filter section is enabled exactly while the effect rack is on.
    void updateFilterSectionEnabled();

    // Whether one of the large editors (control sequencer, shaper, step
    // sequencer) covers the upper sections.
    bool isEditorOpen() const noexcept
    {
        return trigSeqEditor != nullptr || shaperEditor != nullptr || stepSeqEditor != nullptr;
    }

    const MainPanelLayout& getLayout() const noexcept { return layout; }
    juce::Rectangle<int> getOverlayBounds() const noexcept { return layout.overlayBounds; }

    Filter_MainPanel& getFilterSection() noexcept { return filterSection; }
    Mod_MainPanel& getModRack() noexcept { return modRack; }
    FX_MainPanel& getFxRack() noexcept { return fxRack; }
    MasterPanel& getMaster() noexcept { return master; }
    TrigSeqPanel& getCtrlSeq() noexcept { return ctrlSeq; }
    Vantor_TooltipPanel& getTooltipBar() noexcept { return tooltipBar; }
    Vantor_MenuPanel& getPresetBar() noexcept { return presetBar; }
    const juce::DrawablePath& getHeaderText() const noexcept { return headerText; }
    const juce::DrawablePath& getFramePiece (int index) const { return frameArt[(size_t) index]; }

    static constexpr juce::uint32 headerTextColour = 0xffc0c0c0;

private:
    void buildHeaderText();

    void refreshTrigSeqViews();

    PropertyBinder& binder;
    juce::AudioProcessorValueTreeState& parameters;
    juce::ValueTree trigSeqTree;
    GateCtrlSeqData& seqData;
    ModDataHandler& modData;
    MainPanelLayout layout { { MainPanelLayout::baseWidth, MainPanelLayout::baseHeight } };
    MainPanelFrameArt::Pieces framePieces;
    std::array<juce::DrawablePath, MainPanelFrameArt::numPieces> frameArt;
    juce::DrawableComposite frameComposite;
    juce::DrawablePath headerText;
    NqBgComp background;

    Filter_MainPanel filterSection;
    Mod_MainPanel modRack;
    FX_MainPanel fxRack;
    MasterPanel master;
    TrigSeqPanel ctrlSeq;
    Vantor_TooltipPanel tooltipBar;
    Vantor_MenuPanel presetBar;
    std::unique_ptr<TrigSeqAdvPanel> trigSeqEditor;
    std::unique_ptr<Shaper_AdvancedPanel> shaperEditor;
    std::unique_ptr<StepSeq_AdvancedPanel> stepSeqEditor;
    juce::Random stepRandom;

    void closeLargeEditors();

    OwnedDelay trigSeqRefresh;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_MainPanel)
};
