/*
 * Checks how plug-in settings are loaded, corrected, saved and kept when something fails, by
 * comparing the values in memory with the file on disk. The fixture tests share a temporary root
 * folder: they put a file under it, run a load followed by a save, then parse the result
 * independently of the class under test. That order matters, because a corrected value reaches the
 * disk through the save. The tests without the fixture use the process environment and the real
 * settings location instead, so they restore the variables they change and guard the path before
 * deleting anything.
 */
#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginSettingState.h"
#include "support/FailingWrites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>

#include <unistd.h>

namespace
{
    using KeyValues = std::map<juce::String, juce::String>;

    // A settings folder, Documents folder and home folder of the test's own,
    // removed afterwards.
    class SettingsFolders : public ::testing::Test
    {
    protected:
        // The random folder name keeps tests that run at the same time apart. A failed assertion
        // here makes the framework skip the test body, so no test runs without its root.
        void SetUp() override
        {
            root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("nq-settings-test-" + juce::Uuid().toString());
            ASSERT_TRUE (root.createDirectory());
        }

        // Runs after the test body has ended, even one stopped by a failed assertion, so settings
        // objects local to the test are already gone when their folder is deleted.
        void TearDown() override { root.deleteRecursively(); }

        // The order is settings folder, Documents folder, home folder. None of them is created
        // here, so a test can tell from the disk whether the class made one.
        PluginSettingState::Locations locations() const
        {
            return { root.getChildFile ("config"), root.getChildFile ("Documents"), root.getChildFile ("home") };
        }

        juce::File settingsFile() const { return root.getChildFile ("config/Orvanta/NQ-Vantor.ini"); }

        // Writes a file holding just the given keys, so a key left out is a missing one for the
        // loader. A failed assertion leaves this helper but not the calling test, which goes on.
        void writeSettings (const KeyValues& values) const
        {
            juce::XmlElement doc ("PROPERTIES");
            for (const auto& [key, value] : values)
            {
                auto* e = doc.createNewChildElement ("VALUE");
                e->setAttribute ("name", key);
                e->setAttribute ("val", value);
            }
            ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
            ASSERT_TRUE (doc.writeTo (settingsFile()));
        }

        void writeRawSettings (const juce::MemoryBlock& bytes) const
        {
            ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
            ASSERT_TRUE (settingsFile().replaceWithData (bytes.getData(), bytes.getSize()));
        }

        // The file as written, read back without the class under test.
        std::optional<KeyValues> readSettings() const
        {
            // A missing file, broken XML and a different root tag all give null here, so an empty
            // optional means "no usable file", while an empty map means a valid file without
            // values.
            auto doc = juce::parseXMLIfTagMatches (settingsFile(), "PROPERTIES");
            if (doc == nullptr)
                return std::nullopt;

            KeyValues values;
            // A repeated name overwrites the earlier one, so the size of the map counts distinct
            // keys, not elements.
            for (auto* e : doc->getChildWithTagNameIterator ("VALUE"))
                values[e->getStringAttribute ("name")] = e->getStringAttribute ("val");
            return values;
        }

        // Loads and saves the way the processor's constructor does.
        std::unique_ptr<PluginSettingState> loadAndSave() const
        {
            // Saving straight after loading puts defaults and corrected values on disk without any
            // setter being called. The state is returned so that a test can compare memory with
            // file, or change it further.
            auto state = std::make_unique<PluginSettingState> (locations());
            state->loadSettings();
            state->saveSettings();
            return state;
        }

        juce::String documentsPreset (const char* child) const
        {
            return root.getChildFile ("Documents/Orvanta").getChildFile (child).getFullPathName();
        }

        juce::File root;
    };

    // Checks 7 keys by exact text, the scale factor by number and 128 MIDI map entries, 136 in
    // total. It does not notice extra keys; callers that care compare the size of the map with 136
    // as well.
    void expectCompleteDefaultFile (const KeyValues& file, const juce::String& presets, const juce::String& modPresets)
    {
        const KeyValues expected { { "presetLocation", presets }, { "presetLocation_mod", modPresets },
                                   { "openglonoff", "0" },        { "window_width", "1140" },
                                   { "window_height", "650" },    { "resize_rightcorner", "1" },
                                   { "skinmode", "0" } };
        for (const auto& [key, value] : expected)
        {
            ASSERT_EQ (file.count (key), 1u) << key;
            EXPECT_EQ (file.at (key), value) << key;
        }

        // Compared as a number, since "1" and "1.0" are equally good spellings of the default.
        ASSERT_EQ (file.count ("window_scalefactor"), 1u);
        EXPECT_EQ (file.at ("window_scalefactor").getDoubleValue(), 1.0);

        // The numbering starts at 1 and includes 128. An entry must exist and be empty, and the
        // count is asserted first because at() throws on a missing key.
        for (int i = 1; i <= 128; ++i)
        {
            const auto key = "midimap" + juce::String (i);
            ASSERT_EQ (file.count (key), 1u) << key;
            EXPECT_TRUE (file.at (key).isEmpty()) << key;
        }
    }
}

TEST_F (SettingsFolders, FreshUserGetsACompleteFileWithEveryDefault)
{
    // Makes sure the defaults below come from the class and not from a file left in the folder.
    ASSERT_FALSE (settingsFile().exists());
    const auto state = loadAndSave();

    const auto file = readSettings();
    ASSERT_TRUE (file.has_value()) << "no XML properties file at " << settingsFile().getFullPathName();
    // 7 text keys, the scale factor and 128 MIDI map entries make 136, so one key too many fails
    // here and one too few fails here or in the helper.
    EXPECT_EQ (file->size(), 136u);
    expectCompleteDefaultFile (*file, documentsPreset ("NQ-Vantor"), documentsPreset ("RE-Zerede"));

    EXPECT_EQ (state->presetLocation.getValue().toString(), documentsPreset ("NQ-Vantor"));
    EXPECT_EQ (state->presetLocationMod, documentsPreset ("RE-Zerede"));
    EXPECT_EQ (state->windowWidth, 1140);
    EXPECT_EQ (state->windowHeight, 650);
    EXPECT_EQ (state->windowScaleFactor, 1.0f);
    EXPECT_TRUE (state->resizeRightCorner);
    EXPECT_FALSE (state->openGlOn);
}

TEST_F (SettingsFolders, StoredValuesComeBackInANewInstance)
{
    const auto existing = root.getChildFile ("My Presets");
    ASSERT_TRUE (existing.createDirectory());

    // Each value differs from its default (1300 against 1140, 720 against 650, 1.5 against 1, and
    // so on), so a value that was ignored on loading cannot pass by luck.
    writeSettings ({ { "presetLocation", existing.getFullPathName() },
                     { "presetLocation_mod", existing.getFullPathName() },
                     { "openglonoff", "1" },
                     { "window_width", "1300" },
                     { "window_height", "720" },
                     { "window_scalefactor", "1.5" },
                     { "resize_rightcorner", "0" },
                     { "skinmode", "2" } });

    const auto state = loadAndSave();
    EXPECT_EQ (state->presetLocation.getValue().toString(), existing.getFullPathName());
    EXPECT_EQ (state->presetLocationMod, existing.getFullPathName());
    EXPECT_TRUE (state->openGlOn);
    EXPECT_EQ (state->windowWidth, 1300);
    EXPECT_EQ (state->windowHeight, 720);
    EXPECT_EQ (state->windowScaleFactor, 1.5f);
    EXPECT_FALSE (state->resizeRightCorner);
    EXPECT_EQ (state->skinMode, 2);
}

TEST_F (SettingsFolders, ScaleFactorIsLimitedWhenReadAndWritten)
{
    // The two ends are treated differently on reading. A positive value below the range is raised,
    // so 0.1 becomes 0.4, but one above it is dropped for the default, so 10 becomes 1 and not 8,
    // while 8 itself is kept. Zero, negative numbers, text and 1e999, which is too large for a
    // double, also give 1.
    struct Case { const char* stored; float loaded; };
    for (const auto& c : { Case { "10", 1.0f }, Case { "8", 8.0f }, Case { "0.1", 0.4f }, Case { "2.5", 2.5f },
                           Case { "-3", 1.0f }, Case { "0", 1.0f }, Case { "1e999", 1.0f }, Case { "nan", 1.0f },
                           Case { "abc", 1.0f }, Case { "", 1.0f } })
    {
        SCOPED_TRACE (c.stored);
        writeSettings ({ { "window_scalefactor", c.stored } });

        const auto state = loadAndSave();
        EXPECT_EQ (state->windowScaleFactor, c.loaded);

        // The save inside loadAndSave must have replaced the stored text as well, so the next
        // start reads a value that is already in range.
        const auto file = readSettings();
        ASSERT_TRUE (file.has_value());
        EXPECT_FLOAT_EQ ((float) file->at ("window_scalefactor").getDoubleValue(), c.loaded);
    }

    // A value set in memory out of range is still written inside the limits.
    auto state = loadAndSave();
    // Assigning the field goes round the setter and its limit, so the save has to apply the limit
    // itself. Infinity is written as 8 here, whereas a too large value found in the file is read
    // as 1.
    state->windowScaleFactor = std::numeric_limits<float>::infinity();
    state->saveSettings();
    EXPECT_FLOAT_EQ ((float) readSettings()->at ("window_scalefactor").getDoubleValue(), 8.0f);
}

TEST_F (SettingsFolders, WindowWidthAndHeightAreTakenIndependently)
{
    // A bad dimension falls back alone: "0" with "700" gives 1140 by 700, keeping the good height.
    // Too large a number is replaced by the default and not cut to a maximum, as 100000 gives
    // 1140. The twenty nines do not fit a 64-bit integer and must end at the default too, not at
    // some wrapped number.
    struct Case { const char* width; const char* height; int loadedWidth; int loadedHeight; };
    for (const auto& c : { Case { "1140", "700", 1140, 700 },   // only the height differs from the default
                           Case { "1300", "720", 1300, 720 },
                           Case { "1300", "650", 1300, 650 },
                           Case { "0", "700", 1140, 700 },
                           Case { "-5", "-5", 1140, 650 },
                           Case { "abc", "", 1140, 650 },
                           Case { "100000", "650", 1140, 650 },
                           Case { "99999999999999999999", "800", 1140, 800 } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + c.height);
        writeSettings ({ { "window_width", c.width }, { "window_height", c.height } });

        const auto state = loadAndSave();
        EXPECT_EQ (state->windowWidth, c.loadedWidth);
        EXPECT_EQ (state->windowHeight, c.loadedHeight);

        const auto file = readSettings();
        ASSERT_TRUE (file.has_value());
        EXPECT_EQ (file->at ("window_width").getIntValue(), c.loadedWidth);
        EXPECT_EQ (file->at ("window_height").getIntValue(), c.loadedHeight);
    }
}

TEST_F (SettingsFolders, ResizedWindowComesBackAtItsSize)
{
    // The cases share one file, so a case starts from the size the previous one saved. The first
    // changes just the height from the default, the second ends with just the width different from
    // it, and the third changes the height alone from 1500 by 650.
    struct Case { int width; int height; };
    for (const auto& c : { Case { 1140, 700 }, Case { 1500, 650 }, Case { 1500, 900 } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        {
            // The inner scope destroys this instance before the next one is made, so the size can
            // travel only through the file. setWindowSize is followed by an explicit save here.
            auto state = loadAndSave();
            state->setWindowSize (c.width, c.height);
            state->saveSettings();
        }

        const auto reopened = loadAndSave();
        EXPECT_EQ (reopened->windowWidth, c.width);
        EXPECT_EQ (reopened->windowHeight, c.height);
    }

    // A size that is not positive changes nothing.
    auto state = loadAndSave();
    // The file still holds 1500 by 900 from the last case, and that size must survive the call.
    state->setWindowSize (0, -1);
    EXPECT_EQ (state->windowWidth, 1500);
    EXPECT_EQ (state->windowHeight, 900);
}

TEST_F (SettingsFolders, UnreadableFileLoadsDefaultsAndIsRewrittenSound)
{
    // The length comes from the list, so zero bytes in the middle are kept.
    const auto bytes = [] (std::initializer_list<unsigned char> b)
    { return juce::MemoryBlock (std::data (b), b.size()); };
    // Measures up to the terminator, which therefore stays out of the file. The block copies the
    // characters, so the temporary string built for the nested case may be destroyed afterwards.
    const auto text = [] (const char* t) { return juce::MemoryBlock (t, std::strlen (t)); };

    // The contents fail at different stages: no XML at all, XML cut off inside an attribute, and
    // well-formed XML with the wrong root. The nested case opens 400,000 elements and closes none,
    // which would exhaust the stack of a parser that recurses once per level.
    struct Case { const char* name; juce::MemoryBlock content; };
    const Case cases[] {
        { "empty", {} },
        { "random bytes", bytes ({ 0x00, 0xff, 0x13, 0x37, 0x80, 0x01, 0xfe, 0x7f, 0x00, 0x42 }) },
        { "plain text", text ("window_width=1300\nwindow_scalefactor=2\n") },
        { "truncated", text ("<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"window_width\" val=\"13") },
        { "other root", text ("<OTHER><VALUE name=\"window_width\" val=\"1300\"/></OTHER>") },
        { "binary with a huge count", bytes ({ 'P', 'R', 'O', 'P', 0xff, 0xff, 0xff, 0x7f, 0x05, 0x00 }) },
        { "compressed garbage", bytes ({ 'C', 'P', 'R', 'P', 0x1f, 0x8b, 0x00, 0x13, 0x37 }) },
        { "nested a few megabytes deep",
          text (("<PROPERTIES>" + juce::String::repeatedString ("<a>", 400000)).toRawUTF8()) },
    };

    const auto aside = settingsFile().getSiblingFile ("NQ-Vantor.ini.unreadable");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Without this, the copy kept for the previous case would occupy the name and the new one
        // would go to a numbered name, as the end of this test shows.
        aside.deleteFile();
        writeRawSettings (c.content);

        const auto state = loadAndSave();

        // What the user had is kept beside the new file, byte for byte, and
        // the user is told where (an empty file holds nothing to keep).
        juce::MemoryBlock kept;
        // Loading returns false when the file does not exist, so this line also checks that no
        // copy appears when there was nothing to keep.
        EXPECT_EQ (aside.loadFileAsData (kept), c.content.getSize() > 0);
        EXPECT_TRUE (kept.getSize() == c.content.getSize() && (kept.getSize() == 0 || kept == c.content)); // memcmp never sees an empty block's null data
        // Taking the notice also clears it, so it is stored once and searched for the path before
        // the second call checks that nothing is left.
        const auto notice = state->takeSettingsNotice();
        EXPECT_EQ (notice.contains (aside.getFullPathName()), c.content.getSize() > 0) << notice;
        EXPECT_EQ (state->takeSettingsNotice(), juce::String()) << "told once";

        EXPECT_EQ (state->windowWidth, 1140);
        EXPECT_EQ (state->windowHeight, 650);
        EXPECT_EQ (state->windowScaleFactor, 1.0f);
        EXPECT_EQ (state->presetLocation.getValue().toString(), documentsPreset ("NQ-Vantor"));

        const auto file = readSettings();
        ASSERT_TRUE (file.has_value()) << "file not rewritten as XML properties";
        expectCompleteDefaultFile (*file, documentsPreset ("NQ-Vantor"), documentsPreset ("RE-Zerede"));
    }

    // A second damaged file does not replace the first one kept.
    aside.deleteFile();
    // The first round moves its bytes aside and leaves a sound file. The second round damages that
    // file again and finds the first name taken, so its bytes go to the name ending in 2. The
    // returned states are dropped at once, as just the files matter here.
    for (const auto* damage : { "damaged once", "damaged twice" })
    {
        writeRawSettings (text (damage));
        loadAndSave();
    }
    EXPECT_EQ (aside.loadFileAsString(), "damaged once");
    EXPECT_EQ (settingsFile().getSiblingFile ("NQ-Vantor.ini.unreadable2").loadFileAsString(), "damaged twice");
}

TEST_F (SettingsFolders, StoredPresetFoldersMustBeUsableFullPaths)
{
    const auto existing = root.getChildFile ("existing");
    const auto aFile = root.getChildFile ("a-file.txt");
    ASSERT_TRUE (existing.createDirectory());
    ASSERT_TRUE (aFile.replaceWithText ("x"));

    struct Case { const char* name; juce::String stored; bool accepted; };
    // A folder that does not exist yet is accepted if it could be created, and it is then kept
    // exactly as stored. A rejected path is replaced by the default in memory and in the file. A
    // path below a regular file can never become a folder, so it counts as unusable although it is
    // absolute.
    const Case cases[]{
        { "existing folder", existing.getFullPathName(), true },
        { "creatable folder", root.getChildFile ("new/deeper").getFullPathName(), true },
        { "relative path", "presets/mine", false },
        { "home shorthand", "~/presets", false },
        { "a regular file", aFile.getFullPathName(), false },
        { "below a regular file", aFile.getChildFile ("sub").getFullPathName(), false },
        { "control character", root.getFullPathName() + "/bad\nname", false },
        { "empty", "", false },
        { "the file system's root", "/", false },
        { "the kernel's process folder", "/proc", false },
        { "below the kernel's process folder", "/proc/self", false },
    };

    // Both keys must obey the same table but have their own default folder. Each round writes one
    // key alone, so the other is missing from the file.
    struct Key { const char* key; const char* defaultChild; };
    for (const auto& key : { Key { "presetLocation", "NQ-Vantor" }, Key { "presetLocation_mod", "RE-Zerede" } })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (key.key) + ": " + c.name);
            writeSettings ({ { key.key, c.stored } });

            const auto state = loadAndSave();
            const auto loaded = juce::String (key.key) == "presetLocation"
                                    ? state->presetLocation.getValue().toString()
                                    : state->presetLocationMod;
            const auto expected = c.accepted ? c.stored : documentsPreset (key.defaultChild);
            EXPECT_EQ (loaded, expected);
            EXPECT_EQ (readSettings()->at (key.key), expected);
        }
    }

    // Checked after the creatable path has been accepted for both keys, so neither the check for
    // usability nor the save may have made the folder.
    EXPECT_FALSE (root.getChildFile ("new").exists()) << "loading must not create folders";
}

TEST_F (SettingsFolders, SettersSaveAtOnceOnlyWhenTheValueChanges)
{
    struct Case
    {
        const char* name;
        std::function<void (PluginSettingState&)> change;
        const char* key;
        std::optional<double> written; // nothing when no write may happen
    };
    // The setter raises no objection to a value above the range but limits it, so 20 is written as
    // 8. Not-a-number is ignored and must cause neither a change nor a write.
    const Case cases[] {
        { "same scale", [] (auto& s) { s.setWindowScaleFactor (1.0f); }, "window_scalefactor", std::nullopt },
        { "new scale", [] (auto& s) { s.setWindowScaleFactor (2.0f); }, "window_scalefactor", 2.0 },
        { "scale above the limit", [] (auto& s) { s.setWindowScaleFactor (20.0f); }, "window_scalefactor", 8.0 },
        { "scale not a number", [] (auto& s) { s.setWindowScaleFactor (std::nanf ("")); }, "window_scalefactor",
          std::nullopt },
        { "same corner", [] (auto& s) { s.setResizeRightCorner (true); }, "resize_rightcorner", std::nullopt },
        { "new corner", [] (auto& s) { s.setResizeRightCorner (false); }, "resize_rightcorner", 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Removes what the previous case saved, so this one starts from the defaults. Otherwise
        // "scale above the limit" would begin at 2, left by "new scale".
        ASSERT_TRUE (settingsFile().deleteFile());
        auto state = loadAndSave();
        // loadAndSave has just written the file. With it gone, a file that exists after the change
        // can come only from the setter's own save.
        ASSERT_TRUE (settingsFile().deleteFile());

        c.change (*state);

        if (! c.written.has_value())
        {
            EXPECT_FALSE (settingsFile().exists());
            // Also catches not-a-number that was stored without being saved, because it compares
            // unequal to 1.
            EXPECT_EQ (state->windowScaleFactor, 1.0f);
            continue;
        }

        const auto file = readSettings();
        ASSERT_TRUE (file.has_value()) << "no save right after the change";
        EXPECT_DOUBLE_EQ (file->at (c.key).getDoubleValue(), *c.written);
    }
}

TEST_F (SettingsFolders, PresetFoldersFallBackToHomeWithoutDocuments)
{
    auto folders = locations();
    // An empty juce::File stands for a folder the system does not have. The default preset folders
    // must then move to the home folder, in memory and in the saved file.
    folders.documentsFolder = juce::File();

    PluginSettingState state (folders);
    state.loadSettings();
    state.saveSettings();

    const auto home = root.getChildFile ("home/Orvanta");
    EXPECT_EQ (state.presetLocation.getValue().toString(), home.getChildFile ("NQ-Vantor").getFullPathName());
    EXPECT_EQ (state.presetLocationMod, home.getChildFile ("RE-Zerede").getFullPathName());
    EXPECT_EQ (readSettings()->at ("presetLocation"), home.getChildFile ("NQ-Vantor").getFullPathName());
}

TEST_F (SettingsFolders, NoSettingsFolderKeepsDefaultsAndWritesNothing)
{
    auto folders = locations();
    // With no settings folder there is no file object either, so getSettingsFile gives null.
    // Setters and saves must still be harmless calls that keep the new value in memory.
    folders.settingsFolder = juce::File();

    PluginSettingState state (folders);
    state.loadSettings();
    state.setWindowScaleFactor (2.0f);
    state.saveSettings();

    EXPECT_EQ (state.getSettingsFile(), nullptr);
    EXPECT_EQ (state.windowScaleFactor, 2.0f);
    EXPECT_EQ (state.presetLocation.getValue().toString(), documentsPreset ("NQ-Vantor"));
    // The fixture makes nothing but the root, so an empty recursive listing proves that no
    // settings file and no preset folder was created.
    EXPECT_EQ (root.findChildFiles (juce::File::findFilesAndDirectories, true).size(), 0);
}

TEST (SettingsLocation, SettingsLiveInTheUserConfigurationFolder)
{
    const char* configured = std::getenv ("XDG_CONFIG_HOME");
    ASSERT_NE (configured, nullptr) << "the test main points the configuration folder at a temporary folder";
    // Copied, because the pointer from getenv may become invalid once the variable is changed
    // below.
    const juce::String saved (configured);
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    struct Case { const char* value; juce::File expected; };
    // Covers a full path, an unset variable and a relative path. The last two must both give the
    // .config folder in the home folder, as a relative value would depend on the current
    // directory.
    for (const auto& c : { Case { saved.toRawUTF8(), juce::File (saved) },
                           Case { nullptr, home.getChildFile (".config") },
                           Case { "relative/config", home.getChildFile (".config") } })
    {
        SCOPED_TRACE (c.value != nullptr ? c.value : "(unset)");
        if (c.value != nullptr)
            setenv ("XDG_CONFIG_HOME", juce::String (c.value).toRawUTF8(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");

        // Must be constructed after the variable is set, since the locations it holds are compared
        // without a load in between.
        PluginSettingState state;
        EXPECT_EQ (state.getSettingsFileLocation(), c.expected.getChildFile ("Orvanta/NQ-Vantor.ini"));
        EXPECT_EQ (state.locations.documentsFolder,
                   juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));

        // Restored in every round, because the environment belongs to the whole process. The
        // checks above are of the kind that continues after a failure; an assertion that returns
        // would skip this line.
        setenv ("XDG_CONFIG_HOME", saved.toRawUTF8(), 1);
    }
}

TEST (SettingsLocation, PresetsFollowTheDocumentsFolderVariableWhenItIsAFullPath)
{
    const char* before = std::getenv ("XDG_DOCUMENTS_DIR");
    // Keeps "not set" apart from "set to nothing", so that the end of the test can restore either.
    // The text is copied before the variable changes.
    const std::optional<juce::String> saved = before != nullptr ? std::optional<juce::String> (before) : std::nullopt;
    // Cleared before the fallback folder is looked up, so the expected value is the one that holds
    // without the variable.
    unsetenv ("XDG_DOCUMENTS_DIR");
    const auto fromUserDirs = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    struct Case { const char* value; juce::File expected; };
    // The full path need not exist, since a default preset folder is named without being created.
    // Relative, empty and unset values must all give the fallback.
    for (const auto& c : { Case { "/srv/music/Docs", juce::File ("/srv/music/Docs") },
                           Case { "relative/Docs", fromUserDirs },
                           Case { "", fromUserDirs },
                           Case { nullptr, fromUserDirs } })
    {
        SCOPED_TRACE (c.value != nullptr ? c.value : "(unset)");
        if (c.value != nullptr)
            setenv ("XDG_DOCUMENTS_DIR", c.value, 1);
        else
            unsetenv ("XDG_DOCUMENTS_DIR");

        PluginSettingState state;
        state.loadSettings();
        EXPECT_EQ (state.locations.documentsFolder, c.expected);
        EXPECT_EQ (state.presetLocation.getValue().toString(),
                   c.expected.getChildFile ("Orvanta/NQ-Vantor").getFullPathName());
    }

    // A variable that was unset before is unset again and not left empty, so later tests see the
    // environment they started with.
    if (saved.has_value())
        setenv ("XDG_DOCUMENTS_DIR", saved->toRawUTF8(), 1);
    else
        unsetenv ("XDG_DOCUMENTS_DIR");
}

TEST (SettingsLocation, ProcessorLoadsAndWritesTheSettingsFileWhenCreated)
{
    const auto file = PluginSettingState().getSettingsFileLocation();
    // Comes before the first delete, because this test removes and rewrites the file at the
    // location a real processor uses. It has to stop here if that lies outside the home folder.
    ASSERT_TRUE (file.getFullPathName().startsWith (juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                                        .getFullPathName()))
        << "tests must not write outside the temporary home folder";

    file.deleteFile();
    {
        // Creating the processor must be enough to write the file. The scope ends its life before
        // the file is edited below, so the second processor starts from what is on disk.
        auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
        auto& processor = *owner;
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_EQ (processor.windowWidth, 1140);
    }

    juce::PropertiesFile stored (file, PluginSettingState::getSettingsFileOptions());
    stored.setValue ("window_width", 1300);
    stored.setValue ("window_scalefactor", 2.0);
    // A successful save also clears the object's changed flag, so its destructor does not write
    // the file again after the final delete.
    ASSERT_TRUE (stored.save());

    {
        auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
        auto& processor = *owner;
        EXPECT_EQ (processor.windowWidth, 1300);
        EXPECT_EQ (processor.windowScaleFactor, 2.0f);
        EXPECT_EQ (processor.getSettingsFile()->getValue ("midimap128"), juce::String());
        // getValue gives an empty string for a missing key too, so this line shows that the entry
        // really exists.
        EXPECT_TRUE (processor.getSettingsFile()->containsKey ("midimap128"));
    }

    file.deleteFile();
}

TEST_F (SettingsFolders, AFileFullOfForeignKeysLoadsQuicklyAndKeepsOnlyThePluginsKeys)
{
    // 100,000 keys no version of the plug-in ever wrote (about 3.3 MB) around
    // a few of its own.
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n");
    // Lines are collected and joined once, which keeps building the input cheap. The plug-in's own
    // keys go in around the middle, so a reader that gives up early or stops at foreign keys
    // misses them.
    juce::StringArray lines;
    for (int i = 0; i < 100000; ++i)
        lines.add ("<VALUE name=\"k" + juce::String (i) + "\" val=\"value\"/>");
    lines.insert (50000, "  <VALUE name=\"window_width\" val=\"1300\"/>");
    lines.insert (70000, "  <VALUE name=\"skinmode\" val=\"2\"/>");
    text << lines.joinIntoString ("\r\n") << "\r\n</PROPERTIES>\r\n";
    writeRawSettings (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    // Guards the test itself: with a small input, the time limit below would prove nothing.
    ASSERT_GT (settingsFile().getSize(), 3 * 1000 * 1000);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    // The measured span covers both the load and the save.
    const auto state = loadAndSave();
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    // A reader or writer that grows with the square of the keys takes
    // minutes here; the bound is generous for a loaded machine.
    EXPECT_LT (elapsed, 3000.0);
    // Foreign keys are dropped silently; they do not make the file count as damaged.
    EXPECT_EQ (state->takeSettingsNotice(), juce::String());
    EXPECT_EQ (state->windowWidth, 1300);

    const auto file = readSettings();
    ASSERT_TRUE (file.has_value());
    EXPECT_EQ (file->size(), 136u);
    for (const auto& [key, value] : *file)
        EXPECT_TRUE (PluginSettingState::isSettingsKey (key)) << key;
    EXPECT_EQ (file->at ("window_width"), "1300");
    EXPECT_EQ (file->at ("skinmode"), "2");
    // 136 short entries fit well within 16 KiB, so a file of megabytes must have shrunk.
    EXPECT_LT (settingsFile().getSize(), 16 * 1024);
}

TEST_F (SettingsFolders, TheFileIsWhatJucesPropertiesFileWritesAndReads)
{
    // Written by JUCE's properties file, read by the plug-in...
    {
        juce::PropertiesFile theirs (settingsFile(), PluginSettingState::getSettingsFileOptions());
        theirs.setValue ("window_width", 1300);
        theirs.setValue ("window_scalefactor", 1.5);
        // Not one of the plug-in's keys, so its save must leave it out while keeping the two
        // values above.
        theirs.setValue ("foreign", "dropped");
        ASSERT_TRUE (theirs.save());
    }
    auto state = loadAndSave();
    EXPECT_EQ (state->windowWidth, 1300);
    EXPECT_EQ (state->windowScaleFactor, 1.5f);

    // ... and what the plug-in writes reads back through JUCE's, byte for
    // byte the text JUCE would write for the same values.
    const auto ours = settingsFile().loadFileAsString();
    juce::PropertiesFile theirs (settingsFile(), PluginSettingState::getSettingsFileOptions());
    EXPECT_EQ (theirs.getAllProperties().size(), 136);
    EXPECT_EQ (theirs.getIntValue ("window_width"), 1300);
    EXPECT_FALSE (theirs.containsKey ("foreign"));
    theirs.setNeedsToBeSaved (true);
    // Writes the values just read over the plug-in's file. The earlier text was taken before this,
    // so the comparison sets one writer's output against the other's.
    ASSERT_TRUE (theirs.save());
    EXPECT_EQ (settingsFile().loadFileAsString(), ours);
}

TEST_F (SettingsFolders, AFileThatCannotBeOpenedForAMomentIsKeptAndNeverWritten)
{
    const auto existing = root.getChildFile ("My Presets");
    ASSERT_TRUE (existing.createDirectory());
    // Holds two keys on purpose. Any save would add the missing ones, so even a write with correct
    // values would change the bytes compared later.
    writeSettings ({ { "presetLocation", existing.getFullPathName() }, { "window_width", "1300" } });
    juce::MemoryBlock before;
    ASSERT_TRUE (settingsFile().loadFileAsData (before));

    auto state = std::make_unique<PluginSettingState> (locations());
    {
        // The shortage lasts for the load alone. Afterwards the file could be opened again, so
        // what prevents later writes is that the state remembers the failed load.
        const nqtest::ScopedNoFreeFileHandle noHandle;
        state->loadSettings();
    }

    // Defaults in memory, and the user is told the file was left alone.
    EXPECT_EQ (state->windowWidth, 1140);
    EXPECT_EQ (state->presetLocation.getValue().toString(), documentsPreset ("NQ-Vantor"));
    EXPECT_EQ (state->getSettingsFile(), nullptr);
    EXPECT_TRUE (state->takeSettingsNotice().contains ("left as it is"));

    // This instance never writes its defaults over the file, whatever changes.
    state->setWindowScaleFactor (2.0f);
    state->setResizeRightCorner (false);
    state->saveSettings();
    juce::MemoryBlock after;
    ASSERT_TRUE (settingsFile().loadFileAsData (after));
    EXPECT_TRUE (after == before);
    // No copy set aside and no temporary file either: a file that could not be opened is not
    // treated as a damaged one.
    EXPECT_EQ (nqtest::namesIn (settingsFile().getParentDirectory()), juce::StringArray ("NQ-Vantor.ini"));

    // The next instance finds the settings as they were.
    const auto next = loadAndSave();
    EXPECT_EQ (next->windowWidth, 1300);
    EXPECT_EQ (next->presetLocation.getValue().toString(), existing.getFullPathName());
}

TEST_F (SettingsFolders, ASettingsFileThatIsALinkIsWrittenWhereItPoints)
{
    const auto real = root.getChildFile ("dotfiles/NQ-Vantor.ini");
    ASSERT_TRUE (real.getParentDirectory().createDirectory());
    writeSettings ({ { "window_width", "1300" } });
    // The file has to be moved away before the link is made, because symlink fails if its path
    // already exists.
    ASSERT_TRUE (settingsFile().moveFileTo (real));
    ASSERT_EQ (::symlink (real.getFullPathName().toRawUTF8(), settingsFile().getFullPathName().toRawUTF8()), 0);

    auto state = loadAndSave();
    EXPECT_EQ (state->windowWidth, 1300);
    state->setWindowScaleFactor (2.0f);

    // A save that renames a new file over this path would replace the link with a regular file and
    // leave the real one stale.
    EXPECT_TRUE (settingsFile().isSymbolicLink());
    const auto file = readSettings();
    ASSERT_TRUE (file.has_value());
    EXPECT_EQ (file->at ("window_scalefactor").getDoubleValue(), 2.0);
    EXPECT_EQ (real.loadFileAsString(), settingsFile().loadFileAsString());
}

TEST_F (SettingsFolders, AFailedSaveKeepsTheOldFileAndIsTriedAgain)
{
    writeSettings ({ { "window_width", "1300" } });
    auto state = loadAndSave();
    // Taken after the first save, so it is the complete file that the failed save must leave
    // untouched.
    juce::MemoryBlock before;
    ASSERT_TRUE (settingsFile().loadFileAsData (before));

    {
        // The 128 MIDI map entries alone take more than 512 bytes, so the save triggered by the
        // setter cannot finish within the limit.
        const nqtest::ScopedFileSizeLimit limit (512);
        state->setWindowScaleFactor (2.0f);
    }
    juce::MemoryBlock after;
    ASSERT_TRUE (settingsFile().loadFileAsData (after));
    EXPECT_TRUE (after == before) << "a cut-off settings file";
    // The unfinished attempt must not leave a partial file beside the good one.
    EXPECT_EQ (nqtest::namesIn (settingsFile().getParentDirectory()), juce::StringArray ("NQ-Vantor.ini"));

    // No setter is called again: the new scale stayed in memory after the failure, and a plain
    // save must still treat it as unsaved.
    state->saveSettings();
    EXPECT_EQ (readSettings()->at ("window_scalefactor").getDoubleValue(), 2.0);
}
