#pragma once

#include "gui/lookandfeel/GuiColourTheme.h"
#include "gui/lookandfeel/NqCLAF_Base.h"
#include "gui/lookandfeel/NqCLAF_PopupMenu.h"

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

// The "+" button before, between and after the units of a rack. A click
// opens the rack's add-unit catalogue; a chosen type is inserted at the
// button's position.
class AddComp : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit AddComp (int insertIndex);
    ~AddComp() override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    // Opens the add-unit catalogue of the rack the button belongs to, next
    // to the middle of the button; nothing outside an editor or a rack.
    void showAddMenu();

    // The catalogue of the button's rack, sized from the editor's current
    // size (the modulator one 0.5, the effect one 0.6 of its width, both 0.41
    // of its height), entries of types in the rack disabled; nullptr outside
    // an editor or a rack.
    std::unique_ptr<juce::PopupMenu::CustomComponent> createCatalogue();

    // Inserts a unit of the type at this button's position (nothing when the
    // type is already in the rack), then relayouts, scrolls it into view and
    // writes the rack order. The rack rebuilds its insert buttons, this one
    // included, so nothing of the button is touched after the insertion.
    void insertModule (int type);

    int getInsertIndex() const noexcept { return insertIndex; }
    bool isHovered() const noexcept { return hovered; }
    const juce::Path& getIcon() const noexcept { return icon; }
    const juce::Component& getMenuAnchor() const noexcept { return menuAnchor; }

    // The plus sign in its 8 x 8 box.
    static juce::Path plusShape();

    static constexpr juce::uint32 iconArgb = 0xff505050;

private:
    juce::SharedResourcePointer<GuiColourTheme> theme;
    juce::SharedResourcePointer<NqCLAF_Base> baseLook;
    juce::SharedResourcePointer<NqCLAF_PopupMenu2> menuLook;
    juce::Path icon;
    bool hovered = false;
    const int insertIndex;
    juce::Component menuAnchor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AddComp)
};
