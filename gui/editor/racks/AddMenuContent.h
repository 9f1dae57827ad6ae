#pragma once

#include "gui/lookandfeel/GuiColourTheme.h"
#include "gui/lookandfeel/NqCLAF_Base.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_ModSelButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class AddComp;

// The add-unit catalogue shown in an insert button's popup menu: a grid of
// category columns, each a label over up to eight entry buttons, one per
// unit type, over a tiled decorative background. An entry whose type is
// already in the rack is disabled. Choosing an entry inserts its type at the
// insert button's place and closes the menu.
class AddMenuContentBase : public juce::PopupMenu::CustomComponent
{
public:
    ~AddMenuContentBase() override;

    void getIdealSize (int& width, int& height) override;

    int getNumEntries() const noexcept { return entryButtons.size(); }
    juce::TextButton& getEntry (int type) { return *entryButtons[type]; }
    int getNumColumns() const noexcept { return categoryLabels.size(); }
    juce::Label& getColumnLabel (int column) { return *categoryLabels[column]; }
    const juce::DrawablePath& getBackground() const noexcept { return background; }

    // The type ids of each column, top to bottom.
    const std::vector<std::vector<int>>& getColumns() const noexcept { return columns; }

protected:
    struct Geometry
    {
        int tileColumns;
        float labelWidthFactor;  // of the inner width
        float entryInsetFactor;  // of the label width, on each side of an entry
    };

    AddMenuContentBase (int numEntries, int width, int height, juce::Colour colour, AddComp* owner,
                        juce::uint32 backgroundArgb);

    void addColumnLabel (const juce::String& text, juce::Colour textColour, float fontSize);
    void addEntry (int type, const juce::String& text, bool available);

    // Lays out the background, the labels and the entries of the columns.
    void layOut (const Geometry& geometry);

    juce::SharedResourcePointer<GuiColourTheme> theme;
    juce::SharedResourcePointer<NqCLAF_Label> labelLook;
    juce::SharedResourcePointer<NqCLAF_Base> baseLook;
    juce::SharedResourcePointer<NqCLAF_ModSelButton> entryLook;
    juce::OwnedArray<juce::TextButton> entryButtons;
    juce::OwnedArray<juce::Label> categoryLabels;
    const int idealWidth, idealHeight;
    const juce::Colour colour;
    const juce::Colour labelTextColour { 0xffc5c5c5 };
    juce::DrawablePath background;
    juce::Component::SafePointer<AddComp> owner;
    std::vector<std::vector<int>> columns;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AddMenuContentBase)
};

// The effect catalogue: types 1 to 42 in nine columns ("DELAY" .. "UTIL");
// the multi-tap delay (type 5) has an entry but no place in the grid.
class FxAddMenuContent2 : public AddMenuContentBase
{
public:
    FxAddMenuContent2 (int width, int height, juce::Colour colour, AddComp* owner, const bool available[43]);

    void resized() override;

    static constexpr int numEntries = 43;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxAddMenuContent2)
};

// The modulator catalogue: the modulator types in ten coloured columns
// ("LFO" .. "MATH"), each entry numbered within its column.
class ModAddMenuContent2 : public AddMenuContentBase
{
public:
    ModAddMenuContent2 (int width, int height, juce::Colour colour, AddComp* owner, const bool available[56]);

    void resized() override;

    static constexpr int numEntries = 56;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModAddMenuContent2)
};
