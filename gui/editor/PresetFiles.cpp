#include "gui/editor/PresetFiles.h"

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

    void collectFolders (const juce::File& folder, bool includeHidden, juce::Array<juce::File>& out)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories))
        {
            const auto child = entry.getFile();

            if (child.isSymbolicLink() || (! includeHidden && isHidden (child)))
                continue;

            out.add (child);
            collectFolders (child, includeHidden, out);
        }
    }
}

juce::Array<juce::File> findSubFolders (const juce::File& root, bool includeHidden)
{
    juce::Array<juce::File> folders;

    if (root.isDirectory())
        collectFolders (root, includeHidden, folders);

    sortByPathIgnoringCase (folders);
    return folders;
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
        if (extension.isNotEmpty() && ! file.getFileName().endsWithIgnoreCase (extension))
            continue;

        files.add (file);
    }

    sortByPathIgnoringCase (files);
    return files;
}

juce::File withExtension (const juce::File& file, const juce::String& extension)
{
    if (extension.isEmpty() || file.getFileName().endsWithIgnoreCase (extension))
        return file;

    return file.getParentDirectory().getChildFile (file.getFileName() + extension);
}

bool replaceWithText (const juce::File& target, const juce::String& text)
{
    if (target.isDirectory() || ! target.getParentDirectory().createDirectory().wasOk())
        return false;

    juce::TemporaryFile temporary (target);

    if (! temporary.getFile().replaceWithText (text, false, false, "\r\n"))
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

bool replaceWithXml (const juce::File& target, const juce::XmlElement& xml)
{
    return replaceWithText (target, xml.toString());
}

bool revealFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;

   #if JUCE_LINUX || JUCE_BSD
    // An argument list, never a command line: the path cannot become a
    // command whatever characters it holds. Without xdg-open nothing opens.
    juce::ChildProcess browser;
    return browser.start (juce::StringArray { "xdg-open", folder.getFullPathName() }, 0);
   #else
    return folder.startAsProcess();
   #endif
}
}
