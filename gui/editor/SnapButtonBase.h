#pragma once

#include "gui/editor/NqQuestionWindow.h"
#include "gui/lookandfeel/GuiColourTheme.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"

#include <array>
#include <memory>

// One of the twelve CTRL SEQ snapshot buttons "A" to "L". Besides selecting
// its snapshot with a left click, it can be dragged onto another snapshot
// button: after a question the dragged snapshot's whole pattern is copied
// into the target. Right clicks do nothing.
class SnapButtonBase : public juce::TextButton, public juce::DragAndDropTarget
{
public:
    // Asks "Copy Snapshot from X into Y ?": "Cancel" (left) only closes the
    // box, "OK" (right) has the processor copy the pattern. The editor is
    // found through the source component, held safely: when it is gone
    // nothing is copied.
    class NqConfirmWndw : public NqQuestionWindow
    {
    public:
        enum Choice
        {
            ok = 0,
            cancel = 1
        };

        NqConfirmWndw (int fromIndex, int toIndex, juce::Component* sourceComponent, const juce::String& title,
                       juce::Colour backgroundColour, juce::Colour titleColour, juce::Colour buttonColour,
                       juce::Colour buttonOnColour, juce::Colour buttonTextOffColour, juce::Colour buttonTextOnColour);
        ~NqConfirmWndw() override;

        int getFromIndex() const noexcept { return fromIndex; }
        int getToIndex() const noexcept { return toIndex; }

        static constexpr juce::uint32 okButtonArgb = 0xff98605e;

    private:
        void buttonChosen (int commandId) override;

        juce::SharedResourcePointer<NqCLAF_DirButton> buttonLook;
        const int fromIndex, toIndex;
        juce::Component::SafePointer<juce::Component> sourceComponent;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqConfirmWndw)
    };

    explicit SnapButtonBase (int index);
    ~SnapButtonBase() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    int getSnapshotIndex() const noexcept { return snapshotIndex; }

    // "Copy Snapshot from C into A ?" for from 2 and to 0.
    static juce::String copyQuestion (int fromIndex, int toIndex);

    // Whether a drag from this mouse event may start: the press lasted more
    // than dragDelayMs.
    static bool pressIsLongEnough (const juce::MouseEvent& e);

    static constexpr int dragDelayMs = 200;
    static constexpr const char* dragDescription = "snapshot";
    static constexpr const char* snapIndexProperty = "snapindex";

private:
    // The snapshot number (1 to 12) a drag source carries, 0 for none.
    static int sourceSnapshot (const SourceDetails& details);

    juce::SharedResourcePointer<GuiColourTheme> theme;
    const int snapshotIndex;
    std::array<juce::String, 12> snapshotLetters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapButtonBase)
};
