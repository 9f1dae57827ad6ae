#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps the keyboard focus on a text field that a click gave it to, inside a
// host's window. There the plug-in's window holds no keyboard focus until a
// click in it asks for it, and the window system's word that the focus
// arrived comes after the click: JUCE then hands the focus back to whatever
// held it when the window last lost it (a dialog around the field, a button),
// and the field that the click had just focused hears nothing of it, so keys
// go elsewhere. The keeper gives the focus back to the field when it moves
// away within keepMs of the click to another component of the same window,
// with no click or key of the user's in between (a few times at most); a
// field that lost the focus to another window (the user went to the host)
// is left alone.
class HostFocusKeeper : private juce::FocusChangeListener, private juce::MouseListener, private juce::KeyListener
{
public:
    // Watches the text fields inside `owner` for as long as the keeper lives.
    explicit HostFocusKeeper (juce::Component& owner);
    ~HostFocusKeeper() override;

    static constexpr juce::uint32 keepMs = 1000;
    static constexpr int maxTakeBacks = 4;

private:
    void globalFocusChanged (juce::Component* focused) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

    // Takes the focused component as the field to keep when it is a text
    // field of the owner that takes typing.
    void armFromFocus();
    void disarm();

    juce::Component& owner;
    juce::Component::SafePointer<juce::TextEditor> field;
    juce::uint32 armedAt = 0;
    int takenBack = 0;

    JUCE_DECLARE_NON_COPYABLE (HostFocusKeeper)
};
