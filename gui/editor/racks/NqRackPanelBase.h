#pragma once

#include "gui/editor/NqGuiBase.h"

// The common base of the two rack frames.
class NqRackPanelBase : public NqGuiBase
{
public:
    NqRackPanelBase() = default;

    // Stores the rack's horizontal scroll position as a fraction of its width.
    virtual void saveViewPosition() = 0;

    // The shared rack-module menu, shown over the editor; its result is not
    // acted on by the rack.
    virtual void showModuleMenu (juce::Component* target);
    virtual juce::PopupMenu buildModuleMenu();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqRackPanelBase)
};

// The viewport of both racks. Wheel events over the units do not scroll the
// rack (they stay with the knobs under the pointer); the rack frame scrolls
// with the wheel over its own area and its scroll bar.
class MyViewport : public juce::Viewport
{
public:
    MyViewport() = default;

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void visibleAreaChanged (const juce::Rectangle<int>&) override {}

    bool wheelScrollsRack = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyViewport)
};
