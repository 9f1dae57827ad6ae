/*
 * Tests the editor's message window and the two questions shown in call-out boxes, one about
 * overwriting a preset and one about copying a snapshot. Layout and colours are checked on windows
 * built alone, while opening and closing run inside a real editor. A question is launched over the
 * editor, its button is clicked and the message loop runs until the box is gone; then the owner's
 * recorded choice or the pattern tree shows what the answer did. Safe pointers watch the windows,
 * because these delete themselves or are replaced during a test.
 */
#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/NqMessageWindow.h"
#include "gui/editor/NqOverWritePresetWndw.h"
#include "gui/editor/SnapButtonBase.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include "../widgets/EditorRig.h"

#include <gtest/gtest.h>

namespace
{
    using Rect = juce::Rectangle<int>;

    // A panel that records the choices a question window reports to it.
    struct RecordingOwner : public NqGuiBase
    {
        // Appends instead of overwriting, so that an answer reported twice would show up as two
        // entries.
        void dialogResult (int choice) override { choices.push_back (choice); }
        std::vector<int> choices;
    };

    // Looks at direct children only and returns the first box found, or null. That is enough here
    // because launchOver passes the editor as the box's parent.
    juce::CallOutBox* findCallOutBox (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                return box;

        return nullptr;
    }

    template <typename Window>
    Window* contentOf (juce::CallOutBox* box)
    {
        if (box == nullptr)
            return nullptr;

        for (auto* child : box->getChildren())
            if (auto* window = dynamic_cast<Window*> (child))
                return window;

        return nullptr;
    }

    // Launches a question window the way its callers do.
    template <typename Window>
    Window& launchOver (NQVantorAudioProcessorEditor& editor, std::unique_ptr<Window> window)
    {
        // The box takes ownership of the window, so its address is kept before the move. The
        // returned reference is valid only until the box is deleted.
        auto* raw = window.get();
        // The size has to be set first, because a call-out box takes its own size from its
        // content.
        window->setSize (220, 121);
        // The rectangle is the spot the box points at, in the editor's coordinates.
        juce::CallOutBox::launchAsynchronously (std::move (window), { 500, 300, 40, 20 }, &editor);
        return *raw;
    }
}

TEST (MessageWindow, LayoutOfOneAndTwoTextsOverTheBaseSizedEditor)
{
    struct Case
    {
        const char* text;
        float givenFactor;
        Rect textArea, secondTextArea;
        float factor;
    };

    // Box 266 in from every side; the text area 34 in from the box, less its
    // bottom 16 pixels; a second text takes the lower half.
    for (const auto& c : { Case { "", 0.21f, { 300, 300, 560, 144 }, {}, 0.21f },
                           Case { "Please check the folder permissions.", 0.21f, { 300, 300, 560, 72 },
                                  { 300, 372, 560, 72 }, 0.33f },
                           Case { "", 0.15f, { 300, 300, 560, 144 }, {}, 0.15f } })
    {
        NqMessageWindow window ("Title", c.text, c.givenFactor, juce::Colour (0xff505050), juce::Colour (0xffdddddd));
        window.setBounds (0, 0, 1160, 760);

        EXPECT_EQ (window.getBoxArea(), Rect (266, 266, 628, 228)) << c.text;
        EXPECT_EQ (window.getTextArea(), c.textArea) << c.text;
        EXPECT_EQ (window.getSecondTextArea(), c.secondTextArea) << c.text;
        // Without a second text the given factor is kept, as the cases with 0.21 and 0.15 show.
        // With one, 0.33 takes its place.
        EXPECT_FLOAT_EQ (window.getFontFactor(), c.factor) << c.text;
    }
}

TEST (MessageWindow, TinyWindowsClampEveryAreaAtZero)
{
    NqMessageWindow window ("Title", "Text", 0.21f, juce::Colour (0xff505050), juce::Colour (0xffdddddd));
    // Far smaller than the margins, so subtracting them without a limit would give negative sizes.
    window.setBounds (0, 0, 3, 1);

    EXPECT_GE (window.getBoxArea().getWidth(), 0);
    EXPECT_GE (window.getTextArea().getHeight(), 0);
    EXPECT_GE (window.getSecondTextArea().getHeight(), 0);

    // Drawing a window without room for text must not fail.
    window.createComponentSnapshot (window.getLocalBounds());
}

TEST (MessageWindow, DrawsTheBoxOutlineOnOpaqueBlack)
{
    NqMessageWindow window ("Folder permission denied.", "", 0.21f, juce::Colour (0xff505050),
                            juce::Colour (0xffdddddd));
    window.setBounds (0, 0, 1160, 760);
    const auto image = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);

    EXPECT_EQ (image.getPixelAt (10, 10).getARGB(), 0xff000000u);
    // The box spans x from 266 and y from 266 to 494, so this pixel lies on its left edge. The
    // next one, 14 pixels further in, is already past the outline and still left of the text area,
    // which starts at 300.
    EXPECT_EQ (image.getPixelAt (266, 400).getARGB(), 0xff505050u);
    EXPECT_EQ (image.getPixelAt (280, 400).getARGB(), 0xff000000u);
}

TEST (MessageWindow, TheEditorShowsOneAtATimeOverItsWholeAreaAndAClickClosesIt)
{
    nqtest::EditorRig rig;
    auto& editor = *rig.editor;
    editor.setSize (928, 608);

    editor.showFolderPermissionDenied();
    // Becomes null when the window is deleted, which is how the test sees both the replacement and
    // the closing.
    juce::Component::SafePointer<juce::Component> first (editor.getMessageWindow());
    ASSERT_NE (first, nullptr);

    auto* message = dynamic_cast<NqMessageWindow*> (first.getComponent());
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (message->getTitle(), "Folder permission denied.");
    EXPECT_EQ (message->getText(), "Please check the folder permissions.");
    EXPECT_EQ (message->getBounds(), editor.getLocalBounds());
    // In front of everything but the always-on-top window corner.
    for (auto i = editor.getIndexOfChildComponent (message) + 1; i < editor.getNumChildComponents(); ++i)
        EXPECT_TRUE (editor.getChildComponent (i)->isAlwaysOnTop());
    // The loop above looks only at what lies in front of the message; this makes sure that the
    // main panel is behind it.
    EXPECT_GT (editor.getIndexOfChildComponent (message), editor.getIndexOfChildComponent (editor.getMainPanel()));
    EXPECT_TRUE (message->isVisible());

    // A new message replaces the shown one.
    editor.showMessageWindow ("Preset folder not found", {});
    juce::Component::SafePointer<juce::Component> second (editor.getMessageWindow());
    // Read without running the message loop, so the old window must be gone by the time
    // showMessageWindow returns.
    EXPECT_EQ (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_GT (editor.getIndexOfChildComponent (second), editor.getIndexOfChildComponent (editor.getMainPanel()));

    // It follows the editor's size.
    editor.setSize (1160, 760);
    EXPECT_EQ (second->getBounds(), Rect (0, 0, 1160, 760));

    // Calls the handler directly, without a real mouse. The window may go later than the call
    // itself, so the deletion is awaited.
    second->mouseDown (nqtest::mouseEventOn (*second, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return second == nullptr; }, 3000));
    EXPECT_EQ (editor.getMessageWindow(), nullptr);

    // Closing with nothing shown does nothing.
    editor.closeMessageWindow();
}

TEST (QuestionWindows, LayoutAndWhichButtonIsLeft)
{
    // The overwrite question at the size it gets in a 1160 x 760 editor.
    const auto layout = NqQuestionWindow::computeLayout (220, 121);
    // Margins mirror each other: the title leaves 18 pixels on both sides of 220, and the buttons
    // leave 22 (122 + 76 = 198) with a gap of 24 between them.
    EXPECT_EQ (layout.titleArea, Rect (18, 25, 184, 18));
    EXPECT_EQ (layout.buttonAreas[0], Rect (22, 66, 76, 35));
    EXPECT_EQ (layout.buttonAreas[1], Rect (122, 66, 76, 35));

    RecordingOwner owner;
    NqOverWritePresetWndw overwrite (&owner, "Overwrite existing file?", juce::Colour (0xff303030),
                                     juce::Colour (0xffdddddd), juce::Colour (0xff303030), juce::Colour (0xffdddddd),
                                     juce::Colour (0xffdddddd), juce::Colour (0xff303030));
    overwrite.setSize (220, 121);
    EXPECT_EQ (overwrite.getButton (0).getButtonText(), "Overwrite");
    EXPECT_EQ (overwrite.getButton (1).getButtonText(), "Save as new");
    EXPECT_EQ (overwrite.getButton (0).getBounds(), layout.buttonAreas[0]);
    EXPECT_EQ (overwrite.getButton (1).getBounds(), layout.buttonAreas[1]);
    // The command id equals the button's index, and the same number is what dialogResult receives
    // as the choice.
    EXPECT_EQ (overwrite.getButton (0).getCommandID(), 0);
    EXPECT_EQ (overwrite.getButton (1).getCommandID(), 1);

    // The first two arguments are snapshot indices counted from zero, source before target: 2 is C
    // and 0 is A, as in the question's text.
    SnapButtonBase::NqConfirmWndw confirm (2, 0, nullptr, "Copy Snapshot from C into A ?", juce::Colour (0xff202020),
                                           juce::Colour (0xffdddddd), juce::Colour (0xff202020),
                                           juce::Colour (0xffdddddd), juce::Colour (0xffdddddd),
                                           juce::Colour (0xff202020));
    confirm.setSize (220, 121);
    EXPECT_EQ (confirm.getButton (0).getButtonText(), "OK");
    EXPECT_EQ (confirm.getButton (1).getButtonText(), "Cancel");
    // Here the index does not give the side: OK is button 0 but sits on the right, and Cancel is
    // button 1 on the left. Code that clicks a button should go by index, not by position.
    EXPECT_EQ (confirm.getButton (1).getBounds(), layout.buttonAreas[0]);
    EXPECT_EQ (confirm.getButton (0).getBounds(), layout.buttonAreas[1]);
    // OK has a colour of its own that is not among the constructor's arguments, while Cancel takes
    // one that was passed in.
    EXPECT_EQ (confirm.getButton (0).findColour (juce::TextButton::buttonColourId).getARGB(), 0xff98605eu);
    EXPECT_EQ (confirm.getButton (1).findColour (juce::TextButton::buttonColourId).getARGB(), 0xff202020u);

    // A window smaller than its margins keeps every area at zero or more.
    const auto tiny = NqQuestionWindow::computeLayout (2, 1);
    for (const auto& area : { tiny.titleArea, tiny.buttonAreas[0], tiny.buttonAreas[1] })
    {
        EXPECT_GE (area.getWidth(), 0);
        EXPECT_GE (area.getHeight(), 0);
    }
}

TEST (QuestionWindows, OverwriteReportsTheChosenButtonAndClosesTheBox)
{
    nqtest::EditorRig rig;
    auto& editor = *rig.editor;

    for (const int button : { 0, 1 })
    {
        // A new owner for each button, so its list holds the answer of this round only. It
        // outlives the question because the round waits until the box is gone.
        RecordingOwner owner;
        auto& window = launchOver (editor, std::make_unique<NqOverWritePresetWndw> (
                                               &owner, "Overwrite existing file?", juce::Colour (0xff303030),
                                               juce::Colour (0xffdddddd), juce::Colour (0xff303030),
                                               juce::Colour (0xffdddddd), juce::Colour (0xffdddddd),
                                               juce::Colour (0xff303030)));
        juce::Component::SafePointer<juce::CallOutBox> box (findCallOutBox (editor));
        ASSERT_NE (box, nullptr);

        window.getButton (button).triggerClick();
        EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return box == nullptr; }, 3000));
        // Compares the whole list, so a missing answer and a repeated one both fail.
        EXPECT_EQ (owner.choices, std::vector<int> ({ button }));
    }
}

TEST (QuestionWindows, AnOwnerDeletedWhileTheQuestionIsOpenGetsNoAnswer)
{
    nqtest::EditorRig rig;
    auto owner = std::make_unique<RecordingOwner>();
    auto& window = launchOver (*rig.editor, std::make_unique<NqOverWritePresetWndw> (
                                                 owner.get(), "Overwrite existing file?", juce::Colour (0xff303030),
                                                 juce::Colour (0xffdddddd), juce::Colour (0xff303030),
                                                 juce::Colour (0xffdddddd), juce::Colour (0xffdddddd),
                                                 juce::Colour (0xff303030)));
    juce::Component::SafePointer<juce::CallOutBox> box (findCallOutBox (*rig.editor));
    // The window was given a plain pointer to this owner and stays open after it is gone. The
    // click below must close the box without calling into the deleted object.
    owner.reset();

    window.getButton (NqOverWritePresetWndw::overwrite).triggerClick();
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return box == nullptr; }, 3000));
}

TEST (QuestionWindows, ConfirmCopiesOnOkOnlyAndNotWithoutItsEditor)
{
    nqtest::EditorRig rig;
    auto& p = *rig.processor;

    // Only the last case may copy. The others each break one condition: the answer is Cancel, the
    // source component is not inside the editor, or it no longer exists.
    struct Case
    {
        int button;
        bool sourceInEditor;
        bool sourceDeleted;
        bool copied;
    };

    for (const auto& c : { Case { SnapButtonBase::NqConfirmWndw::cancel, true, false, false },
                           Case { SnapButtonBase::NqConfirmWndw::ok, false, false, false },
                           Case { SnapButtonBase::NqConfirmWndw::ok, true, true, false },
                           Case { SnapButtonBase::NqConfirmWndw::ok, true, false, true } })
    {
        // Rebuilds both patterns in each round, because a copy in one case would otherwise leave 7
        // in the target for the next. The child names count from one, so index 2 is gridptrn3 and
        // index 0 is gridptrn1.
        p.trigSeqTree.removeAllChildren (nullptr);
        p.trigSeqTree.appendChild (juce::ValueTree ("gridptrn3", { { "G_1", 7.0 } }), nullptr);
        p.trigSeqTree.appendChild (juce::ValueTree ("gridptrn1", { { "G_1", 1.0 } }), nullptr);

        auto source = std::make_unique<juce::Component>();
        // The question box is over the editor either way. What this changes is whether the source
        // component can be found inside it, and without that even OK must copy nothing.
        if (c.sourceInEditor)
            rig.host (*source, { 10, 10, 20, 20 });

        auto& window = launchOver (*rig.editor, std::make_unique<SnapButtonBase::NqConfirmWndw> (
                                                     2, 0, source.get(), SnapButtonBase::copyQuestion (2, 0),
                                                     juce::Colour (0xff202020), juce::Colour (0xffdddddd),
                                                     juce::Colour (0xff202020), juce::Colour (0xffdddddd),
                                                     juce::Colour (0xffdddddd), juce::Colour (0xff202020)));
        juce::Component::SafePointer<juce::CallOutBox> box (findCallOutBox (*rig.editor));
        ASSERT_NE (box, nullptr);

        // The selector that held the button was rebuilt meanwhile.
        if (c.sourceDeleted)
            source.reset();

        window.getButton (c.button).triggerClick();
        EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return box == nullptr; }, 3000));

        // Looked up again after the click, so the check holds whether the copy edits the pattern
        // or puts a new one in its place.
        const auto target = p.trigSeqTree.getChildWithName ("gridptrn1");
        EXPECT_EQ ((double) target.getProperty ("G_1"), c.copied ? 7.0 : 1.0) << c.button << c.sourceInEditor << c.sourceDeleted;
    }
}
