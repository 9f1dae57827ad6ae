#pragma once

#include "gui/lookandfeel/NqCLAF_Base.h"

#include <array>

// Combo boxes and the tab bar. The combo-box looks read "fontsize" (height
// fraction, default 0.6) and "fontface" from the box; the text label is
// placed and given its font by positionComboBoxText.

#define NQ_COMBO_BOX_LOOK_METHODS                                                                                 \
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,       \
                       int buttonW, int buttonH, juce::ComboBox&) override;                                      \
    juce::Font getComboBoxFont (juce::ComboBox&) override;                                                       \
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

// A flat box with a small down-pointing triangle in its right-hand strip
// ("arrowsize" of the width, default 0.1); "corner" rounds the box.
class NqCLAF_FlatMenu : public NqCLAF_Base
{
public:
    NqCLAF_FlatMenu() = default;
    NQ_COMBO_BOX_LOOK_METHODS

    // The arrow triangle of a box w by h: (left, top), (right, top), (tip).
    static std::array<juce::Point<float>, 3> arrowPoints (float w, float h, double arrowSize);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_FlatMenu)
};

// The step-shape selector: the selected item's text names a shape icon
// ("flat", "down", "downc", "downc2", "up", "upc", "upc2"), which is drawn
// instead of the text.
class NqCLAF_StepShapeMenu : public NqCLAF_Base
{
public:
    NqCLAF_StepShapeMenu();
    NQ_COMBO_BOX_LOOK_METHODS

    // The icon of an item text (exact match); nullptr for any other text.
    const juce::Path* iconFor (const juce::String& itemText) const;

    static const juce::StringArray& shapeNames();

private:
    std::array<juce::Path, 7> icons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_StepShapeMenu)
};

// The gate sequencer's size selector: a number with a small chevron in the
// bottom-right corner; two-character numbers are drawn smaller.
class NqCLAF_GateSeqSizeMenu : public NqCLAF_Base
{
public:
    NqCLAF_GateSeqSizeMenu() = default;
    NQ_COMBO_BOX_LOOK_METHODS

    // The height fraction of the box's font for a text of this length.
    static double fontFraction (double fontSize, int textLength);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_GateSeqSizeMenu)
};

#undef NQ_COMBO_BOX_LOOK_METHODS

// The shaper panel's tab bar: plain dark tabs, the front one in its own
// colour, their texts in the "Medium" face.
class NqCLAF_TabbedComp : public NqCLAF_Base
{
public:
    NqCLAF_TabbedComp() = default;

    int getTabButtonSpaceAroundImage() override;
    int getTabButtonOverlap (int tabDepth) override;
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    juce::Rectangle<int> getTabButtonExtraComponentBounds (const juce::TabBarButton&, juce::Rectangle<int>& textArea,
                                                           juce::Component& extraComp) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

    // The fill of a tab's active area.
    static juce::Colour tabFill (juce::Colour tabColour, bool frontTab, bool mouseOver);

    static constexpr juce::uint32 backTabArgb = 0xff202020;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_TabbedComp)
};
