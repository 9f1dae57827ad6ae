#include "processor/PluginSettingState.h"

#include "processor/PluginStateXml.h"
#include "shared/SafeFileWriter.h"

#include <cerrno>

#include <cmath>
#include <cstdio>
#include <cstdlib> // realpath
#include <limits>
#include <set>
#include <utility>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace
{
    const juce::String companyFolderName { "Orvanta" };
    const juce::String productName { "NQ-Vantor" };

    // The settings file is flat (one element of two attributes per key), so
    // its total of attributes is bounded by the file's size rather than by the
    // bound a state's deep trees need: a file grown with foreign keys up to
    // that size is still read, and its own keys kept.
    BoundedXmlReader::Limits settingsReadLimits()
    {
        auto limits = PluginStateXml::readLimits();
        limits.maxAttributes = 2 * limits.maxElements;
        return limits;
    }

    // The settings file is hand-editable text, so a value only counts when it
    // really is a number; anything else falls back to the key's default.
    bool isNumberText (const juce::String& text, bool allowFraction)
    {
        const auto trimmed = text.trim();
        const auto allowed = allowFraction ? "0123456789+-.eE" : "0123456789+-";
        return trimmed.isNotEmpty() && trimmed.containsOnly (allowed) && trimmed.containsAnyOf ("0123456789");
    }

    juce::String storedText (const juce::PropertySet& file, const juce::String& key)
    {
        return file.containsKey (key) ? file.getValue (key) : juce::String();
    }

    int readInt (const juce::PropertySet& file, const juce::String& key, int defaultValue, int minimum, int maximum)
    {
        const auto text = storedText (file, key);
        if (! isNumberText (text, false))
            return defaultValue;

        const auto value = text.getLargeIntValue();
        return value >= minimum && value <= maximum ? (int) value : defaultValue;
    }

    bool readBool (const juce::PropertySet& file, const juce::String& key, bool defaultValue)
    {
        const auto text = storedText (file, key);
        return isNumberText (text, false) ? text.getIntValue() != 0 : defaultValue;
    }

    float limitScaleFactor (double value)
    {
        if (std::isnan (value))
            return 1.0f;

        return juce::jlimit (PluginSettingState::minWindowScaleFactor, PluginSettingState::maxWindowScaleFactor,
                             (float) juce::jlimit (-1.0e6, 1.0e6, value));
    }

    // A stored scale that is no usable window scale (not a number, not
    // positive, or beyond the largest scale kept) opens the editor at 100 %;
    // one below the smallest is raised to it.
    float readScaleFactor (const juce::String& text)
    {
        if (! isNumberText (text, true))
            return 1.0f;

        const auto value = text.getDoubleValue();
        if (! std::isfinite (value) || value <= 0.0 || value > PluginSettingState::maxWindowScaleFactor)
            return 1.0f;

        return limitScaleFactor (value);
    }

    // A preset folder read from the settings file is outside input: it must be
    // a full path to a folder that exists or could be created (no relative
    // path that would follow the host's working folder, no path into a file).
    // A file system's root or a kernel's pseudo file system is no preset
    // library: listing it would walk the whole disk, or files without end.
    bool isSystemFolder (const juce::File& folder)
    {
        auto real = folder;
       #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        if (char* resolved = ::realpath (folder.getFullPathName().toRawUTF8(), nullptr))
        {
            real = juce::File (juce::String::fromUTF8 (resolved));
            std::free (resolved);
        }
       #endif
        if (real.isRoot())
            return true;

        for (const auto* pseudo : { "/proc", "/sys", "/dev" })
            if (real == juce::File (pseudo) || real.isAChildOf (juce::File (pseudo)))
                return true;

        return false;
    }

    bool isAcceptablePresetFolder (const juce::String& path)
    {
        if (path.isEmpty() || path.startsWithChar ('~') || ! juce::File::isAbsolutePath (path))
            return false;

        if (isSystemFolder (juce::File (path)))
            return false;

        for (auto c : path)
            if (c < 0x20 || c == 0x7f)
                return false;

        auto folder = juce::File (path);
        for (int depth = 0; depth < 256; ++depth)
        {
            if (folder.exists())
                return folder.isDirectory();

            const auto parent = folder.getParentDirectory();
            if (parent == folder)
                return false;

            folder = parent;
        }

        return false;
    }

    juce::String readPresetFolder (const juce::PropertySet& file, const juce::String& key,
                                   const juce::String& defaultPath)
    {
        const auto path = storedText (file, key);
        return isAcceptablePresetFolder (path) ? juce::File (path).getFullPathName() : defaultPath;
    }

   #if JUCE_LINUX || JUCE_BSD
    // JUCE places a Linux settings file in the home folder itself; ours follows
    // the desktop convention of the configuration folder instead.
    juce::File linuxConfigFolder (const juce::File& home)
    {
        if (const char* configHome = std::getenv ("XDG_CONFIG_HOME"))
        {
            // Relative values are to be ignored, as the desktop convention says.
            const auto path = juce::String (juce::CharPointer_UTF8 (configHome));
            if (path.startsWithChar ('/'))
                return juce::File (path);
        }

        return home.getFullPathName().isNotEmpty() ? home.getChildFile (".config") : juce::File();
    }
   #endif
}

PluginSettingState::Locations PluginSettingState::Locations::fromSystem()
{
    Locations result;
    result.homeFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    result.documentsFolder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

   #if JUCE_LINUX || JUCE_BSD
    // JUCE reads only ~/.config/user-dirs.dirs; the variable, when a user
    // sets it to a full path, wins over that file, as desktop programs do.
    if (const char* documents = std::getenv ("XDG_DOCUMENTS_DIR"))
    {
        const auto path = juce::String (juce::CharPointer_UTF8 (documents));
        if (path.startsWithChar ('/') && ! path.containsAnyOf ("\n\r\t"))
            result.documentsFolder = juce::File (path);
    }
   #endif

   #if JUCE_LINUX || JUCE_BSD
    result.settingsFolder = linuxConfigFolder (result.homeFolder);
   #elif JUCE_MAC
    result.settingsFolder = juce::File ("~/Library/Application Support");
   #else
    result.settingsFolder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
   #endif

    return result;
}

PluginSettingState::PluginSettingState() : PluginSettingState (Locations::fromSystem()) {}

PluginSettingState::PluginSettingState (Locations folderLocations)
    : locations (std::move (folderLocations))
{
    presetLocationMod = defaultPresetFolder ("RE-Zerede");
}

PluginSettingState::~PluginSettingState()
{
    folderChooser.reset();
}

juce::PropertiesFile::Options PluginSettingState::getSettingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = productName;
    options.filenameSuffix = "ini";
    options.folderName = companyFolderName;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File PluginSettingState::getSettingsFileLocation() const
{
    if (locations.settingsFolder.getFullPathName().isEmpty())
        return {};

    return locations.settingsFolder.getChildFile (companyFolderName).getChildFile (productName + ".ini");
}

juce::File PluginSettingState::presetRootFolder() const
{
    // Without a Documents folder the presets go under the home folder rather
    // than under a path built from nothing.
    if (locations.documentsFolder.getFullPathName().isNotEmpty())
        return locations.documentsFolder;

    return locations.homeFolder;
}

juce::String PluginSettingState::defaultPresetFolder (const char* child) const
{
    const auto root = presetRootFolder();
    if (root.getFullPathName().isEmpty())
        return {};

    return root.getChildFile (companyFolderName).getChildFile (child).getFullPathName();
}

void PluginSettingState::loadSettings()
{
    // JUCE's properties parser takes the file as it is (any kind of file, any
    // size, entities, any depth, every key in it), so the file is read through
    // the checked reader and only this plug-in's keys are taken.
    const auto location = getSettingsFileLocation();
    if (settingsFile == nullptr && location != juce::File())
        settingsFile = readSettingsFile (location);

    // Without a settings file to write the defaults still apply.
    const juce::PropertySet noStoredSettings;
    const auto& file = settingsFile != nullptr ? *settingsFile : noStoredSettings;

    presetLocation = readPresetFolder (file, "presetLocation", defaultPresetFolder ("NQ-Vantor"));
    openGlOn = readBool (file, "openglonoff", false);

    // Width and height are taken independently: a window that only changed
    // its height must come back with that height.
    windowWidth = readInt (file, "window_width", defaultWindowWidth, 1, maxWindowDimension);
    windowHeight = readInt (file, "window_height", defaultWindowHeight, 1, maxWindowDimension);

    windowScaleFactor = readScaleFactor (storedText (file, "window_scalefactor"));

    resizeRightCorner = readBool (file, "resize_rightcorner", true);
    presetLocationMod = readPresetFolder (file, "presetLocation_mod", presetLocationMod);
    skinMode = readInt (file, "skinmode", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

namespace
{
    const juce::String settingsRootTag { "PROPERTIES" };
    const juce::String settingsValueTag { "VALUE" };

    // The plug-in's keys in the order the file lists them.
    const juce::StringArray& settingsKeys()
    {
        static const auto keys = []
        {
            juce::StringArray list { "presetLocation", "presetLocation_mod", "openglonoff",
                                     "window_width",   "window_height",      "window_scalefactor",
                                     "resize_rightcorner", "skinmode" };
            for (int i = 1; i <= PluginSettingState::numMidiMapEntries; ++i)
                list.add ("midimap" + juce::String (i));
            return list;
        }();
        return keys;
    }

    // The text JUCE's properties file writes for these values.
    juce::String settingsText (const juce::PropertySet& values)
    {
        juce::XmlElement doc (settingsRootTag);
        for (const auto& key : settingsKeys())
        {
            if (! values.containsKey (key))
                continue;
            auto* e = doc.createNewChildElement (settingsValueTag);
            e->setAttribute ("name", key);
            e->setAttribute ("val", values.getValue (key));
        }
        return doc.toString();
    }

    enum class Access
    {
        gone,       // nothing there any more
        unopenable, // there, but it cannot be opened at the moment
        opened,
    };

    // Whether the file opens now: a refusal by the reader may be the file's
    // content or only a moment without file handles or permission.
    Access probe (const juce::File& file)
    {
       #if JUCE_WINDOWS
        if (! file.exists())
            return Access::gone;
        juce::FileInputStream in (file);
        return in.openedOk() ? Access::opened : Access::unopenable;
       #else
        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return errno == ENOENT ? Access::gone : Access::unopenable;
        ::close (fd);
        return Access::opened;
       #endif
    }
}

bool PluginSettingState::isSettingsKey (const juce::String& key)
{
    // Looked up once per entry of a file that may hold any number of them.
    static const std::set<juce::String> keys (settingsKeys().begin(), settingsKeys().end());
    return keys.count (key) > 0;
}

std::unique_ptr<juce::PropertySet> PluginSettingState::readSettingsFile (const juce::File& location)
{
    using Outcome = PluginStateXml::XmlRead::Outcome;
    auto values = std::make_unique<juce::PropertySet>();

    auto read = PluginStateXml::readXmlFile (location, settingsReadLimits());
    if (read.outcome == Outcome::refused)
    {
        // A refusal is about the content only when the file opens now; one
        // that opens only now is read again before anything is moved.
        const auto access = probe (location);
        if (access == Access::gone)
            return values;
        if (access == Access::unopenable)
        {
            settingsNotice = "The settings file " + location.getFullPathName() + " could not be opened just now. " +
                             "The settings start from their defaults and are not saved until the plug-in is "
                             "loaded again; the file was left as it is.";
            return nullptr;
        }
        read = PluginStateXml::readXmlFile (location, settingsReadLimits());
    }

    if (read.outcome == Outcome::absent)
        return values;

    if (read.xml == nullptr || ! read.xml->hasTagName (settingsRootTag))
    {
        const auto reason = read.xml != nullptr ? juce::String ("It holds no settings.") : read.refusal;
        return setAsideUnreadableFile (location, reason) ? std::move (values) : nullptr;
    }

    // Only the plug-in's own keys are taken, as JUCE's properties file takes
    // them (the last of a repeated key wins, an element inside a value is its
    // text); anything else in the file is dropped when it is next written.
    int entries = 0;
    for (auto* e = read.xml->getFirstChildElement(); e != nullptr; e = e->getNextElement())
    {
        ++entries;
        if (! e->hasTagName (settingsValueTag))
            continue;

        const auto name = e->getStringAttribute ("name");
        if (! isSettingsKey (name))
            continue;

        values->setValue (name, e->getFirstChildElement() != nullptr
                                    ? e->getFirstChildElement()->toString (
                                        juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                    : e->getStringAttribute ("val"));
    }

    // A file that holds exactly what would be written need not be written.
    if (entries == values->getAllProperties().size())
        fileText = settingsText (*values);

    return values;
}

bool PluginSettingState::setAsideUnreadableFile (const juce::File& location, const juce::String& reason)
{
    // Renamed, never copied: a FIFO or a link to a device moves as it is.
    const auto aside =
        location.getParentDirectory().getNonexistentChildFile (location.getFileName() + unreadableSuffix, {}, false);
    if (std::rename (location.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) != 0)
    {
        settingsNotice = "The settings file " + location.getFullPathName() + " could not be read. " + reason +
                         " It could not be moved aside either, so the settings start from their defaults and "
                         "are not saved.";
        return false;
    }

    settingsNotice = "The settings file could not be read. " + reason + " It was kept as " + aside.getFullPathName() +
                     ", and the settings start from their defaults.";
    return true;
}

juce::String PluginSettingState::takeSettingsNotice()
{
    return std::exchange (settingsNotice, {});
}

void PluginSettingState::saveSettings()
{
    if (settingsFile == nullptr)
        return;

    auto& file = *settingsFile;

    file.setValue ("presetLocation", presetLocation.getValue().toString());
    file.setValue ("presetLocation_mod", presetLocationMod);
    file.setValue ("openglonoff", openGlOn);
    file.setValue ("window_width", windowWidth > 0 ? windowWidth : defaultWindowWidth);
    file.setValue ("window_height", windowHeight > 0 ? windowHeight : defaultWindowHeight);
    file.setValue ("window_scalefactor", (double) limitScaleFactor ((double) windowScaleFactor));
    file.setValue ("resize_rightcorner", resizeRightCorner);
    file.setValue ("skinmode", skinMode);

    for (int i = 0; i < numMidiMapEntries; ++i)
        file.setValue ("midimap" + juce::String (i + 1), midiMap[(size_t) i]);

    // A state that changes nothing in the file writes nothing; a failed
    // write keeps the file as it was and is tried again on the next save.
    const auto text = settingsText (file);
    if (text == fileText)
        return;

    if (SafeFileWriter::replaceWithText (getSettingsFileLocation(), text))
        fileText = text;
}

void PluginSettingState::browseForPresetFolder()
{
    const auto startFolder = juce::File::isAbsolutePath (presetLocation.getValue().toString())
                                 ? juce::File (presetLocation.getValue().toString()).getParentDirectory()
                                 : presetRootFolder();

    folderChooser = std::make_unique<juce::FileChooser> ("Select Preset Folder of NQ-Vantor", startFolder,
                                                         juce::String(), true, false, nullptr);

    folderChooser->launchAsync (juce::FileBrowserComponent::canSelectDirectories,
                                [this] (const juce::FileChooser& chooser)
                                {
                                    // A cancelled chooser returns no folder and leaves the setting alone.
                                    const auto result = chooser.getResult();
                                    if (result == juce::File())
                                        return;

                                    presetLocation = result.getFullPathName();
                                    saveSettings();
                                });
}

void PluginSettingState::setCurrentPresetFile (const juce::String& path)
{
    currentPresetFile = path;
}

void PluginSettingState::setCurrentPresetFolder (const juce::String& path)
{
    currentPresetFolder = path;
}

void PluginSettingState::setPresetName (const juce::String& name)
{
    presetName = name;
}

void PluginSettingState::setResizeRightCorner (bool shouldResizeFromRightCorner)
{
    if (shouldResizeFromRightCorner == resizeRightCorner)
        return;

    resizeRightCorner = shouldResizeFromRightCorner;
    saveSettings();
}

void PluginSettingState::setWindowScaleFactor (float newScaleFactor)
{
    // A scale that is not a number would leave the editor without a size.
    if (std::isnan (newScaleFactor))
        return;

    const auto limited = limitScaleFactor ((double) newScaleFactor);
    if (limited == windowScaleFactor)
        return;

    windowScaleFactor = limited;
    saveSettings();
}

void PluginSettingState::setWindowSize (int width, int height)
{
    if (width > 0)
        windowWidth = width;

    if (height > 0)
        windowHeight = height;
}
