/*
 * Drives snapshot buttons hosted in a live editor through drag-and-drop and mouse calls made by
 * hand, then checks button states, the confirmation call-out and the pattern tree. The fixture
 * forges both halves of a gesture: the drag details that a source button would supply, and mouse
 * events with a chosen press length. A drop by itself changes no pattern. It opens a question
 * inside the editor, and the copy follows once OK is clicked and the message loop has run.
 */
#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/SnapButtonBase.h"
#include "gui/widgets/RealtimeModifiers.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include "../widgets/EditorRig.h"

#include <gtest/gtest.h>

namespace
{
    // Twelve snapshot buttons in a row inside the real editor, as the CTRL
    // SEQ pattern selector lays them out.
    struct SnapButtonFixture : public ::testing::Test
    {
        // Declared first because p is bound to its processor during construction. The buttons come
        // last, so they are destroyed before the editor that hosts them.
        nqtest::EditorRig rig;
        NQVantorAudioProcessor& p = *rig.processor;
        std::vector<std::unique_ptr<SnapButtonBase>> buttons;

        void SetUp() override
        {
            for (int i = 0; i < 12; ++i)
            {
                buttons.push_back (std::make_unique<SnapButtonBase> (i));
                buttons.back()->setButtonText (juce::String::charToString ((juce::juce_wchar) ('A' + i)));
                rig.host (*buttons.back(), { 100 + 30 * i, 100, 28, 20 });
            }
        }

        // The modifier override is static and outlives the fixture, so it is cleared here.
        // Otherwise a held right button would carry over into later tests.
        void TearDown() override { RealtimeModifiers::setForTesting (std::nullopt); }

        // Takes 'A' to 'L' without a range check: 'C' gives index 2, the third button.
        SnapButtonBase& button (char letter) { return *buttons[(size_t) (letter - 'A')]; }

        // What a drag from the button carries.
        juce::DragAndDropTarget::SourceDetails dragOf (SnapButtonBase& source)
        {
            // The number is stored one-based, so C with index 2 carries 3. A property that is
            // absent converts to 0, which keeps "no number" apart from A, whose number is 1.
            source.getProperties().set (SnapButtonBase::snapIndexProperty, source.getSnapshotIndex() + 1);
            return { SnapButtonBase::dragDescription, &source, {} };
        }

        // Looks only at the editor's direct children and returns the first box, or null when no
        // question is open.
        juce::CallOutBox* findCallOutBox()
        {
            for (auto* child : rig.editor->getChildren())
                if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                    return box;
            return nullptr;
        }

        // Accepts null, so a test can pass on the result of findCallOutBox and make one check for
        // both the box and its content.
        SnapButtonBase::NqConfirmWndw* questionIn (juce::CallOutBox* box)
        {
            if (box != nullptr)
                for (auto* child : box->getChildren())
                    if (auto* w = dynamic_cast<SnapButtonBase::NqConfirmWndw*> (child))
                        return w;
            return nullptr;
        }

        // Backdates the mouse-down time instead of waiting: with 260 the event claims a press that
        // began 260 ms before now. The component is both event component and originator, so the
        // position is relative to it.
        static juce::MouseEvent pressedFor (juce::Component& c, int milliseconds, juce::ModifierKeys mods)
        {
            const auto now = juce::Time::getCurrentTime();
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, mods,
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                     juce::MouseInputSource::defaultTiltY, &c, &c, now, { 5.0f, 5.0f },
                                     now - juce::RelativeTime::milliseconds (milliseconds), 1, true);
        }
    };
}

TEST (SnapButton, CopyQuestionNamesTheSourceFirst)
{
    // Both arguments are zero-based indices, source first: 2 becomes C and 11 becomes L.
    EXPECT_EQ (SnapButtonBase::copyQuestion (2, 0), "Copy Snapshot from C into A ?");
    EXPECT_EQ (SnapButtonBase::copyQuestion (0, 11), "Copy Snapshot from A into L ?");
}

TEST_F (SnapButtonFixture, DraggingCOntoAAsksAndOkCopiesThePattern)
{
    // Pattern nodes are numbered from one, so button C (index 2) belongs to gridptrn3 and button A
    // to gridptrn1. The different values 7 and 1 show which way the copy went.
    p.trigSeqTree.appendChild (juce::ValueTree ("gridptrn3", { { "G_1", 7.0 } }), nullptr);
    p.trigSeqTree.appendChild (juce::ValueTree ("gridptrn1", { { "G_1", 1.0 } }), nullptr);

    auto& target = button ('A');
    const auto details = dragOf (button ('C'));
    ASSERT_TRUE (target.isInterestedInDragSource (details));

    // Entering highlights the target, and the drop itself has to remove the highlight, as no
    // itemDragExit follows here.
    target.itemDragEnter (details);
    EXPECT_EQ (target.getState(), juce::Button::buttonOver);
    target.itemDropped (details);
    EXPECT_EQ (target.getState(), juce::Button::buttonNormal);

    // The box is deleted while the message loop runs further down. A SafePointer turns null then,
    // where a plain pointer would dangle.
    juce::Component::SafePointer<juce::CallOutBox> box (findCallOutBox());
    auto* question = questionIn (box);
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getTitle(), "Copy Snapshot from C into A ?");
    EXPECT_EQ (question->getFromIndex(), 2);
    EXPECT_EQ (question->getToIndex(), 0);
    const auto w = rig.editor->getWidth();
    // Width and height are both fractions of the editor's width, cut to whole pixels: a width of
    // 1158 would give 196 by 92.
    EXPECT_EQ (question->getWidth(), (int) (0.17f * (float) w));
    EXPECT_EQ (question->getHeight(), (int) (0.08f * (float) w));
    EXPECT_TRUE (box->isAlwaysOnTop());
    EXPECT_EQ ((double) p.trigSeqTree.getChildWithName ("gridptrn1").getProperty ("G_1"), 1.0) << "not before OK";

    // triggerClick only posts the click, so nothing is copied until the loop runs. The closing of
    // the box is the signal that the answer was handled.
    question->getButton (SnapButtonBase::NqConfirmWndw::ok).triggerClick();
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return box == nullptr; }, 3000));
    EXPECT_EQ ((double) p.trigSeqTree.getChildWithName ("gridptrn1").getProperty ("G_1"), 7.0);
}

TEST_F (SnapButtonFixture, DropsThatNameNoOtherSnapshotAskNothing)
{
    auto& target = button ('A');

    // On its own button.
    target.itemDropped (dragOf (target));
    EXPECT_EQ (findCallOutBox(), nullptr);

    // From something that never started a snapshot drag.
    juce::TextButton stranger;
    // The description is the right one, but the source component carries no snapshot number. This
    // reaches the check made after the description has been accepted.
    const juce::DragAndDropTarget::SourceDetails unnumbered (SnapButtonBase::dragDescription, &stranger, {});
    target.itemDragEnter (unnumbered);
    EXPECT_EQ (target.getState(), juce::Button::buttonNormal);
    target.itemDropped (unnumbered);
    EXPECT_EQ (findCallOutBox(), nullptr);

    // Other drags are refused.
    auto& source = button ('B');
    // The source is a real snapshot button in both cases, so it is the description alone, another
    // string or a number, that causes the refusal.
    EXPECT_FALSE (target.isInterestedInDragSource ({ "12_panel", &source, {} }));
    EXPECT_FALSE (target.isInterestedInDragSource ({ juce::var (2), &source, {} }));
    EXPECT_TRUE (target.shouldDrawDragImageWhenOver());

    target.itemDragEnter (dragOf (source));
    target.itemDragExit (dragOf (source));
    EXPECT_EQ (target.getState(), juce::Button::buttonNormal);
}

TEST_F (SnapButtonFixture, OnlyLongPressesDragAndRightClicksDoNothing)
{
    // These two presses bracket the threshold: 150 ms is too short to drag and 260 ms is enough.
    EXPECT_FALSE (SnapButtonBase::pressIsLongEnough (pressedFor (button ('A'), 150, {})));
    EXPECT_TRUE (SnapButtonBase::pressIsLongEnough (pressedFor (button ('A'), 260, {})));

    // A short drag starts nothing and leaves no snapshot number behind.
    auto& b = button ('D');
    b.mouseDrag (pressedFor (b, 100, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE (b.getProperties().contains (SnapButtonBase::snapIndexProperty));
    EXPECT_FALSE (rig.editor->isDragAndDropActive());

    int clicks = 0;
    b.onClick = [&clicks] { ++clicks; };

    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    // The button state is given twice, in the realtime override and in the event, so that both
    // sources agree on a right click.
    RealtimeModifiers::setForTesting (right);
    b.mouseDown (pressedFor (b, 0, right));
    // An ordinary JUCE button would be down at this point. Staying normal means the following
    // mouseUp has no press to complete.
    EXPECT_EQ (b.getState(), juce::Button::buttonNormal);
    b.mouseUp (pressedFor (b, 10, right));
    EXPECT_EQ (clicks, 0);
    EXPECT_EQ (b.getState(), juce::Button::buttonNormal);

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    RealtimeModifiers::setForTesting (left);
    b.mouseDown (pressedFor (b, 0, left));
    // The release carries no modifiers, since the left button is already up by then. The click
    // must therefore depend on the press before it.
    b.mouseUp (pressedFor (b, 10, juce::ModifierKeys()));
    EXPECT_EQ (clicks, 1) << "a left click still selects";
}
