#pragma once

#include "gui/lookandfeel/NqCLAF_Base.h"

// The looks of the editor's pop-up menus. Each exists once per process
// (juce::SharedResourcePointer); an owner passes it to the menu it shows.

// Unit menus of the rack units and the rack side panel: a dark box with a
// light frame, items drawn as JUCE's version-2 items.
class NqCLAF_PopupMenu : public NqCLAF_Base
{
public:
    NqCLAF_PopupMenu() = default;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    static constexpr juce::uint32 backgroundArgb = 0xff282828;
    static constexpr juce::uint32 frameArgb = 0xffc0c0c0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_PopupMenu)
};

// The add-unit menu: the default look's menu background with a thin frame.
class NqCLAF_PopupMenu2 : public NqCLAF_Base
{
public:
    NqCLAF_PopupMenu2() = default;

    void drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                             const juce::PopupMenu::Options& options) override;

    static constexpr juce::uint32 frameArgb = 0xffc0c0c0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_PopupMenu2)
};

// The source menu of a modulation slot: every source item in the colour of
// its modulator kind.
class NqCLAF_ModAssignMenu : public NqCLAF_Base
{
public:
    NqCLAF_ModAssignMenu() = default;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    // The kind colour of a menu item: its text without the last character
    // names the kind ("LFO3" is an LFO); an unknown kind gives fallback.
    static juce::Colour kindColour (const juce::String& itemText, juce::Colour fallback);

    // The highlight bar of an item whose area, reduced by one, is r.
    static juce::Rectangle<int> highlightBar (juce::Rectangle<int> r);

    static constexpr juce::uint32 backgroundArgb = 0xff101010;
    static constexpr juce::uint32 frameArgb = 0xffffffff;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_ModAssignMenu)
};
