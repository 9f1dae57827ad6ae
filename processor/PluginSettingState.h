#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// What the plug-in remembers per user, outside any host project: the preset
// folders, the editor's window size and scale and a few flags, kept in one
// XML properties file shared by every instance. It also holds the preset
// bookkeeping the editor needs while it runs.
class PluginSettingState
{
public:
    // Where the settings file and the default preset folders live. The
    // processor takes the system's folders; tests point them elsewhere.
    struct Locations
    {
        juce::File settingsFolder;  // holds "Orvanta/NQ-Vantor.ini"
        juce::File documentsFolder; // holds the default preset folders
        juce::File homeFolder;      // stands in when there is no Documents folder

        static Locations fromSystem();
    };

    PluginSettingState();
    explicit PluginSettingState (Locations folderLocations);
    virtual ~PluginSettingState();

    virtual void setCurrentPresetFile (const juce::String& path);
    virtual void setPresetName (const juce::String& name);

    void setCurrentPresetFolder (const juce::String& path);

    void loadSettings();
    void saveSettings();
    void browseForPresetFolder();

    void setResizeRightCorner (bool shouldResizeFromRightCorner);
    void setWindowScaleFactor (float newScaleFactor);
    void setWindowSize (int width, int height);

    // The values this instance keeps in the settings file, or nullptr before
    // loadSettings and whenever this instance may not write the file (no
    // settings folder, or the file could not be opened or moved aside).
    const juce::PropertySet* getSettingsFile() const noexcept { return settingsFile.get(); }
    juce::File getSettingsFileLocation() const;

    // The file is written in the XML format of JUCE's properties files with
    // these options (root "PROPERTIES", one <VALUE name="" val=""/> a key),
    // so files written by either keep loading; only the keys below are kept.
    static juce::PropertiesFile::Options getSettingsFileOptions();

    // Every key the plug-in reads or writes in its settings file.
    static bool isSettingsKey (const juce::String& key);

    // A settings file whose content cannot be read is renamed to its name
    // plus this (a number follows when that name is taken) before defaults
    // are written. One that cannot be opened at the moment stays as it is.
    static constexpr const char* unreadableSuffix = ".unreadable";

    // What the user should be told about the settings file (it was unreadable
    // and set aside), once: the text is returned a single time, then empty.
    juce::String takeSettingsNotice();

    static constexpr float minWindowScaleFactor = 0.4f;
    static constexpr float maxWindowScaleFactor = 8.0f;
    static constexpr int maxWindowDimension = 16384;
    static constexpr int numMidiMapEntries = 128;

    const Locations locations;

    std::unique_ptr<juce::PropertySet> settingsFile;
    bool openGlOn = false;
    juce::String currentPresetFile;
    juce::String currentPresetFolder;
    juce::Value presetName;
    juce::String presetLocationMod;
    int skinMode = 0;
    const int defaultWindowWidth = 1140;
    const int defaultWindowHeight = 650;
    int windowWidth = defaultWindowWidth;
    int windowHeight = defaultWindowHeight;
    float windowScaleFactor = 1.0f;
    bool resizeRightCorner = true;
    std::array<juce::String, numMidiMapEntries> midiMap;
    juce::Value presetLocation { juce::var (juce::String()) };
    std::unique_ptr<juce::FileChooser> folderChooser;

private:
    // The plug-in's keys from the file at location, or nullptr when the file
    // must not be written by this instance. Content that is no settings file
    // is moved aside first.
    std::unique_ptr<juce::PropertySet> readSettingsFile (const juce::File& location);
    bool setAsideUnreadableFile (const juce::File& location, const juce::String& reason);

    // The file's text as this instance last read or wrote it, so that a save
    // that changes nothing writes nothing.
    juce::String fileText;
    juce::String settingsNotice;

    juce::File presetRootFolder() const;
    juce::String defaultPresetFolder (const char* child) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSettingState)
};
