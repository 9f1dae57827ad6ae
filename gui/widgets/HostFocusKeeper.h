#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

// The editor's keyboard-focus policy: only components that take text (text
// fields, which editable labels and combo boxes open) take the keyboard
// focus; buttons, sliders, lists and every other control leave it where it
// is. Inside a host's window the plug-in's window holds no keyboard focus
// until a click in it asks for it, and the window system's notice that the
// focus arrived comes after the click, however late the host sends it: JUCE
// then hands the focus back to the component that held it when the window
// last lost it, if that one still wants it. With no button or other control
// ever holding it, that is the field the user typed in last, or nothing, and
// a field that a click has just focused keeps it.
//
// The policy is set on the owner's whole hierarchy when the keeper is made
// and on every component added to it later (panels, windows and the file
// chooser opened inside the editor), following the components' own
// notices; nothing depends on a clock.
class HostFocusKeeper : private juce::ComponentListener, private juce::FocusChangeListener
{
public:
    // Applies the policy to `owner` and everything inside it, for as long as
    // the keeper lives.
    explicit HostFocusKeeper (juce::Component& owner);
    ~HostFocusKeeper() override;

    // Whether the component takes typed text (and so keeps the focus).
    static bool takesText (const juce::Component& component) noexcept;

private:
    void follow (juce::Component& component);
    void componentChildrenChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;

    // A control that asked for the focus again after the policy reached it
    // (an editable label's own setting) is turned back at its first focus.
    void globalFocusChanged (juce::Component* focused) override;

    juce::Component& owner;
    std::set<juce::Component*> followed;

    JUCE_DECLARE_NON_COPYABLE (HostFocusKeeper)
};
