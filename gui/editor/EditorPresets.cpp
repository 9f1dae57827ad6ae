// The editor's whole presets and main-menu commands: listing, loading,
// stepping through and saving preset files, and the menu's window sizes.
#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/PresetFiles.h"
#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginStateXml.h"

#include <cerrno>

namespace
{
    // The sub-folder of the preset folder a musician's own presets go into
    // when no other is at hand.
    const char* const userPresetFolderName = "User";

    juce::String aboutText()
    {
        return juce::StringArray { "NQ-Vantor by Orvanta (c) 2026", " ",
                                   "VST is a trademark of Steinberg Media Technologies GmbH",
                                   "Audio Units is a trademark of Apple Inc" }
            .joinIntoString ("\n");
    }
}

void NQVantorAudioProcessorEditor::handleMenuResult (int itemId)
{
    if (itemId >= 1 && itemId <= MainMenuItemId::lastPresetItem)
    {
        loadListedPreset (itemId);
        return;
    }

    if (const auto scale = windowScaleForItem (itemId); scale > 0.0f)
    {
        setWindowScale (scale);
        return;
    }

    switch (itemId)
    {
        case MainMenuItemId::saveOver: savePreset (false); break;
        case MainMenuItemId::saveAs: savePreset (true); break;

        case MainMenuItemId::initialiseAll:
        {
            const InstanceGuard::Callback edit (processor.getInstanceGuard());
            if (mainPanel != nullptr)
                mainPanel->initialiseAll();
            processor.setPresetName ("Preset");
            break;
        }

        case MainMenuItemId::setPresetFolder: processor.browseForPresetFolder(); break;

        case MainMenuItemId::openPresetFolder:
        {
            const auto folder = getPresetFolder();
            if (folder == juce::File() || ! folder.isDirectory())
                showPresetFolderNotFound();
            else
                PresetFiles::revealFolder (folder); // without a file browser nothing opens
            break;
        }

        case MainMenuItemId::visitHomePage: openLink (0); break;
        case MainMenuItemId::manualPage: openLink (1); break;
        case MainMenuItemId::bugReport: openLink (2); break;
        case MainMenuItemId::about: showMessage (aboutText(), {}, 0.15f); break;
        case MainMenuItemId::resetWindowSize: resetWindowSize(); break;
        default: break;
    }
}

juce::File NQVantorAudioProcessorEditor::getPresetFolder() const
{
    const auto path = processor.presetLocation.getValue().toString();
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

void NQVantorAudioProcessorEditor::showPresetFolderNotFound()
{
    showMessageWindow ("Preset folder not found", {});
}

//==============================================================================
void NQVantorAudioProcessorEditor::showPresetMenu (juce::Button& clickedButton)
{
    clickedButton.setState (juce::Button::buttonNormal);

    const auto folder = getPresetFolder();
    if (folder == juce::File())
        return;

    auto menu = buildPresetMenu (folder, processor.currentPresetFile);
    if (menu.getNumItems() == 0)
        return;

    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth ((int) ((float) getWidth() * 0.18f))
                             .withStandardItemHeight ((int) ((float) getHeight() * 0.035f))
                             .withParentComponent (this)
                             .withTargetComponent (&clickedButton);

    menu.showMenuAsync (options, [safeThis = juce::Component::SafePointer<NQVantorAudioProcessorEditor> (this)] (
                                     int result) {
        if (result > 0 && safeThis != nullptr)
            safeThis->handleMenuResult (result);
    });
}

void NQVantorAudioProcessorEditor::loadListedPreset (int itemId)
{
    if (presetPaths.empty())
        rebuildPresetList (getPresetFolder(), true);

    if (itemId < 1 || itemId > (int) presetPaths.size())
        return;

    const juce::File file (presetPaths[(size_t) itemId - 1]);
    if (presetPaths[(size_t) itemId - 1].isNotEmpty() && file.existsAsFile())
        loadPresetFile (file);
}

void NQVantorAudioProcessorEditor::stepPreset (bool next)
{
    const auto folder = getPresetFolder();
    const auto name = processor.currentPresetFile.isEmpty() ? processor.getPresetName() : juce::String();

    // The list the menu or the last step built serves the next step as long
    // as it still fits; a listed file gone since means it is stale.
    const auto stepId = [&] (bool rebuild)
    {
        auto current = processor.currentPresetFile;
        if (rebuild || ! presetListServes (folder, current))
            buildPresetMenu (folder, current);

        // A new instance has no current file; a listed file of the state's
        // own name stands in for it.
        if (current.isEmpty() && name.isNotEmpty())
        {
            for (const auto& path : presetPaths)
            {
                if (presetDisplayName (juce::File (path)) == name)
                {
                    current = path;
                    break;
                }
            }
        }

        return stepItemId (presetPaths, current, next);
    };

    auto id = stepId (false);
    if (id > 0 && id <= (int) presetPaths.size() && ! juce::File (presetPaths[(size_t) id - 1]).existsAsFile())
        id = stepId (true);

    if (id > 0 && id <= (int) presetPaths.size())
        handleMenuResult (id);
}

bool NQVantorAudioProcessorEditor::loadPresetFile (const juce::File& file)
{
    // A preset is outside input: it goes through the guarded reader.
    auto read = PresetFiles::readXmlFile (file);
    const auto& xml = read.xml;

    // Anything but this plug-in's own state is refused before it touches the
    // state, the undo history or the current preset.
    if (xml != nullptr && ! xml->getTagName().equalsIgnoreCase (processor.stateTag))
        read.refusal = "The file is not a preset of this plug-in.";

    if (read.refusal.isNotEmpty())
    {
        showMessageWindow ("Preset could not be loaded.", read.refusal);
        return false;
    }

    // A menu result or a drop calls this from the message loop, which no
    // exception may reach.
    try
    {
        processor.loadStateFromXml (xml.get(), file.getFileNameWithoutExtension());
    }
    catch (const std::exception&)
    {
        showMessageWindow ("Preset could not be loaded.", "There was not enough memory to load it.");
        return false;
    }

    processor.setCurrentPresetFile (file.getFullPathName());
    processor.setCurrentPresetFolder (file.getParentDirectory().getFullPathName());
    return true;
}

//==============================================================================
bool NQVantorAudioProcessorEditor::writePresetTo (const juce::File& target)
{
    // The name and the state it is written with, as one edit: a host saving
    // meanwhile sees the old name or the new one with the same state.
    // The file is then written without holding up the host.
    juce::String previousName;
    const auto xml = [&]
    {
        const InstanceGuard::Callback edit (processor.getInstanceGuard());
        previousName = processor.getPresetName();
        processor.setPresetName (target.getFileNameWithoutExtension());
        return processor.createPresetXml();
    }();
    const auto written = PresetFiles::replaceWithXml (target, xml);
    if (! written)
    {
        // The state keeps the name it had: it was not saved under the new one.
        processor.setPresetName (previousName);
        showMessageWindow ("Preset could not be saved.", written.message);
        return false;
    }

    processor.setCurrentPresetFile (target.getFullPathName());
    processor.setCurrentPresetFolder (target.getParentDirectory().getFullPathName());
    return true;
}

void NQVantorAudioProcessorEditor::savePreset (bool saveAs)
{
    const auto& current = processor.currentPresetFile;

    if (! saveAs && current.isNotEmpty())
    {
        // A preset listed with its extension in capitals is saved over as it is.
        juce::File target (current);
        if (! target.getFileExtension().equalsIgnoreCase (presetExtension))
            target = target.withFileExtension (presetExtension);

        // Whether the folder takes the file is the writer's to find out: it
        // says why when it does not.
        if (target.existsAsFile())
            writePresetTo (target);
        else
            showPresetFolderNotFound();
        return;
    }

    // The menu lists the presets in the preset folder's sub-folders only, so
    // the chooser starts in one: the current preset's when it is one of
    // them, else "User", made when it is not there yet. (A chooser given a
    // folder that does not exist would also take its last name for the
    // file's and offer its parent.)
    const auto presetRoot = getPresetFolder();
    const juce::File currentFolder (processor.currentPresetFolder);
    auto startFolder = presetRoot == juce::File() ? juce::File() : presetRoot.getChildFile (userPresetFolderName);
    if (processor.currentPresetFolder.isNotEmpty() && currentFolder.isDirectory() && presetRoot != juce::File()
        && currentFolder.isAChildOf (presetRoot))
        startFolder = currentFolder;

    if (startFolder != juce::File() && ! startFolder.exists())
        startFolder.createDirectory();

    auto onChosen = [safeThis = juce::Component::SafePointer<NQVantorAudioProcessorEditor> (this)] (
                        const juce::File& chosen) {
        if (safeThis != nullptr && chosen != juce::File())
            safeThis->saveUnderChosenName (chosen);
    };

    if (chooseSaveTarget)
    {
        chooseSaveTarget (startFolder, std::move (onChosen));
        return;
    }

    presetChooser = std::make_unique<juce::FileChooser> ("Save preset as...", startFolder, "*", true, false, this);

    // No overwrite warning here: the chooser would ask about the typed name,
    // not the one the extension makes of it. saveUnderChosenName asks.
    presetChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                                [onChosen] (const juce::FileChooser& chooser) { onChosen (chooser.getResult()); });
}

void NQVantorAudioProcessorEditor::saveUnderChosenName (const juce::File& chosen)
{
    // The final name first: "x" becomes "x.nqvntr", and it is that file
    // which must not be replaced unasked.
    const auto target = PresetFiles::withExtension (chosen, presetExtension);

    if (! target.exists())
    {
        writePresetTo (target);
        return;
    }

    if (target.isDirectory())
    {
        showMessageWindow ("Preset could not be saved.", SafeFileWriter::describeError (EISDIR, target));
        return;
    }

    auto onAnswer = [safeThis = juce::Component::SafePointer<NQVantorAudioProcessorEditor> (this),
                     target] (bool replace) {
        if (replace && safeThis != nullptr)
            safeThis->writePresetTo (target);
    };

    if (askToReplace)
    {
        askToReplace (target, std::move (onAnswer));
        return;
    }

    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::QuestionIcon)
                                      .withTitle ("Replace preset?")
                                      .withMessage ("\"" + target.getFileName()
                                                    + "\" already exists. Do you want to replace it?")
                                      .withButton ("Replace")
                                      .withButton ("Cancel")
                                      .withAssociatedComponent (this),
                                  [onAnswer] (int result) { onAnswer (result == 1); });
}
