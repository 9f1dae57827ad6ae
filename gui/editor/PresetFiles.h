#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// File handling shared by whole presets and unit presets: listing preset
// folders, writing a preset file without risking the old one, and showing a
// folder in the system's file browser.
namespace PresetFiles
{
    // Every folder below root at any depth, sorted by full path ignoring case.
    // Symbolic links to folders are not entered, so a link that points back
    // up the tree cannot make the scan run for ever.
    juce::Array<juce::File> findSubFolders (const juce::File& root, bool includeHidden);

    // The files directly in folder whose extension equals extension ignoring
    // case (".nqvntr" also lists "A.NQVNTR"), sorted by full path ignoring
    // case. An empty extension lists every file.
    juce::Array<juce::File> findFiles (const juce::File& folder, const juce::String& extension, bool includeHidden);

    // The file name with the extension appended unless it already ends in it
    // (ignoring case): "x" and "x.y" get it, "x.nqvntr" and "X.NQVNTR" not.
    juce::File withExtension (const juce::File& file, const juce::String& extension);

    // Writes the text to a temporary file beside target and then replaces
    // target with it, creating missing folders: a failed write leaves the
    // old file as it was. Returns whether target now holds the text.
    bool replaceWithText (const juce::File& target, const juce::String& text);

    // The same for an XML element in JUCE's default text format.
    bool replaceWithXml (const juce::File& target, const juce::XmlElement& xml);

    // What reading an XML file gave: the element, or why there is none.
    struct XmlFileRead
    {
        std::unique_ptr<juce::XmlElement> xml;
        juce::String refusal; // empty when xml is set; a sentence for the user otherwise
    };

    // The one reader for every file the editor opens (whole presets, unit
    // presets, shape presets...). Files are outside input: text nested
    // deeper than the state reader's limit is refused before the recursive
    // XML parser sees it, so a hostile file cannot exhaust the stack.
    XmlFileRead readXmlFile (const juce::File& file);

    // Opens a folder in the system's file browser without going through a
    // shell. Returns false when the folder does not exist or no browser
    // could be started.
    bool revealFolder (const juce::File& folder);

   #if JUCE_LINUX || JUCE_BSD
    // The program revealFolder starts with the folder as its one argument;
    // tests put a harmless one here.
    extern juce::String folderBrowserCommand;

    // Starts a program from an argument list, detached: it is never this
    // process's child, so nothing is left to reap when it ends. Returns
    // whether the start was set off; a program that cannot be found fails
    // in the detached process and is not reported.
    bool launchDetached (const juce::StringArray& arguments);
   #endif
}
