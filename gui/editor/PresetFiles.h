#pragma once

#include "processor/PluginStateXml.h"
#include "shared/SafeFileWriter.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// File handling shared by whole presets and unit presets: listing preset
// folders, writing a preset file without risking the old one, and showing a
// folder in the system's file browser.
namespace PresetFiles
{
    // A preset library is outside input too (a settings file can point it
    // anywhere): a walk goes at most this many folder levels below its root
    // and reads at most this many folder entries, whatever they are.
    constexpr int maxLibraryDepth = 16;
    constexpr int maxLibraryEntries = 10000;

    // Every folder below root down to maxLibraryDepth, sorted by full path
    // ignoring case, at most maxLibraryEntries of them. Symbolic links to
    // folders are not entered, so a link that points back up the tree cannot
    // make the scan run for ever.
    juce::Array<juce::File> findSubFolders (const juce::File& root, bool includeHidden);

    // One folder of a preset library as one walk found it: its visible
    // sub-folders and the visible files with the preset extension directly
    // in it, each sorted by full path ignoring case.
    struct LibraryFolder
    {
        juce::File folder;
        std::vector<LibraryFolder> subFolders;
        juce::Array<juce::File> presets;
    };

    struct Library
    {
        LibraryFolder root;
        bool cut = false; // the walk stopped at maxLibraryDepth or maxLibraryEntries
    };

    // Walks root once, each folder read once, in time linear in what it
    // reads; links to folders are not entered and hidden entries are skipped.
    Library scanLibrary (const juce::File& root, const juce::String& extension);

    // The disabled last item of a preset menu whose walk was cut short.
    juce::String libraryCutText();

    // The files directly in folder whose extension equals extension ignoring
    // case (".nqvntr" also lists "A.NQVNTR"), sorted by full path ignoring
    // case. An empty extension lists every file.
    juce::Array<juce::File> findFiles (const juce::File& folder, const juce::String& extension, bool includeHidden);

    // The file name with the extension appended unless it already ends in it
    // (ignoring case): "x" and "x.y" get it, "x.nqvntr" and "X.NQVNTR" not.
    juce::File withExtension (const juce::File& file, const juce::String& extension);

    // Replaces target with the text (line ends as "\r\n"), creating missing
    // folders, through the one safe writer: a failed write leaves the old
    // file as it was and says why in the result's message; a link is written
    // where it points.
    SafeFileWriter::Result replaceWithText (const juce::File& target, const juce::String& text);

    // The same for an XML element in JUCE's default text format.
    SafeFileWriter::Result replaceWithXml (const juce::File& target, const juce::XmlElement& xml);

    // What reading an XML file gave: the element, or why there is none.
    using XmlFileRead = PluginStateXml::XmlRead;

    // The one reader for every file the editor opens (whole presets, unit
    // presets, shape presets...): the processor's checked reader, which takes
    // only a regular file of limited size without document type declarations
    // or nesting deep enough to exhaust the stack.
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
