#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/widgets/TiledCachedImage.h"
#include "gui/editor/NqMessageWindow.h"
#include "gui/widgets/FrameTimer.h"
#include "gui/widgets/HostFocusKeeper.h"
#include "processor/NQVantorAudioProcessor.h"
#include "gui/widgets/FollowingAttachment.h"

#include <cmath>

namespace
{
    int scaled (int length, float scale)
    {
        return (int) ((float) length * scale);
    }
}

void NQVantorAudioProcessorEditor::WindowConstrainer::resizeStart()
{
    dragging = true;
}

void NQVantorAudioProcessorEditor::WindowConstrainer::resizeEnd()
{
    dragging = false;
    if (onResizeEnd)
        onResizeEnd();
}

float NQVantorAudioProcessorEditor::openingScale (float storedScale)
{
    if (! std::isfinite (storedScale) || storedScale <= 0.0f || storedScale > maximumResizeScale)
        return 1.0f;

    return juce::jmax (storedScale, minimumOpeningScale);
}

NQVantorAudioProcessorEditor::NQVantorAudioProcessorEditor (
    NQVantorAudioProcessor& p, FilterEngineData& filterData, ModDataHandler& modData, FxDataHandler& fxData,
    GateCtrlSeqData& seqData, ScopeFifo& scope, const SharedGuiValues& sharedValues, juce::Value canUndo,
    juce::Value canRedo, PropertyBinder& binder, juce::ValueTree mainTree)
    : juce::AudioProcessorEditor (p), scopeFifo (scope), processor (p)
{
    // The controls and displays join the state trees' listener lists as
    // they are built, lists a host thread's load walks: built as one edit.
    const InstanceGuard::Callback building (p.getInstanceGuard());
    processor.noteOpenEditor (*this);

    // Every component without a look of its own (menus, dialogs, call-out
    // boxes) draws with the plain look, and every font resolves through it;
    // typefaces cached under the previous default are forgotten.
    juce::LookAndFeel::setDefaultLookAndFeel (&baseLook.get());
    juce::Typeface::clearTypefaceCache();
    baseLook->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff252525));
    baseLook->setColour (juce::PopupMenu::textColourId, juce::Colour (0xffc5c5c5));
    baseLook->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff101010));
    baseLook->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffa5a5a5));

    for (size_t i = 0; i < sharedGuiValues.size(); ++i)
        sharedGuiValues[i].referTo (sharedValues[i]);

    modRefreshValue.referTo (sharedValues[0]);
    hoveredModSource.referTo (sharedValues[1]);
    activeSourcesValue.referTo (sharedValues[2]);
    hoveredCtrlSeqTrack.referTo (sharedValues[3]);

    background.setOpaque (true);
    TiledCachedImage::attachTo (background);
    addAndMakeVisible (background);
    background.toBack();

    mainPanel = std::make_unique<Plugin_MainPanel> (
        p.valueTreeState, p.filterMainTree, p.modMainTree, p.fxMainTree, p.trigSeqTree, filterData, modData, fxData,
        seqData, canUndo, canRedo, binder, mainTree);
    addAndMakeVisible (*mainPanel);

    // Limits and aspect first: the opening size below may lie under the
    // smallest size a drag can reach (a stored scale of 0.4) and stays so.
    constrainer.setSizeLimits (scaled (baseWidth, minimumResizeScale), scaled (baseHeight, minimumResizeScale),
                               scaled (baseWidth, maximumResizeScale), scaled (baseHeight, maximumResizeScale));
    constrainer.setFixedAspectRatio (aspectRatio);
    constrainer.onResizeEnd = [this] { saveSettingsNow(); };
    setConstrainer (&constrainer);

    // FL Studio gets only the corner: its own window resizing fights the
    // fixed aspect.
    setResizable (! juce::PluginHostType().isFruityLoops(), true);

    const auto scale = openingScale (processor.windowScaleFactor);
    setSize (scaled (baseWidth, scale), scaled (baseHeight, scale));

    hostWatch = processor.rideHostWatchOn (*this);
    focusKeeper = std::make_unique<HostFocusKeeper> (*this);

    // Nothing can be shown while the processor starts: an unreadable settings
    // file it set aside is reported by the first editor that opens.
    if (const auto notice = processor.takeSettingsNotice(); notice.isNotEmpty())
        showMessageWindow ("Settings file could not be read.", notice);
    showHostStateNotice();
}

NQVantorAudioProcessorEditor::~NQVantorAudioProcessorEditor()
{
    focusKeeper.reset();
    hostWatch.reset();
    stopTimer (saveScaleTimer);
    stopTimer (undoSyncTimer);

    // The content's own size, not the window's: a host may have sized the
    // window off the aspect, and the next window opens at what is stored.
    const auto scale = contentScale (getWidth(), getHeight());
    const auto width = scaled (baseWidth, scale);
    if (width != processor.windowWidth)
        processor.setWindowSize (width, scaled (baseHeight, scale));

    storeScale (scale);
    saveSettingsNow();

    {
        // The panels leave the state trees' listener lists, which a host
        // thread's load walks.
        const InstanceGuard::Callback leaving (processor.getInstanceGuard());
        messageWindow.reset();
        mainPanel.reset();
    }

    // The plain look goes back to JUCE's own default unless another editor
    // of this module still shows it.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &baseLook.get() && baseLook.getReferenceCount() == 1)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }
}

float NQVantorAudioProcessorEditor::contentScale (int width, int height)
{
    const auto widthScale = (float) juce::jmax (width, 50) / (float) baseWidth;

    // A window at the aspect (its height truncated from the width) scales by
    // its width; one that is too wide for its height, as a host may impose,
    // by its height, so the whole content stays inside it.
    if (height >= scaled (baseHeight, widthScale) - 1)
        return widthScale;

    return juce::jmax ((float) juce::jmax (height, 1) / (float) baseHeight, 50.0f / (float) baseWidth);
}

void NQVantorAudioProcessorEditor::resized()
{
    const auto scale = contentScale (getWidth(), getHeight());

    if (scale != processor.windowScaleFactor)
    {
        storeScale (scale);

        // A drag of the corner saves when it ends; other size changes (the
        // host's, the menu's) save once they have settled.
        if (! constrainer.isDragging())
            startTimer (saveScaleTimer, scaleSaveDelayMs);
    }

    // Off the aspect the content sits in the middle, and the background
    // covers the band beside it as well.
    const auto transform = juce::AffineTransform::scale (scale);
    const auto bandX = juce::jmax (0.0f, (float) getWidth() - (float) baseWidth * scale) * 0.5f;
    const auto bandY = juce::jmax (0.0f, (float) getHeight() - (float) baseHeight * scale) * 0.5f;

    background.setBounds (0, 0, juce::jmax (baseWidth, (int) std::ceil ((float) getWidth() / scale)),
                          juce::jmax (baseHeight, (int) std::ceil ((float) getHeight() / scale)));
    background.setTransform (transform);

    if (mainPanel != nullptr)
    {
        mainPanel->setBounds (0, 0, baseWidth, baseHeight);
        mainPanel->setTransform (transform.translated (bandX, bandY));
    }

    if (messageWindow != nullptr)
        messageWindow->setBounds (getLocalBounds());
}

void NQVantorAudioProcessorEditor::storeScale (float scale)
{
    // In memory only; the settings file is written by saveSettingsNow.
    processor.windowScaleFactor = scale;
}

void NQVantorAudioProcessorEditor::saveSettingsNow()
{
    stopTimer (saveScaleTimer);
    processor.saveSettings();
}

void NQVantorAudioProcessorEditor::timerCallback (int timerId)
{
    if (timerId == saveScaleTimer)
    {
        saveSettingsNow();
    }
    else if (timerId == undoSyncTimer)
    {
        stopTimer (undoSyncTimer);

        const InstanceGuard::Callback callback (processor.getInstanceGuard());
        if (mainPanel != nullptr)
            mainPanel->getModRack().getContent().syncAndRefreshUnits();
    }
}

InstanceGuard& NQVantorAudioProcessorEditor::getInstanceGuard() noexcept
{
    return processor.getInstanceGuard();
}

void NQVantorAudioProcessorEditor::performUndoRedo (bool redo)
{
    const InstanceGuard::Callback edit (processor.getInstanceGuard());
    if (redo)
        processor.redo();
    else
        processor.undo();

    processor.updateUndoRedoState();
    startTimer (undoSyncTimer, undoSyncDelayMs);
}

void NQVantorAudioProcessorEditor::handleCommandMessage (int commandId)
{
    if (mainPanel == nullptr)
        return;

    if (commandId == NQVantorAudioProcessor::editorStateNoticeCommand)
    {
        showHostStateNotice();
        return;
    }

    // The refreshes read the state trees a host thread may be loading.
    const InstanceGuard::Callback callback (processor.getInstanceGuard());
    if (commandId == NQVantorAudioProcessor::editorFollowParametersCommand)
        ParameterFollowers::followAll (processor);
    else if (commandId == NQVantorAudioProcessor::editorReloadCommand)
        mainPanel->refreshAfterStateLoad();
    else if (commandId == NQVantorAudioProcessor::editorPatternCommand)
        mainPanel->refreshCtrlSeq();
}

void NQVantorAudioProcessorEditor::showHostStateNotice()
{
    if (const auto notice = processor.takeHostStateNotice(); notice.isNotEmpty())
        showMessageWindow ("Host state could not be read.", notice);
}

bool NQVantorAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray&)
{
    return true;
}

void NQVantorAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.isEmpty() || ! juce::File::isAbsolutePath (files[0]))
        return;

    const juce::File file (files[0]);
    if (file.getFileExtension() == ".nqvntr")
        loadPresetFile (file);
}

juce::Value& NQVantorAudioProcessorEditor::getSharedGuiValue (int index)
{
    return sharedGuiValues[(size_t) juce::jlimit (0, (int) sharedGuiValues.size() - 1, index)];
}

void NQVantorAudioProcessorEditor::setHoveredModSource (const juce::String& name, bool entering)
{
    if (hoveredModSource.toString().isNotEmpty() && entering)
        hoveredModSource = sourceNames->sourceNames.indexOf (name);
    else
        hoveredModSource = "-1";
}

void NQVantorAudioProcessorEditor::setHoveredCtrlSeqTrack (const juce::String& name, bool entering)
{
    const auto index = sourceNames->trackNames.indexOf (name);
    if (entering && index >= 0)
        hoveredCtrlSeqTrack = index;
    else
        hoveredCtrlSeqTrack = "-1";
}

void NQVantorAudioProcessorEditor::resetWindowSize()
{
    setSize (baseWidth, baseHeight);
}

void NQVantorAudioProcessorEditor::setWindowScale (float scale)
{
    setSize (scaled (baseWidth, scale), scaled (baseHeight, scale));
    storeScale (scale);
    saveSettingsNow();
}

//==============================================================================
juce::String NQVantorAudioProcessorEditor::getModulePresetFolder() const
{
    return processor.presetLocationMod;
}

void NQVantorAudioProcessorEditor::setModulePresetFolder (const juce::String& path)
{
    processor.presetLocationMod = path;
    processor.saveSettings();
}

void NQVantorAudioProcessorEditor::showMessage (const juce::String& title, const juce::String& text, float fontFactor)
{
    closeMessageWindow();

    // Not scaled with the content: the window covers the editor as it is.
    messageWindow = std::make_unique<NqMessageWindow> (title, text, fontFactor, juce::Colour (0xff505050),
                                                       juce::Colour (0xffdddddd), juce::Colour (0xff000000),
                                                       juce::Colour (0xff000000), juce::Colour (0xff000000),
                                                       juce::Colour (0xff000000));
    addAndMakeVisible (*messageWindow);
    messageWindow->setBounds (getLocalBounds());
    messageWindow->toFront (false);
}

void NQVantorAudioProcessorEditor::showMessageWindow (const juce::String& title, const juce::String& text)
{
    showMessage (title, text, 0.21f);
}

void NQVantorAudioProcessorEditor::closeMessageWindow()
{
    if (messageWindow == nullptr)
        return;

    removeChildComponent (messageWindow.get());
    messageWindow.reset();
}

void NQVantorAudioProcessorEditor::showFolderPermissionDenied()
{
    showMessageWindow ("Folder permission denied.", "Please check the folder permissions.");
}
