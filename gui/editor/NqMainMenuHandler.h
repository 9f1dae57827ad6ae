#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace PresetFiles
{
    struct Library;
    struct LibraryFolder;
} // namespace PresetFiles

// Command ids of the main menu and the preset bar. They lie above every id
// the preset list gives out (1 up to the number of listed presets).
namespace MainMenuItemId
{
    enum : int
    {
        saveOver = 100000001,
        saveAs = 100000002,
        initialiseAll = 100000003,
        setPresetFolder = 100000006,
        openPresetFolder = 100000007,
        visitHomePage = 100000008,
        manualPage = 100000009,
        bugReport = 100000010,
        about = 100000013,
        resetWindowSize = 100000014,
        firstWindowSize = 100000019, // 50 %
        lastWindowSize = 100000034,  // 200 %
        presetListCut = 100000040,   // the preset menu's note that not every preset is listed
        lastPresetItem = 100000000
    };
}

// The editor's first base: what its main menu and preset menu need, and the
// one dispatcher every menu command passes through.
class NqMainMenuHandler
{
public:
    NqMainMenuHandler();
    virtual ~NqMainMenuHandler();

    // Acts on a command id; the editor overrides it. Ids 1 up to
    // MainMenuItemId::lastPresetItem address the last built preset list.
    virtual void handleMenuResult (int itemId);

    // The main menu, top to bottom: initialise, the preset-folder items, the
    // "Resize" submenu, reset size, the web links and "About".
    juce::PopupMenu buildMainMenu() const;

    // Shows the main menu from the preset bar's "Menu" button; a chosen item
    // reaches handleMenuResult, a dismissed menu nothing.
    void showMainMenu (juce::Button& clickedButton);

    // The preset menu: one submenu per sub-folder of folder (its own
    // sub-folders first, then its preset files), depth first; files lying
    // directly in folder are not offered. Rebuilds presetPaths so that entry
    // i belongs to item id i + 1 and ticks the entry equal to currentPath.
    // One walk of the folder (PresetFiles::scanLibrary); when it was cut
    // short, a disabled note ends the menu.
    juce::PopupMenu buildPresetMenu (const juce::File& folder, const juce::String& currentPath);

    // The same walk without a menu; with includeRootFiles the root folder's
    // own files follow its sub-folders.
    void rebuildPresetList (const juce::File& folder, bool includeRootFiles);

    // Whether the last built list can serve a step from currentPath in
    // folder without walking the folder again: it was built for folder, is
    // not empty and lists currentPath (or currentPath is empty).
    bool presetListServes (const juce::File& folder, const juce::String& currentPath) const;

    // The window scale of a "Resize" item: 50 % for the first, 10 % more for
    // each next one; 0 for any other id.
    static float windowScaleForItem (int itemId);

    // The id the preset bar's previous or next button loads from list, with
    // current the path of the current preset (empty for none): the entry
    // after (before) current, wrapping around; the first (last) entry when
    // current is empty or not listed; 0 when the list is empty.
    static int stepItemId (const std::vector<juce::String>& list, const juce::String& current, bool next);

    // A preset's name in the menu: the file name without its extension.
    static juce::String presetDisplayName (const juce::File& file);

    static constexpr const char* homePageUrl = "https://www.orvanta.com";
    static constexpr const char* manualPageUrl = "https://www.orvanta.com/nq-vantor/manual";
    static constexpr const char* contactPageUrl = "https://www.orvanta.com/contact";

    std::vector<juce::String> presetPaths;
    const juce::String presetPattern { "*.nqvntr" };
    const juce::String presetExtension { ".nqvntr" };
    bool currentMarked = false;

protected:
    // Opens the link of the main menu's "Visit Orvanta" (0), "Go to Manual
    // Page" (1) or "Bug Report" (2) in the default browser.
    void openLink (int index);

private:
    juce::PopupMenu buildFromLibrary (const PresetFiles::Library& library, const juce::String& currentPath);
    juce::PopupMenu buildFolderMenu (const PresetFiles::LibraryFolder& folder, const juce::String& currentPath);
    void addFiles (juce::PopupMenu* menu, const juce::Array<juce::File>& files, const juce::String& currentPath);

    juce::File presetListFolder; // the folder presetPaths was built from

    std::array<std::unique_ptr<juce::HyperlinkButton>, 3> links;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqMainMenuHandler)
};
