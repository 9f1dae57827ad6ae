/*
 * Builds the editor's main surface and coordinates its sections, which share one binder. Every
 * resize computes a new layout first, then places the sections and rebuilds the header text and
 * the frame paths from it. The three large editors are created on demand over the upper area:
 * opening one first closes the one already there, then hides the filter section and redraws the
 * frames, and closing reverses this. After the state is replaced from outside, the racks must be
 * rebuilt before the filter section reads the effect rack's power.
 */
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/widgets/EditorEdit.h"
#include "gui/widgets/TiledCachedImage.h"
#include "model/PropertyBinder.h"
#include "gui/lookandfeel/FaceText.h"
#include "gui/modpanels/stepseq/Mod_StepSeqPanel.h"


Plugin_MainPanel::Plugin_MainPanel (juce::AudioProcessorValueTreeState& parametersToUse, juce::ValueTree filterMainTree,
                                    juce::ValueTree modMainTree, juce::ValueTree fxMainTree,
                                    juce::ValueTree trigSeqTreeToUse, FilterEngineData& filterData,
                                    ModDataHandler& modDataToUse, FxDataHandler& fxData, GateCtrlSeqData& seqDataToUse,
                                    juce::Value canUndo, juce::Value canRedo, PropertyBinder& binderToUse,
                                    juce::ValueTree mainTree)
    : binder (binderToUse),
      parameters (parametersToUse),
      trigSeqTree (trigSeqTreeToUse),
      seqData (seqDataToUse),
      modData (modDataToUse),
      background (theme->getColour (0)),
      filterSection (parametersToUse, filterMainTree, binder, filterData),
      modRack (modMainTree, modDataToUse, binder),
      fxRack (fxMainTree, fxData, binder),
      master (parametersToUse, mainTree, binder),
      ctrlSeq (parametersToUse, binder, trigSeqTreeToUse, seqDataToUse),
      presetBar (filterMainTree, canUndo, canRedo, binder)
{
    background.setOpaque (true);
    TiledCachedImage::attachTo (background);

    // The frame art and the header text never move with a value: they live
    // inside the buffered background, so that a display repainting over them
    // copies their pixels rather than filling every frame path again. They
    // paint in the same order as siblings of the background would.
    frameComposite.setInterceptsMouseClicks (false, false);
    headerText.setInterceptsMouseClicks (false, false);
    headerText.setFill (juce::Colour (headerTextColour));
    background.addAndMakeVisible (frameComposite);
    background.addAndMakeVisible (headerText);

    // The frame paths stay in the composite in index order; rebuilding them
    // only gives them new paths and fills.
    for (auto& piece : frameArt)
        frameComposite.addAndMakeVisible (piece);

    // Back to front: background (with the frame art and header texts), then
    // the sections.
    for (auto* section : std::initializer_list<juce::Component*> { &background, &filterSection, &modRack, &fxRack,
                                                                   &master, &ctrlSeq, &tooltipBar, &presetBar })
        addAndMakeVisible (section);
    background.toBack();

    // The background covers the whole panel with an opaque fill, so the
    // panel is opaque: what lies under it (the editor's own background) is
    // left undrawn wherever the panel repaints.
    setOpaque (true);

    // Set last: the first change of size calls resized at once, which needs every section and the
    // frame pieces in place.
    setSize (MainPanelLayout::baseWidth, MainPanelLayout::baseHeight);
}

Plugin_MainPanel::~Plugin_MainPanel()
{
    trigSeqEditor.reset();
    shaperEditor.reset();
    stepSeqEditor.reset();

    // A DrawableComposite deletes the children it still has when it is destroyed. The pieces are
    // elements of frameArt and not heap objects, so they must be taken out first.
    for (auto& piece : frameArt)
        frameComposite.removeChildComponent (&piece);
    // The composite and the text are members too; this only unhooks them from the background.
    background.removeAllChildren();
}

void Plugin_MainPanel::resized()
{
    // The layout comes before all else: the bounds below, both build calls and any editor opened
    // later read it.
    layout = MainPanelLayout (getLocalBounds());

    background.setBounds (getLocalBounds());

    filterSection.setBounds (layout.filterBounds);
    ctrlSeq.setBounds (layout.ctrlSeqBounds);
    master.setBounds (layout.masterBounds);
    modRack.setBounds (layout.modBounds);
    fxRack.setBounds (layout.fxBounds);
    tooltipBar.setBounds (layout.tooltipBounds);
    presetBar.setBounds (layout.presetBarBounds);

    if (trigSeqEditor != nullptr)
        trigSeqEditor->setBounds (layout.overlayBounds);
    if (stepSeqEditor != nullptr)
        stepSeqEditor->setBounds (layout.overlayBounds);

    if (shaperEditor != nullptr)
        shaperEditor->setBounds (layout.overlayBounds);

    buildHeaderText();
    buildFrameArt();
}

void Plugin_MainPanel::buildHeaderText()
{
    // All three texts end in one path, drawn in one colour.
    juce::GlyphArrangement glyphs;
    const auto add = [&glyphs] (const juce::String& text, const char* face, float height,
                                juce::Rectangle<float> area, juce::Justification justification) {
        // Each text stays on one line and is squeezed horizontally, down to minimumScaleWide, when
        // its area is too narrow.
        glyphs.addFittedText (makeFaceFont (face, height), text, area.getX(), area.getY(), area.getWidth(),
                              area.getHeight(), justification, 1, FaceText::minimumScaleWide);
    };

    add ("NQ-VANTOR", "SemiBold", layout.brandTextHeight, layout.brandTextArea, juce::Justification::centredLeft);
    add (juce::String ("v") + JucePlugin_VersionString, "Regular", layout.versionTextHeight, layout.versionTextArea,
         juce::Justification::centredLeft);
    add ("ORVANTA", "Medium", layout.makerTextHeight, layout.makerTextArea, juce::Justification::centredRight);

    juce::Path path;
    glyphs.createPath (path);
    headerText.setPath (path);
}

// The pieces depend on isEditorOpen, so the editor pointers must be set or reset before this is
// called. Entry i of framePieces goes to drawable i.
void Plugin_MainPanel::buildFrameArt()
{
    MainPanelFrameArt::build (framePieces, layout, isEditorOpen(), *theme);

    for (size_t i = 0; i < frameArt.size(); ++i)
    {
        frameArt[i].setPath (framePieces[i].path);
        frameArt[i].setFill (framePieces[i].fill);
    }
}

void Plugin_MainPanel::refreshAfterStateLoad()
{
    modRack.rebuildFromOrder();
    fxRack.rebuildFromOrder();

    // The callback captures this; trigSeqRefresh is declared last in the class, so it is destroyed
    // before the views the callback reaches.
    trigSeqRefresh.start (100, [this] { refreshTrigSeqViews(); });

    updateFilterSectionEnabled();
}

void Plugin_MainPanel::initialiseAll()
{
    modRack.clearRack();

    if (binder.undoManager != nullptr)
        binder.undoManager->beginNewTransaction();

    fxRack.getContent().clearRack();
    master.resetToDefaults();
    filterSection.resetToDefaults();
    ctrlSeq.resetToDefaults();
}

void Plugin_MainPanel::refreshCtrlSeq()
{
    refreshTrigSeqViews();
    updateFilterSectionEnabled();
}

void Plugin_MainPanel::refreshTrigSeqViews()
{
    ctrlSeq.refreshFromState();

    if (trigSeqEditor != nullptr)
        trigSeqEditor->refreshFromState();
}

void Plugin_MainPanel::showSelectedCtrlSeqPattern()
{
    ctrlSeq.getCenterPanel().updatePatternOverlay();

    if (trigSeqEditor != nullptr)
        trigSeqEditor->refreshFromState();
}

void Plugin_MainPanel::openTrigSeqEditor()
{
    const EditorEdit edit (*this);
    if (trigSeqEditor != nullptr)
        return;

    // Closing must come before the new editor exists, or closeLargeEditors would find it and close
    // it again.
    closeLargeEditors();

    trigSeqEditor = std::make_unique<TrigSeqAdvPanel> (&seqData);
    addAndMakeVisible (*trigSeqEditor);
    trigSeqEditor->toFront (false);
    // Closing a previous editor shows the filter section again, so it is hidden only after that.
    filterSection.setVisible (false);
    trigSeqEditor->setBounds (layout.overlayBounds);
    trigSeqEditor->bindToModel (trigSeqTree, parameters, binder);
    buildFrameArt();
}

// One large editor covers the upper sections at a time: the open ones switch
// their Close toggle off (their unit's or the sequencer's open flag) and go.
void Plugin_MainPanel::closeLargeEditors()
{
    const EditorEdit edit (*this);
    if (trigSeqEditor != nullptr)
    {
        // The notification lets listeners of the toggle react to the closing. If they have already
        // closed the editor, the direct call finds a null pointer and just updates the filter
        // section.
        trigSeqEditor->getCloseButton().setToggleState (false, juce::sendNotification);
        closeTrigSeqEditor();
    }

    if (shaperEditor != nullptr)
    {
        shaperEditor->closeButton.setToggleState (false, juce::sendNotification);
        // The default type -1 matches whichever unit's shaper is open.
        closeShaperEditor();
    }

    if (stepSeqEditor != nullptr)
    {
        stepSeqEditor->getCloseButton().setToggleState (false, juce::sendNotification);
        closeStepSeqEditor();
    }
}

void Plugin_MainPanel::closeTrigSeqEditor()
{
    const EditorEdit edit (*this);
    if (trigSeqEditor != nullptr)
    {
        // The child is detached while it still exists, then destroyed, and only then are the
        // frames rebuilt for the state isEditorOpen now reports.
        removeChildComponent (trigSeqEditor.get());
        trigSeqEditor.reset();
        buildFrameArt();
    }

    // This runs even when nothing was open. If another large editor is still there, the section
    // stays hidden.
    filterSection.setVisible (! isEditorOpen());
}

void Plugin_MainPanel::openShaperEditor (int typeId, juce::ValueTree unitTree)
{
    const EditorEdit edit (*this);
    // The same unit keeps its open editor as it is; a request for type 29 while 28 is open goes on
    // and replaces it.
    if (shaperEditor != nullptr && shaperEditor->getTypeId() == typeId)
        return;

    closeLargeEditors();

    shaperEditor = std::make_unique<Shaper_AdvancedPanel> (typeId, &modData);
    shaperEditor->bindToModel (unitTree, binder);
    addAndMakeVisible (*shaperEditor);
    shaperEditor->toFront (false);
    filterSection.setVisible (false);
    shaperEditor->setBounds (layout.overlayBounds);
    buildFrameArt();
}

void Plugin_MainPanel::closeShaperEditor (int typeId)
{
    const EditorEdit edit (*this);
    // With type 29 open, an argument of 28 closes nothing, while 29 or -1 closes it.
    if (shaperEditor != nullptr && (typeId < 0 || shaperEditor->getTypeId() == typeId))
    {
        removeChildComponent (shaperEditor.get());
        shaperEditor.reset();
        buildFrameArt();
    }

    filterSection.setVisible (! isEditorOpen());
}

void Plugin_MainPanel::openStepSeqEditor (int typeId, juce::ValueTree unitTree)
{
    const EditorEdit edit (*this);
    if (stepSeqEditor != nullptr && stepSeqEditor->getTypeId() == typeId)
        return;

    // The other unit shows its own bars again.
    closeLargeEditors();

    stepSeqEditor = std::make_unique<StepSeq_AdvancedPanel> (typeId, &modData);
    addAndMakeVisible (*stepSeqEditor);
    stepSeqEditor->toFront (false);
    filterSection.setVisible (false);
    stepSeqEditor->setBounds (layout.overlayBounds);
    stepSeqEditor->bindToModel (unitTree, binder);
    buildFrameArt();
}

void Plugin_MainPanel::closeStepSeqEditor()
{
    const EditorEdit edit (*this);
    if (stepSeqEditor != nullptr)
    {
        removeChildComponent (stepSeqEditor.get());
        stepSeqEditor.reset();
        buildFrameArt();
    }

    filterSection.setVisible (! isEditorOpen());
}

void Plugin_MainPanel::closeStepSeqEditorOf (int typeId)
{
    if (stepSeqEditor != nullptr && stepSeqEditor->getTypeId() == typeId)
        closeStepSeqEditor();
}

Mod_UnitPanelBase* Plugin_MainPanel::findModUnit (int typeId) noexcept
{
    return modRack.getContent().findUnit (typeId);
}

// Modes other than 0 and 1 leave the steps untouched, and so does a type with no unit in the rack.
void Plugin_MainPanel::randomiseStepValues (int mode, int typeId)
{
    if (mode != 0 && mode != 1)
        return;

    auto* unit = findModUnit (typeId);
    if (unit == nullptr)
        return;

    // A ValueTree is a handle to shared data, so writing to this copy changes the unit's own
    // properties.
    auto tree = unit->getUnitTree();
    const auto& prefix = unit->getPrefix();
    auto* undo = binder.undoManager;
    const EditorEdit edit (*this);

    for (int i = 0; i < Mslider::numSteps; ++i)
    {
        // nextFloat gives values from 0 up to but not including 1.
        const auto value = mode == 0 ? (double) stepRandom.nextFloat() : 0.0;
        tree.setProperty (prefix + Mod_StepSeqPanel::valueSuffix (i), value, undo);
        // nextInt (7) gives 0 to 6, stored as a double like the step value.
        const auto shape = mode == 0 ? stepRandom.nextInt (7) : 0;
        tree.setProperty (prefix + Mod_StepSeqPanel::shapeSuffix (i), (double) shape, undo);

        // Connections have their own count, so a step from numConnections on gets none.
        if (i < Mslider::numConnections)
        {
            // About three in ten connections are switched on: a draw of 0.82 gives 1.0, one of 0.5
            // gives 0.0. In mode 1 the left operand is false, so nothing is drawn and 0.0 is
            // written.
            const auto connected = mode == 0 && stepRandom.nextFloat() > 0.7f;
            tree.setProperty (prefix + Mod_StepSeqPanel::connectionSuffix (i), connected ? 1.0 : 0.0, undo);
        }
    }
}

void Plugin_MainPanel::updateFilterSectionEnabled()
{
    // The power is read only at the moment of the call, so this must run again after each change
    // of it.
    filterSection.setEnabled (fxRack.isRackPowerOn());
}
