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

    // The settings file in use, or nullptr before loadSettings or when no
    // settings folder could be found.
    juce::PropertiesFile* getSettingsFile() const noexcept { return settingsFile.get(); }
    juce::File getSettingsFileLocation() const;

    static juce::PropertiesFile::Options getSettingsFileOptions();

    // A settings file that cannot be read is renamed to its name plus this
    // (a number follows when that name is taken) before defaults are written.
    static constexpr const char* unreadableSuffix = ".unreadable";

    // What the user should be told about the settings file (it was unreadable
    // and set aside), once: the text is returned a single time, then empty.
    juce::String takeSettingsNotice();

    static constexpr float minWindowScaleFactor = 0.4f;
    static constexpr float maxWindowScaleFactor = 8.0f;
    static constexpr int maxWindowDimension = 16384;
    static constexpr int numMidiMapEntries = 128;

    const Locations locations;

    std::unique_ptr<juce::PropertiesFile> settingsFile;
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
    // True when location may be handed to JUCE's properties file: it is
    // missing, empty or a readable settings file, or it was unreadable and
    // has been moved aside.
    bool setAsideUnreadableFile (const juce::File& location);

    juce::String settingsNotice;

    juce::File presetRootFolder() const;
    juce::String defaultPresetFolder (const char* child) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSettingState)
};
