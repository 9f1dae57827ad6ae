/*
 * Turns a press held for more than 200 ms into a drag that carries a snapshot number, and a drop
 * on another such button into a question whose "OK" copies the pattern. The number travels as a
 * property of the dragged component, counted from 1 so that 0 can mean "none": mouseDrag writes
 * it, sourceSnapshot reads it, and itemDropped turns it back into an index from 0. Nothing is
 * copied during the drop itself; that waits for buttonChosen.
 */
#include "gui/editor/SnapButtonBase.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/widgets/RealtimeModifiers.h"
#include "processor/NQVantorAudioProcessor.h"

namespace
{
    // 0 gives "A" and 11 gives "L"; an index outside 0 to 11 gives an empty string instead of some
    // other character.
    juce::String snapshotLetter (int index)
    {
        return juce::isPositiveAndBelow (index, 12) ? juce::String::charToString ((juce::juce_wchar) ('A' + index))
                                                    : juce::String();
    }
}

//==============================================================================
SnapButtonBase::NqConfirmWndw::NqConfirmWndw (int from, int to, juce::Component* source, const juce::String& question,
                                              juce::Colour backgroundColour, juce::Colour titleColour,
                                              juce::Colour buttonColour, juce::Colour buttonOnColour,
                                              juce::Colour buttonTextOffColour, juce::Colour buttonTextOnColour)
    : NqQuestionWindow (question,
                        { backgroundColour, titleColour, buttonColour, buttonOnColour, buttonTextOffColour,
                          buttonTextOnColour },
                        "OK", "Cancel", cancel),
      fromIndex (from),
      toIndex (to),
      sourceComponent (source)
{
    setButtonLook (buttonLook.get());
    getButton (ok).setColour (juce::TextButton::buttonColourId, juce::Colour (okButtonArgb));
}

SnapButtonBase::NqConfirmWndw::~NqConfirmWndw()
{
    // Indices 0 and 1 are ok and cancel. buttonLook is a member of this class and is released
    // before the base class is destroyed, so the buttons must let go of it here.
    for (int i = 0; i < 2; ++i)
        getButton (i).setLookAndFeel (nullptr);
}

void SnapButtonBase::NqConfirmWndw::buttonChosen (int commandId)
{
    // sourceComponent turns null by itself when the button is deleted while the question is still
    // open.
    if (commandId != ok || sourceComponent == nullptr)
        return;

    if (auto* editor = sourceComponent->findParentComponentOfClass<NQVantorAudioProcessorEditor>())
        editor->getProcessor().copySequencerPattern (fromIndex, toIndex);
}

//==============================================================================
SnapButtonBase::SnapButtonBase (int index) : snapshotIndex (index)
{
    // The size of this array is also the bound that itemDropped checks a dragged number against.
    for (int i = 0; i < (int) snapshotLetters.size(); ++i)
        snapshotLetters[(size_t) i] = snapshotLetter (i);
}

SnapButtonBase::~SnapButtonBase() = default;

juce::String SnapButtonBase::copyQuestion (int fromIndex, int toIndex)
{
    return "Copy Snapshot from " + snapshotLetter (fromIndex) + " into " + snapshotLetter (toIndex) + " ?";
}

bool SnapButtonBase::pressIsLongEnough (const juce::MouseEvent& e)
{
    // An event without a press time never counts as a long press. The comparison is strict: 200 ms
    // is too short, 201 ms is enough.
    return e.mouseDownTime != juce::Time() && juce::jmax (0, e.getLengthOfMousePress()) > dragDelayMs;
}

void SnapButtonBase::mouseDown (const juce::MouseEvent& e)
{
    // A right press never reaches TextButton, so the button does not go down and no click can
    // follow.
    if (RealtimeModifiers::get().isRightButtonDown())
    {
        setState (juce::Button::buttonNormal);
        return;
    }

    juce::TextButton::mouseDown (e);
}

void SnapButtonBase::mouseUp (const juce::MouseEvent& e)
{
    // In a mouse-up event JUCE still reports the button that was just released, so this test sees
    // it.
    if (e.mods.isRightButtonDown())
    {
        setState (juce::Button::buttonNormal);
        return;
    }

    juce::TextButton::mouseUp (e);
}

void SnapButtonBase::mouseDrag (const juce::MouseEvent& e)
{
    if (! pressIsLongEnough (e))
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    // Drag events keep coming while the mouse moves; this check stops them from starting a second
    // drag on top of the first.
    if (container == nullptr || container->isDragAndDropActive())
        return;

    // Button "C" has index 2 and stores 3.
    getProperties().set (snapIndexProperty, snapshotIndex + 1);

    // Fading needs an alpha channel, which a snapshot of an opaque component lacks, hence the
    // conversion to ARGB first.
    auto image = createComponentSnapshot (getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
    image.multiplyAllAlphas (0.9f);

    container->startDragging (dragDescription, this, juce::ScaledImage (image, 1.0), false);
}

//==============================================================================
int SnapButtonBase::sourceSnapshot (const SourceDetails& details)
{
    if (auto* source = details.sourceComponent.get())
        return (int) source->getProperties().getWithDefault (snapIndexProperty, 0);

    return 0;
}

bool SnapButtonBase::isInterestedInDragSource (const SourceDetails& details)
{
    // A value of another type that merely prints as the same text is refused.
    return details.description.toString() == dragDescription && details.description.isString();
}

void SnapButtonBase::itemDragEnter (const SourceDetails& details)
{
    if (sourceSnapshot (details) > 0)
        setState (juce::Button::buttonOver);
}

void SnapButtonBase::itemDragExit (const SourceDetails&)
{
    setState (juce::Button::buttonNormal);
}

void SnapButtonBase::itemDropped (const SourceDetails& details)
{
    // A stored 3 becomes index 2; a source without a number becomes -1 and fails the range check
    // below.
    const auto from = sourceSnapshot (details) - 1;
    const auto to = snapshotIndex;

    if (from == to)
        return;

    // A source without a snapshot number names no snapshot to copy.
    if (juce::isPositiveAndBelow (from, (int) snapshotLetters.size()))
    {
        // The component handed over is this drop target, not the dragged button; buttonChosen uses
        // it to find the editor.
        auto window = std::make_unique<NqConfirmWndw> (from, to, this, copyQuestion (from, to), juce::Colour (0xff202020),
                                                       juce::Colour (0xffdddddd), juce::Colour (0xff202020),
                                                       juce::Colour (0xffdddddd), juce::Colour (0xffdddddd),
                                                       juce::Colour (0xff202020));

        if (auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>())
        {
            // The box scales with the editor: at a width of 1000 it is 170 by 80.
            const auto w = editor->getWidth();
            window->setSize ((int) (0.17f * (float) w), (int) (0.08f * (float) w));
            // Returns at once; the call-out box now owns the window and deletes it when it is
            // dismissed.
            auto& box = juce::CallOutBox::launchAsynchronously (std::move (window),
                                                                editor->getLocalArea (this, getLocalBounds()), editor);
            box.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xff202020));
            box.setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xff707070));
            box.setAlwaysOnTop (true);
        }
    }

    // A drop is not followed by itemDragExit, so the highlight from itemDragEnter has to be
    // cleared here.
    setState (juce::Button::buttonNormal);
}
