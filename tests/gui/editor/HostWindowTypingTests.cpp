#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/modpanels/ctrlseq/TrigSeqAdvPanel.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include "../OnScreen.h"
#include "../widgets/EditorRig.h"

#include <gtest/gtest.h>

// Typing into the editor's text fields as a host embeds the editor: a window
// of the host's own on the desktop with the editor inside it, every click,
// key and focus change arriving through that window's peer. In a host the
// plug-in's window holds no keyboard focus until a click asks for it; the
// window system's word that the focus arrived comes after the click, and
// JUCE then gives the focus back to what held it when the window last lost
// it. The fixture plays that order: the host takes the focus, the user
// clicks the field, the focus comes back, the user types.
namespace
{
    template <typename Type> Type* findChild (juce::Component& parent, const std::function<bool (Type&)>& matches = {})
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* typed = dynamic_cast<Type*> (child))
                if (child->isShowing() && (! matches || matches (*typed)))
                    return typed;
            if (auto* found = findChild<Type> (*child, matches))
                return found;
        }
        return nullptr;
    }

    class TestHostWindow : public juce::Component
    {
    public:
        explicit TestHostWindow (juce::Component& editorToEmbed)
            : editor (editorToEmbed)
        {
            nqtest::ignoreXErrors();
            setOpaque (true);
            addAndMakeVisible (editor);
            setSize (editor.getWidth(), editor.getHeight());
            addToDesktop (0);
            setVisible (true);
            nqtest::runMessageLoopFor (200);

            // The window system's own focus notices settle first: from here
            // on the fixture alone says when the focus leaves and arrives.
            getPeer()->grabFocus();
            nqtest::runMessageLoopUntil ([this] { return getPeer()->isFocused(); }, 2000);
            nqtest::runMessageLoopFor (200);
        }

        ~TestHostWindow() override { removeChildComponent (&editor); }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

        juce::ComponentPeer& peer() { return *getPeer(); }

        void click (juce::Component& target)
        {
            const auto position = getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat());
            send (position, {});
            send (position, juce::ModifierKeys::leftButtonModifier);
            send (position, {});
            nqtest::runMessageLoopFor (50);
        }

        void type (const juce::String& text)
        {
            for (auto c : text)
                peer().handleKeyPress (juce::KeyPress ((int) c, {}, c));
            nqtest::runMessageLoopFor (50);
        }

        void press (int keyCode)
        {
            peer().handleKeyPress (juce::KeyPress (keyCode));
            nqtest::runMessageLoopFor (50);
        }

        // The host takes the keyboard focus (the user went to its window or
        // a menu of its own closed); later the plug-in's window has it back.
        void hostTakesFocus()
        {
            peer().handleFocusLoss();
            nqtest::runMessageLoopFor (50);
        }

        void focusArrives()
        {
            peer().handleFocusGain();
            nqtest::runMessageLoopFor (100);
        }

        // Click a field in a window that the host holds the focus of. The
        // host's notice that the focus arrived may come late (its interface
        // thread busy): the message loop runs that long in between.
        void clickFromHost (juce::Component& target, int noticeDelayMs = 0)
        {
            hostTakesFocus();
            click (target);
            if (noticeDelayMs > 0)
                nqtest::runMessageLoopFor (noticeDelayMs);
            focusArrives();
        }

    private:
        void send (juce::Point<float> position, juce::ModifierKeys buttons)
        {
            juce::ModifierKeys::currentModifiers = buttons;
            peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                     juce::MouseInputSource::defaultPressure,
                                     juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        }

        juce::Component& editor;
    };

    struct TempFolder
    {
        juce::File root = juce::File::createTempFile ("nq-hosttyping");
        TempFolder() { root.createDirectory(); }
        ~TempFolder() { root.deleteRecursively (false); }
    };

    struct HostTypingFixture : ::testing::Test
    {
        nqtest::EditorRig rig;
        NQVantorAudioProcessorEditor& editor = *rig.editor;
        std::unique_ptr<TestHostWindow> host = std::make_unique<TestHostWindow> (editor);

        ~HostTypingFixture() override { host.reset(); }

        // "Save As", a click on the chooser's "file:" field from the host,
        // the name typed, "Save" clicked.
        void saveAsTyping (const juce::String& name)
        {
            editor.savePreset (true);
            nqtest::runMessageLoopFor (300);

            auto* browser = findChild<juce::FileBrowserComponent> (editor);
            ASSERT_NE (browser, nullptr) << "the chooser opens inside the host's window";
            auto* nameField = findChild<juce::TextEditor> (*browser, [browser] (juce::TextEditor& field)
                                                           { return field.getParentComponent() == browser; });
            ASSERT_NE (nameField, nullptr);

            host->clickFromHost (*nameField);
            EXPECT_TRUE (nameField->hasKeyboardFocus (false)) << "the field keeps the focus its click gave it";

            nameField->selectAll();
            host->type (name);
            EXPECT_EQ (nameField->getText(), name);

            auto* dialog = findChild<juce::FileChooserDialogBox> (editor);
            ASSERT_NE (dialog, nullptr);
            auto* saveButton = findChild<juce::TextButton> (*dialog, [] (juce::TextButton& button)
                                                            { return button.getButtonText() == "Save"; });
            ASSERT_NE (saveButton, nullptr);
            host->click (*saveButton);
        }
    };
} // namespace

TEST_F (HostTypingFixture, ATypedNameInTheSaveAsChooserNamesTheSavedPreset)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a native dialog exists here, so the editor's own chooser does not open";

    TempFolder folder;
    rig.processor->presetLocation = folder.root.getFullPathName();
    rig.processor->currentPresetFolder = juce::String();

    saveAsTyping ("Typed Name");
    if (HasFatalFailure())
        return;

    // Saved where the preset menu lists it: in a sub-folder of the preset folder.
    const auto saved = folder.root.getChildFile ("User/Typed Name.nqvntr");
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return saved.existsAsFile(); }, 3000));
    EXPECT_EQ (saved.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "no file under another name";
    EXPECT_EQ (rig.processor->currentPresetFile, saved.getFullPathName());
}

TEST_F (HostTypingFixture, SaveAsStartsInAListedFolderWhenThePresetFolderIsMissingOrTheLastFolderIsGone)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "a native dialog exists here, so the editor's own chooser does not open";

    // A new installation has no preset folder yet, and the folder of the
    // preset loaded last may have been deleted since. Either way the chooser
    // must offer a folder the preset menu lists ("User" below the preset
    // folder, made when missing), not the preset folder's parent with the
    // folder's name as the file name.
    struct Case
    {
        const char* what;
        bool presetFolderExists;
        bool lastFolderDeleted;
    };
    const Case cases[] = {
        { "new installation, no folder of a last preset", false, false },
        { "folder of the last preset deleted, preset folder missing", false, true },
        { "folder of the last preset deleted, preset folder there", true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TempFolder folder;
        const auto presetFolder = folder.root.getChildFile ("Orvanta").getChildFile ("NQ-Vantor");
        if (c.presetFolderExists)
            ASSERT_TRUE (presetFolder.createDirectory().wasOk());
        rig.processor->presetLocation = presetFolder.getFullPathName();
        rig.processor->currentPresetFolder =
            c.lastFolderDeleted ? folder.root.getChildFile ("gone").getFullPathName() : juce::String();

        saveAsTyping ("First Preset");
        if (HasFatalFailure())
            return;

        const auto saved = presetFolder.getChildFile ("User/First Preset.nqvntr");
        EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return saved.existsAsFile(); }, 3000));
        EXPECT_EQ (folder.root.findChildFiles (juce::File::findFiles, true).size(), 1) << "no file elsewhere";
        EXPECT_FALSE (folder.root.getChildFile ("gone").exists()) << "a deleted folder is not made again";
        EXPECT_EQ (rig.processor->currentPresetFile, saved.getFullPathName());
    }
}

TEST_F (HostTypingFixture, ATrackNameTypedAfterAClickRenamesTheTrack)
{
    rig.processor->trigSeqTree.setProperty ("A6_a0", true, nullptr);
    editor.getMainPanel()->openTrigSeqEditor();
    auto* window = editor.getMainPanel()->getTrigSeqEditor();
    ASSERT_NE (window, nullptr);
    nqtest::runMessageLoopFor (100);

    // Nothing but a text field takes the keyboard focus, however the window
    // was built or opened.
    EXPECT_EQ (findChild<juce::Button> (*window, [] (juce::Button& b) { return b.getWantsKeyboardFocus(); }), nullptr)
        << "a button of the window takes the keyboard focus";

    struct Case
    {
        int noticeDelayMs; // the host's focus notice after the click
        int track;
        const char* name;
    };
    for (const auto& c : { Case{ 0, 2, "Snare" }, Case{ 1500, 3, "Late Hat" } })
    {
        SCOPED_TRACE (testing::Message() << "focus notice " << c.noticeDelayMs << " ms after the click");

        // A button asks for the focus (as one does when a window opens), and
        // the host takes the focus from the plug-in's window after that.
        if (auto* button = findChild<juce::Button> (*window))
            button->grabKeyboardFocus();

        auto& label = window->getTrackNames().getLabel (c.track);
        host->clickFromHost (label, c.noticeDelayMs);
        auto* field = label.getCurrentTextEditor();
        ASSERT_NE (field, nullptr) << "a click opens the name's field, and it stays open";
        EXPECT_TRUE (field->hasKeyboardFocus (false));

        field->selectAll();
        host->type (c.name);
        host->press (juce::KeyPress::returnKey);
        EXPECT_EQ (label.getText(), c.name);
    }
}

TEST_F (HostTypingFixture, AFieldLeftForAnotherWindowIsNotCalledBack)
{
    rig.processor->trigSeqTree.setProperty ("A6_a0", true, nullptr);
    editor.getMainPanel()->openTrigSeqEditor();
    auto& label = editor.getMainPanel()->getTrigSeqEditor()->getTrackNames().getLabel (0);
    nqtest::runMessageLoopFor (100);

    host->click (label);
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);

    // The user goes to the host at once: the focus leaves the plug-in's
    // window and stays with the host; nothing takes it back from there.
    host->hostTakesFocus();
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), nullptr);
    EXPECT_EQ (label.getCurrentTextEditor(), nullptr) << "the field closed as the focus left it";
}
