/*
 * Builds the main menu and the preset menu, and does the arithmetic that ties item ids to window
 * sizes and preset paths. A choice in the main menu arrives asynchronously and goes to the virtual
 * handleMenuResult. Both preset list builders scan the folder once and refill presetPaths through
 * the same recursive walk, so an id is valid only for the list built last. presetListServes tells
 * whether that list can be reused for a step, and stepItemId then picks the id.
 */
#include "gui/editor/NqMainMenuHandler.h"
#include "gui/editor/PresetFiles.h"

#include <algorithm>

namespace
{
    constexpr int numWindowSizes = MainMenuItemId::lastWindowSize - MainMenuItemId::firstWindowSize + 1;
    // Until the first build the list holds this many empty paths, not none.
    constexpr int initialListSize = 1000;
}

NqMainMenuHandler::NqMainMenuHandler() : presetPaths ((size_t) initialListSize)
{
    // The order is the index that openLink takes, so a new link must go at the end or the callers'
    // numbers shift.
    const char* urls[] = { homePageUrl, manualPageUrl, contactPageUrl };
    for (size_t i = 0; i < links.size(); ++i)
        links[i] = std::make_unique<juce::HyperlinkButton> (juce::String(), juce::URL (urls[i]));
}

NqMainMenuHandler::~NqMainMenuHandler() = default;

void NqMainMenuHandler::handleMenuResult (int) {}

juce::PopupMenu NqMainMenuHandler::buildMainMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (MainMenuItemId::initialiseAll, "Initialize All Param Values");
    menu.addSeparator();
    menu.addItem (MainMenuItemId::setPresetFolder, "Set Preset Folder Location");
    menu.addItem (MainMenuItemId::openPresetFolder, "Open Preset Folder");
    menu.addSeparator();

    juce::PopupMenu sizes;
    // The label repeats the formula of windowScaleForItem in percent: i = 5 reads "100%" and its
    // id gives 1.0. Change both together.
    for (int i = 0; i < numWindowSizes; ++i)
        sizes.addItem (MainMenuItemId::firstWindowSize + i, juce::String (50 + 10 * i) + "%");
    menu.addSubMenu ("Resize", sizes);

    menu.addSeparator();
    menu.addItem (MainMenuItemId::resetWindowSize, "Reset Window Size");
    menu.addSeparator();
    menu.addItem (MainMenuItemId::visitHomePage, "Visit Orvanta");
    menu.addItem (MainMenuItemId::manualPage, "Go to Manual Page");
    menu.addItem (MainMenuItemId::bugReport, "Bug Report");
    menu.addSeparator();
    menu.addItem (MainMenuItemId::about, "About");
    return menu;
}

void NqMainMenuHandler::showMainMenu (juce::Button& clickedButton)
{
    clickedButton.setState (juce::Button::buttonNormal);

    // This class is no component itself. The cast finds the component side of the derived object,
    // and without one no menu opens.
    auto* editor = dynamic_cast<juce::Component*> (this);
    if (editor == nullptr)
        return;

    // Sizes follow the editor and are cut to whole pixels: at 1160 x 760 the menu is at least 266
    // wide with items 26 high.
    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth ((int) ((float) editor->getWidth() * 0.23f))
                             .withStandardItemHeight ((int) ((float) editor->getHeight() * 0.035f))
                             .withMaximumNumColumns (16)
                             .withParentComponent (editor)
                             .withTargetComponent (&clickedButton);

    // The editor may be closed while the menu is open: then nothing happens.
    juce::Component::SafePointer<juce::Component> safeEditor (editor);
    buildMainMenu().showMenuAsync (options,
                                   [safeEditor] (int result)
                                   {
                                       // A dismissed menu reports 0.
                                       if (result <= 0 || safeEditor == nullptr)
                                           return;
                                       if (auto* handler = dynamic_cast<NqMainMenuHandler*> (safeEditor.getComponent()))
                                           handler->handleMenuResult (result);
                                   });
}

//==============================================================================
juce::PopupMenu NqMainMenuHandler::buildPresetMenu (const juce::File& folder, const juce::String& currentPath)
{
    const auto library = PresetFiles::scanLibrary (folder, presetExtension);
    return buildFromLibrary (library, currentPath);
}

juce::PopupMenu NqMainMenuHandler::buildFromLibrary (const PresetFiles::Library& library,
                                                     const juce::String& currentPath)
{
    // Numbering restarts at 1 here, so the list, the tick flag and the folder must be reset
    // together before any file is added.
    presetPaths.clear();
    currentMarked = false;
    presetListFolder = library.root.folder;

    juce::PopupMenu menu;
    for (const auto& sub : library.root.subFolders)
        menu.addSubMenu (sub.folder.getFileName(), buildFolderMenu (sub, currentPath), true);

    if (library.cut)
    {
        menu.addSeparator();
        menu.addItem (MainMenuItemId::presetListCut, PresetFiles::libraryCutText(), false, false);
    }

    return menu;
}

void NqMainMenuHandler::rebuildPresetList (const juce::File& folder, bool includeRootFiles)
{
    const auto library = PresetFiles::scanLibrary (folder, presetExtension);
    // The returned menu is dropped; the call is made for the paths it collects. The empty current
    // path ticks nothing.
    buildFromLibrary (library, {});

    // A list with the root's files is no list a step walks.
    if (includeRootFiles)
    {
        // These files come last, so the ids already given to the sub-folders' files stay as they
        // are.
        addFiles (nullptr, library.root.presets, {});
        presetListFolder = juce::File();
    }
}

juce::PopupMenu NqMainMenuHandler::buildFolderMenu (const PresetFiles::LibraryFolder& folder,
                                                    const juce::String& currentPath)
{
    // Ids run depth first: a folder's deeper sub-folders take theirs before
    // the folder's own files.
    juce::PopupMenu menu;
    for (const auto& sub : folder.subFolders)
        menu.addSubMenu (sub.folder.getFileName(), buildFolderMenu (sub, currentPath), true);

    addFiles (&menu, folder.presets, currentPath);
    return menu;
}

void NqMainMenuHandler::addFiles (juce::PopupMenu* menu, const juce::Array<juce::File>& files,
                                  const juce::String& currentPath)
{
    for (const auto& file : files)
    {
        // Taken before the path is appended: with two paths listed, the next file gets id 3 and is
        // stored at index 2. Files added without a menu use up ids too.
        const auto id = (int) presetPaths.size() + 1;
        const auto path = file.getFullPathName();
        // Only the first match is ticked, even if a path were listed twice.
        const bool isCurrent = ! currentMarked && currentPath.isNotEmpty() && path == currentPath;
        currentMarked = currentMarked || isCurrent;

        if (menu != nullptr)
            menu->addItem (id, presetDisplayName (file), true, isCurrent);

        presetPaths.push_back (path);
    }
}

bool NqMainMenuHandler::presetListServes (const juce::File& folder, const juce::String& currentPath) const
{
    if (presetPaths.empty() || presetListFolder != folder)
        return false;

    return currentPath.isEmpty() ||
           std::find (presetPaths.begin(), presetPaths.end(), currentPath) != presetPaths.end();
}

//==============================================================================
float NqMainMenuHandler::windowScaleForItem (int itemId)
{
    if (itemId < MainMenuItemId::firstWindowSize || itemId > MainMenuItemId::lastWindowSize)
        return 0.0f;

    // The subtraction must stay in integers, since a float cannot tell neighbouring ids of this
    // size apart. Id 100000024 gives 5 * 0.1 + 0.5 = 1.0.
    return (float) (itemId - MainMenuItemId::firstWindowSize) * 0.1f + 0.5f;
}

int NqMainMenuHandler::stepItemId (const std::vector<juce::String>& list, const juce::String& current, bool next)
{
    const auto count = (int) list.size();
    if (count == 0)
        return 0;

    if (current.isEmpty())
        return next ? 1 : count;

    // A path that is not found leaves position at count, which the returns below turn into the
    // first entry for next and the last for previous.
    int position = count;
    for (int i = 0; i < count; ++i)
    {
        if (list[(size_t) i] == current)
        {
            position = i;
            break;
        }
    }

    // Positions count from 0 and ids from 1, hence + 2 for the following entry. With three
    // entries, position 1 gives id 3 and position 2 wraps to 1.
    if (next)
        return position + 1 > count - 1 ? 1 : position + 2;

    // The zero-based position is already the id of the entry before; position 0 wraps to the last.
    return position == 0 ? count : position;
}

juce::String NqMainMenuHandler::presetDisplayName (const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}

void NqMainMenuHandler::openLink (int index)
{
    // triggerClick only posts the click, so the button must outlive this call; the links array
    // keeps it. Other indices do nothing.
    if (index >= 0 && index < (int) links.size())
        links[(size_t) index]->triggerClick();
}
