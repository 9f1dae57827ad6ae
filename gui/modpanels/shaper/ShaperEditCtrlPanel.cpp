/*
 * Lists the presets of one folder, steps through them, loads one into the surrounding window and
 * writes that window's state to a file. The bar looks up its Owner and the editor among its
 * parents at call time, so it finds neither until it has been placed in a window. buildPresetMenu
 * fills presetPaths, and menu ids and step results are 1-based positions in that listing, so it
 * has to run before loadPresetAt. currentPresetPath changes only after a load or save has
 * succeeded; it decides the menu tick, where stepping starts and what an overwrite replaces.
 */
#include "gui/modpanels/shaper/ShaperEditCtrlPanel.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/PresetFiles.h"
#include "gui/editor/racks/NqRackUnitPanelBase.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/modpanels/shaper/ShaperShape.h"
#include "gui/widgets/EditorEdit.h"

ShaperEditCtrlPanel::ShaperEditCtrlPanel()
{
    // Two thirds of each colour channel, alpha unchanged: a channel of 200 becomes 133.
    const auto outline = ShaperShape::darkened (theme->getColour (16), 0.6666667f);

    struct Row
    {
        juce::TextButton& button;
        const char* text;
        juce::LookAndFeel& look;
        const char* tooltip;
        int edges;
        bool icon;
    };

    using B = juce::Button;
    // The edges join the two arrows, the preset button and the two save buttons into one block of
    // two rows; the dice button has none and stands alone.
    const Row rows[] = {
        { diceButton, "Dice", ctrlLook.get(), "Left click: randomize, Right click: initialize", 0, true },
        { presetButton, "Preset", dirLook.get(), "Preset",
          B::ConnectedOnLeft | B::ConnectedOnRight | B::ConnectedOnBottom, false },
        { arrowButtons[0], "<", arrowLook.get(), "Previous preset", B::ConnectedOnRight | B::ConnectedOnBottom, true },
        { arrowButtons[1], ">", arrowLook.get(), "Next preset", B::ConnectedOnLeft | B::ConnectedOnBottom, true },
        { saveButtons[0], "Save", dirLook.get(), "Overwrites the cyrrent preset",
          B::ConnectedOnRight | B::ConnectedOnTop, false },
        { saveButtons[1], "Save as", dirLook.get(), "Save as a new preset", B::ConnectedOnLeft | B::ConnectedOnTop,
          false },
    };

    for (const auto& row : rows)
    {
        addAndMakeVisible (row.button);
        row.button.setButtonText (row.text);
        row.button.setLookAndFeel (&row.look);
        row.button.setTooltip (row.tooltip);
        row.button.setConnectedEdges (row.edges);
        row.button.getProperties().set ("fontsize", 0.7);
        ComponentStyleProperties::setColour (row.button, "outlinecolor", outline);
        row.button.setColour (juce::TextButton::buttonOnColourId, theme->getColour (16));
        row.button.setColour (juce::TextButton::buttonColourId, theme->getColour (7));
        row.button.setColour (juce::TextButton::textColourOffId, theme->getColour (19));
        row.button.setColour (juce::TextButton::textColourOnId, theme->getColour (18));

        if (row.icon)
            row.button.getProperties().set ("svg", 1);
    }

    // These callbacks may hold a plain this because the buttons are members and end with the bar.
    // The asynchronous menus and the file dialog can outlive it and hold a SafePointer instead.
    diceButton.onClick = [this]
    {
        if (auto* owner = findOwner())
            owner->presetBarDice (diceButton.wasRightClicked());
    };
    presetButton.onClick = [this] { showPresetMenu(); };
    arrowButtons[0].onClick = [this] { stepPreset (false); };
    arrowButtons[1].onClick = [this] { stepPreset (true); };
    saveButtons[0].onClick = [this] { showSaveMenu(); };
    saveButtons[1].onClick = [this] { savePreset (saveAsNew); };
}

ShaperEditCtrlPanel::~ShaperEditCtrlPanel()
{
    // The look holders are declared after the buttons and so are destroyed before them. Without
    // this a button could still refer to a look whose last holder has gone. The casts give the
    // list one element type, as the dice button is of another class than the rest.
    for (auto* button :
         { (juce::Button*) &diceButton, (juce::Button*) &presetButton, (juce::Button*) &arrowButtons[0],
           (juce::Button*) &arrowButtons[1], (juce::Button*) &saveButtons[0], (juce::Button*) &saveButtons[1] })
        button->setLookAndFeel (nullptr);
}

ShaperEditCtrlPanel::Owner* ShaperEditCtrlPanel::findOwner() const
{
    // Null while the bar has no Owner among its parents, so callers have to test the result.
    return findParentComponentOfClass<Owner>();
}

void ShaperEditCtrlPanel::resized()
{
    // A one-pixel border is kept on each side. For a height of 252, h is 250 and r is 27: the dice
    // row starts at 1, a gap of 16 follows, the preset row starts at 44 and the save row at 72.
    const auto w = juce::jmax (0, getWidth() - 2), h = juce::jmax (0, getHeight() - 2);
    const auto r = juce::jmin (h, (int) (0.11f * (float) h));
    const auto inset = (int) (0.1f * (float) w);
    auto y = 1, remaining = h;

    // Rows from the top, each as high as wanted while height remains.
    const auto takeRow = [&y, &remaining] (int wanted)
    {
        // Once the height is used up this gives 0, so later rows collapse instead of running past
        // the bottom edge.
        const auto height = juce::jmin (remaining, wanted);
        const auto top = y;
        y += height;
        remaining -= height;
        return std::pair{ top, height };
    };

    const auto [y1, r1] = takeRow (r);
    diceButton.setBounds (1 + inset, y1, juce::jmax (0, w - 2 * inset), r1);
    takeRow ((int) (0.6f * (float) r));

    const auto [y2, r2] = takeRow (r);
    // The arrows are a little narrower than they are high, and b takes only what a has left. With
    // w = 200 and r2 = 27 both are 21 wide: the left arrow covers 1 to 22, the preset button 23 to
    // 179 and the right arrow starts at 180, which leaves one free pixel on each side.
    const auto a = juce::jmin (w, (int) (0.8f * (float) r2));
    const auto b = juce::jmin (w - a, a);
    arrowButtons[0].setBounds (1, y2, a, r2);
    arrowButtons[1].setBounds (1 + w - b, y2, b, r2);
    presetButton.setBounds (a + 2, y2, juce::jmax (0, w - a - b - 2), r2);
    takeRow (1);

    const auto [y3, r3] = takeRow (r);
    // Slightly less than half the width each, so a gap stays in the middle: w = 210 gives two
    // buttons of 103 and a gap of 4.
    const auto c = juce::jmin (w, (int) (0.495f * (float) w));
    const auto d = juce::jmin (w - c, c);
    saveButtons[0].setBounds (1, y3, c, r3);
    saveButtons[1].setBounds (1 + w - d, y3, d, r3);
}

//==============================================================================
juce::File ShaperEditCtrlPanel::refreshPresetRoot()
{
    // The folder is asked for again on each call, so a changed setting takes effect at the next
    // listing or save. presetRoot keeps the text as configured even when the returned file is
    // empty because the text is relative or names no directory.
    presetRoot = {};

    if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
        presetRoot = editor->getModulePresetFolder();

    // A folder from the settings file that is no absolute path names nothing.
    if (! juce::File::isAbsolutePath (presetRoot))
        return {};

    const juce::File folder (presetRoot);
    return folder.isDirectory() ? folder : juce::File();
}

void ShaperEditCtrlPanel::addFolderToMenu (juce::PopupMenu& menu, const PresetFiles::LibraryFolder& folder)
{
    // Sub-folders go in before the folder's own files, depth first. presetPaths gets the same
    // order, so stepping with the arrows follows the menu from top to bottom.
    for (const auto& sub : folder.subFolders)
    {
        juce::PopupMenu subMenu;
        addFolderToMenu (subMenu, sub);
        menu.addSubMenu (sub.folder.getFileName(), std::move (subMenu), true);
    }

    for (const auto& file : folder.presets)
    {
        const auto path = file.getFullPathName();
        // Only the first entry that matches the current path is ticked; currentFound carries that
        // across the recursive calls.
        const auto ticked = ! currentFound && path == currentPresetPath;
        currentFound = currentFound || ticked;
        presetPaths.push_back (path);
        // The id is taken after the push, so the first preset has id 1. Id 0 has to stay free,
        // because a menu reports 0 when it is dismissed.
        menu.addItem ((int) presetPaths.size(), file.getFileNameWithoutExtension(), true, ticked);
    }
}

juce::PopupMenu ShaperEditCtrlPanel::buildPresetMenu()
{
    // The listing and the tick flag belong to one walk. Without the reset, ids would continue
    // after the old entries and no longer match their menu.
    presetPaths.clear();
    currentFound = false;

    juce::PopupMenu menu;
    const auto root = refreshPresetRoot();

    if (root != juce::File())
    {
        // One bounded walk: a folder from the settings file may hold anything.
        const auto library = PresetFiles::scanLibrary (root, presetExtension);
        addFolderToMenu (menu, library.root);

        if (library.cut)
        {
            menu.addSeparator();
            // The note is disabled and cannot be chosen, and its id lies outside the listing, so
            // loadPresetAt would reject it anyway.
            menu.addItem (cutNoteItem, PresetFiles::libraryCutText(), false, false);
        }
    }

    return menu;
}

void ShaperEditCtrlPanel::showPresetMenu()
{
    auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>();

    if (editor == nullptr)
        return;

    auto menu = buildPresetMenu();

    // This test needs buildPresetMenu to have run, since that call sets presetRoot. It is empty
    // when no folder is configured, and then no menu opens.
    if (presetRoot.isEmpty())
        return;

    menu.setLookAndFeel (&arrowLook.get());
    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth ((int) (0.33f * (float) getWidth()))
                             .withStandardItemHeight ((int) (0.12f * (float) getHeight()))
                             .withMaximumNumColumns (8)
                             .withParentComponent (editor)
                             .withTargetComponent (&presetButton);

    // The window may close while the menu is open.
    menu.showMenuAsync (options,
                        [safeThis = juce::Component::SafePointer<ShaperEditCtrlPanel> (this)] (int result)
                        {
                            if (safeThis != nullptr && result > 0)
                                safeThis->loadPresetAt (result - 1);
                        });
}

int ShaperEditCtrlPanel::findNeighbourPreset (bool forwards) const
{
    const auto n = (int) presetPaths.size();

    if (n == 0)
        return 0;

    // With no current preset, stepping enters the list at its near end: the first entry forwards,
    // the last one backwards.
    if (currentPresetPath.isEmpty())
        return forwards ? 1 : n;

    // n stands for "not in the listing", for example after the file was deleted or the folder
    // changed. Both branches below then give the same answer as for an empty path.
    auto c = n;

    for (int i = 0; i < n; ++i)
    {
        if (presetPaths[(size_t) i] == currentPresetPath)
        {
            c = i;
            break;
        }
    }

    // c is 0-based and the result 1-based, hence c + 2 for the next entry. With n = 5 and c = 1,
    // forwards gives 3 and backwards gives 1; c = 4 forwards wraps to 1 and c = 0 backwards wraps
    // to 5.
    if (forwards)
        return c + 1 > n - 1 ? 1 : c + 2;

    return c == 0 ? n : c;
}

void ShaperEditCtrlPanel::stepPreset (bool forwards)
{
    // Called for its listing alone; the menu is dropped. Files added or removed since the last
    // step are therefore taken into account.
    buildPresetMenu();
    const auto k = findNeighbourPreset (forwards);

    if (k > 0 && k <= (int) presetPaths.size())
        loadPresetAt (k - 1);
}

void ShaperEditCtrlPanel::loadPresetAt (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) presetPaths.size()))
        return;

    const auto path = presetPaths[(size_t) index];

    // The file may have gone since it was listed; the call then ends without a message and the
    // current preset stays.
    if (! juce::File::isAbsolutePath (path) || ! juce::File (path).existsAsFile())
        return;

    // A preset file is outside input: it goes through the guarded reader.
    const auto read = PresetFiles::readXmlFile (juce::File (path));

    if (read.xml == nullptr)
    {
        if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
            editor->showMessageWindow ("Preset could not be loaded.", read.refusal);
        return;
    }

    const auto preset = juce::ValueTree::fromXml (*read.xml);
    auto* owner = findOwner();
    // Taken only after the file has been read and parsed, so the guard covers the change to the
    // window's state and not the disk access.
    const EditorEdit edit (*this);

    // Only a preset that was taken becomes the one "Overwrite" writes to.
    if (preset.isValid() && owner != nullptr && owner->applyPresetElement (preset))
        currentPresetPath = path;
}

//==============================================================================
void ShaperEditCtrlPanel::showSaveMenu()
{
    auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>();

    if (editor == nullptr)
        return;

    juce::PopupMenu menu;
    menu.addItem (overwrite, "Overwrite");
    menu.addItem (saveAsNew, "Save as new");

    const auto& anchor = saveButtons[0];
    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth ((int) (0.6f * (float) anchor.getWidth()))
                             .withStandardItemHeight (anchor.getHeight())
                             .withParentComponent (editor)
                             .withTargetComponent (&saveButtons[0]);

    menu.showMenuAsync (options,
                        [safeThis = juce::Component::SafePointer<ShaperEditCtrlPanel> (this)] (int result)
                        {
                            // Both ids start at 1000, so this lets the two choices through and
                            // drops the 0 of a dismissed menu.
                            if (safeThis != nullptr && result > 999)
                                safeThis->savePreset (result);
                        });
}

void ShaperEditCtrlPanel::savePreset (int mode)
{
    const auto root = refreshPresetRoot();

    // Overwriting needs no valid preset folder, because the target is a full path. Without a
    // current preset the call falls through to the dialog.
    if (mode == overwrite && currentPresetPath.isNotEmpty())
    {
        writePreset (juce::File (currentPresetPath));
        return;
    }

    if (root == juce::File())
        return;

    const NqRackUnitPanelBase::ChooserRequest request{ "save preset as...", root, "*" + presetExtension,
                                                       juce::FileBrowserComponent::saveMode |
                                                           juce::FileBrowserComponent::canSelectFiles |
                                                           juce::FileBrowserComponent::warnAboutOverwriting };

    // Kept alive by the bar until the next dialog or the bar's end.
    fileChooser = std::make_unique<juce::FileChooser> (request.title, request.initialLocation, request.filter, true);

    // With the hook set, the request is passed to it and no dialog opens. The same request fills
    // the chooser, so the hook sees what the dialog would have been given.
    if (NqRackUnitPanelBase::chooserLaunchHookForTesting)
    {
        NqRackUnitPanelBase::chooserLaunchHookForTesting (request);
        return;
    }

    fileChooser->launchAsync (
        request.flags,
        [safeThis = juce::Component::SafePointer<ShaperEditCtrlPanel> (this)] (const juce::FileChooser& chooser)
        {
            if (safeThis != nullptr)
                safeThis->writeChosenFile (chooser.getResult());
        });
}

void ShaperEditCtrlPanel::writeChosenFile (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    writePreset (PresetFiles::withExtension (chosen, presetExtension));
}

void ShaperEditCtrlPanel::writePreset (const juce::File& target)
{
    auto* owner = findOwner();
    auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>();

    if (owner == nullptr)
        return;

    // The trees are read under the guard, the file written after it.
    const auto xml = [this, owner, &target]
    {
        // The enclosing lambda is called on the spot; its end releases the guard before the file
        // is written.
        const EditorEdit edit (*this);
        return owner->createPresetElement (target.getFileNameWithoutExtension());
    }();

    if (xml == nullptr)
        return;

    // The old file stays as it was unless the new one was written whole;
    // the writer says why it was not.
    if (const auto written = PresetFiles::replaceWithXml (target, *xml))
        currentPresetPath = target.getFullPathName();
    else if (editor != nullptr)
        editor->showMessageWindow ("Preset could not be saved.", written.message);
}
