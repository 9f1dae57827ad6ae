/*
 * Finds preset files and folders on disk, writes text and XML, and opens a folder in the system's
 * file browser. Two searches go through subfolders: findSubFolders returns a flat list,
 * scanLibrary a tree of folders with their presets. Both use the same limits on depth and entries
 * and do not follow symbolic links to folders. Path order ignores case throughout. XML is written
 * by way of replaceWithText, which settles the line ends.
 */
#include "gui/editor/PresetFiles.h"

#include <algorithm>

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <string>
 #include <sys/wait.h>
 #include <unistd.h>
 #include <vector>
#endif

namespace PresetFiles
{
namespace
{
    void sortByPathIgnoringCase (juce::Array<juce::File>& files)
    {
        struct Order
        {
            static int compareElements (const juce::File& a, const juce::File& b)
            {
                return a.getFullPathName().compareIgnoreCase (b.getFullPathName());
            }
        } order;
        files.sort (order, true);
    }

    bool isHidden (const juce::File& f)
    {
        return f.isHidden() || f.getFileName().startsWithChar ('.');
    }

    void collectFolders (const juce::File& folder, bool includeHidden, int depth, juce::Array<juce::File>& out)
    {
        if (depth >= maxLibraryDepth)
            return;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories))
        {
            const auto child = entry.getFile();

            // Skipping links also keeps a link to a parent folder from sending the search round in
            // circles.
            if (child.isSymbolicLink() || (! includeHidden && isHidden (child)))
                continue;
            // The list is shared by all levels, so the limit holds for the whole search, not for
            // one folder.
            if (out.size() >= maxLibraryEntries)
                return;

            out.add (child);
            collectFolders (child, includeHidden, depth + 1, out);
        }
    }

    void walk (LibraryFolder& node, const juce::String& extension, int depth, int& entriesLeft, bool& cut)
    {
        for (const auto& entry :
             juce::RangedDirectoryIterator (node.folder, false, "*", juce::File::findFilesAndDirectories))
        {
            // An entry is counted before it is judged, so hidden files and other types use up the
            // allowance too. With 3 left, the fourth entry makes it -1 and sets cut; later calls
            // then stop at their first entry.
            if (--entriesLeft < 0)
            {
                cut = true;
                return;
            }

            const auto child = entry.getFile();
            if (isHidden (child))
                continue;

            if (entry.isDirectory())
            {
                if (child.isSymbolicLink())
                    continue;
                // The root has depth 0. With a limit of 2, root/a/b is still walked, but a folder
                // root/a/b/c is dropped and sets cut.
                if (depth >= maxLibraryDepth)
                    cut = true;
                else
                    node.subFolders.push_back ({ child, {}, {} });
            }
            else if (child.getFileName().endsWithIgnoreCase (extension))
            {
                node.presets.add (child);
            }
        }

        sortByPathIgnoringCase (node.presets);
        std::sort (node.subFolders.begin(), node.subFolders.end(),
                   [] (const auto& a, const auto& b)
                   { return a.folder.getFullPathName().compareIgnoreCase (b.folder.getFullPathName()) < 0; });

        // Descends only once this folder is fully listed: subFolders no longer grows, so sub stays
        // valid, and this folder's own entries are counted before those below.
        for (auto& sub : node.subFolders)
            walk (sub, extension, depth + 1, entriesLeft, cut);
    }
}

juce::Array<juce::File> findSubFolders (const juce::File& root, bool includeHidden)
{
    juce::Array<juce::File> folders;

    if (root.isDirectory())
        collectFolders (root, includeHidden, 0, folders);

    sortByPathIgnoringCase (folders);
    return folders;
}

Library scanLibrary (const juce::File& root, const juce::String& extension)
{
    Library library;
    library.root.folder = root;

    if (root.isDirectory())
    {
        int entriesLeft = maxLibraryEntries;
        walk (library.root, extension, 0, entriesLeft, library.cut);
    }

    return library;
}

juce::String libraryCutText()
{
    return "Not every preset is listed: the folder holds more than " + juce::String (maxLibraryEntries) +
           " entries or " + juce::String (maxLibraryDepth) + " folder levels.";
}

juce::Array<juce::File> findFiles (const juce::File& folder, const juce::String& extension, bool includeHidden)
{
    juce::Array<juce::File> files;

    if (! folder.isDirectory())
        return files;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();

        if (! includeHidden && isHidden (file))
            continue;
        // An empty extension lets every file through; otherwise it needs its dot, since only the
        // end of the name is compared.
        if (extension.isNotEmpty() && ! file.getFileName().endsWithIgnoreCase (extension))
            continue;

        files.add (file);
    }

    sortByPathIgnoringCase (files);
    return files;
}

// Adds the extension instead of replacing one: "Bass 1.2" with ".xml" becomes "Bass 1.2.xml",
// while "Bass.XML" stays as it is.
juce::File withExtension (const juce::File& file, const juce::String& extension)
{
    if (extension.isEmpty() || file.getFileName().endsWithIgnoreCase (extension))
        return file;

    return file.getParentDirectory().getChildFile (file.getFileName() + extension);
}

// Existing "\r\n" pairs are first reduced to "\n", or they would become "\r\r\n": "a\r\nb\n" turns
// into "a\nb\n" and then into "a\r\nb\r\n".
SafeFileWriter::Result replaceWithText (const juce::File& target, const juce::String& text)
{
    // Every line ends in "\r\n", as the files are shared between systems.
    return SafeFileWriter::replaceWithText (target, text.replace ("\r\n", "\n").replace ("\n", "\r\n"));
}

SafeFileWriter::Result replaceWithXml (const juce::File& target, const juce::XmlElement& xml)
{
    return replaceWithText (target, xml.toString());
}

#if JUCE_LINUX || JUCE_BSD
juce::String folderBrowserCommand{ "xdg-open" };

bool launchDetached (const juce::StringArray& arguments)
{
    if (arguments.isEmpty())
        return false;

    // Everything the children need is made before fork: between fork and
    // exec only async-signal-safe calls are allowed in a threaded host.
    std::vector<std::string> storage;
    for (const auto& a : arguments)
        storage.push_back (a.toStdString());
    std::vector<char*> argv;
    // Pointers are taken only after storage is complete, since a growing vector may move its
    // strings.
    for (auto& a : storage)
        argv.push_back (a.data());
    // execvp finds the end of the list by this null pointer.
    argv.push_back (nullptr);

    // The intermediate child starts the program and leaves at once, so the
    // program is adopted by init, which reaps it; this process reaps the
    // intermediate child here. No zombie stays behind either way.
    const auto child = fork();
    if (child < 0)
        return false;

    if (child == 0)
    {
        setsid();
        const auto grandchild = fork();
        if (grandchild == 0)
        {
            execvp (argv[0], argv.data());
            // _exit leaves without running the host's exit handlers or flushing its copied stream
            // buffers.
            _exit (127);
        }
        _exit (grandchild < 0 ? 1 : 0);
    }

    int status = 0;
    while (waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    // An exit code of 0 means that the second fork worked. Whether execvp found the program is not
    // known here, as its 127 goes to whoever reaps the grandchild.
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
#endif

XmlFileRead readXmlFile (const juce::File& file)
{
    return PluginStateXml::readXmlFile (file);
}

bool revealFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;

   #if JUCE_LINUX || JUCE_BSD
    // An argument list, never a command line: the path cannot become a
    // command whatever characters it holds. Without xdg-open nothing opens.
    return launchDetached ({ folderBrowserCommand, folder.getFullPathName() });
   #else
    return folder.startAsProcess();
   #endif
}
}
