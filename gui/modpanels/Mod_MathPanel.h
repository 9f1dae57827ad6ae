#pragma once

#include "engine/ModSourceNameTable.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_Numbox.h"
#include "gui/lookandfeel/NqCLAF_Sliders.h"
#include "gui/modpanels/ModUnitPanel.h"
#include "gui/widgets/SelectorButtonRows.h"

// One source of a math unit: a modulator's drag item dropped on it picks the
// source, "Clear" empties it and the bar below scales it. The source is a
// source row (0 none, 1 to the last source a math unit may read: never a
// math unit's own output); the slot shows its short label in its kind's
// colour.
class ModMathSourcePanel : public NqGuiBase,
                           public juce::DragAndDropTarget,
                           public juce::SettableTooltipClient,
                           private juce::Value::Listener
{
public:
    ModMathSourcePanel();
    ~ModMathSourcePanel() override;

    // Slot 0, 1, 2: source in prefix "c0", "d0", "e0", level in "i0", "j0", "k0".
    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix, int slot);

    void resized() override;
    void enablementChanged() override;
    void refreshSourceDisplay();

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    // The text and colour a stored source row shows.
    static juce::String sourceText (const ModSourceNameTable& names, int row);
    static juce::Colour sourceColour (const GuiColourTheme& theme, int row);

    // The source the slot shows and the engine reads: a stored row beyond
    // the sources a math unit may read (a math unit's own output, a damaged
    // state) reads as none, and stays in the tree as it was stored.
    int getSourceRow() const;
    static int shownRow (const juce::var& stored);
    juce::Slider& getLevelBar() noexcept { return levelBar; }
    juce::TextButton& getClearButton() noexcept { return clearButton; }
    const juce::DrawablePath& getLabelDrawable() const noexcept { return labelDrawable; }
    const juce::String& getShownText() const noexcept { return shownText; }
    juce::Colour getShownColour() const noexcept { return shownColour; }

private:
    void valueChanged (juce::Value&) override;

    juce::SharedResourcePointer<ModSourceNameTable> names;
    juce::SharedResourcePointer<NqCLAF_ClearButton> clearLook;
    juce::SharedResourcePointer<NqCLAF_BarSlider> barLook;
    juce::Rectangle<float> backgroundArea, textArea;
    juce::Value sourceValue; // the unit's source property
    juce::TextButton clearButton;
    juce::Slider levelBar;
    juce::DrawablePath labelDrawable;
    juce::DrawablePath backgroundDrawable;
    juce::String shownText;
    juce::Colour shownColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModMathSourcePanel)
};

// How a math unit combines the result so far with the next source: "+", "-"
// or "*" (0, 1, 2).
class MathOpButton : public TimerSelectorRow
{
public:
    MathOpButton();

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& property);

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MathOpButton)
};

// The unit of one math modulator (types 52 to 55, prefixes "M_J0_" ..
// "M_J3_"): three source slots joined by two operation rows, then "Smooth"
// and "Level".
class Mod_MathPanel : public ModUnitPanel
{
public:
    Mod_MathPanel (int typeId, ModDataHandler* model);
    ~Mod_MathPanel() override;

    void bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder) override;
    void resetToDefaults() override;
    void powerStateChanged() override;
    void resized() override;

    ModMathSourcePanel& getSlot (int i) noexcept { return slots[(size_t) i]; }
    MathOpButton& getOperation (int i) noexcept { return operations[(size_t) i]; }
    juce::Slider& getSmoothKnob() noexcept { return smoothKnob; }
    juce::Slider& getLevelKnob() noexcept { return levelKnob; }
    juce::Label& getSmoothLabel() noexcept { return smoothLabel; }
    juce::Label& getLevelLabel() noexcept { return levelLabel; }
    const juce::DrawablePath& getDivider() const noexcept { return divider; }

    static constexpr int firstType = 52;

    // The "Smooth" and "Level" knobs.
    static const ModPanelKit::Control smoothRow, levelRow;

private:
    void setUpMathLabel (juce::Label& label, const juce::String& text);
    void setUpMathKnob (juce::Slider& knob, const ModPanelKit::Control& row);
    void bindMathKnob (juce::Slider& knob, PropertyBinder& binder, const ModPanelKit::Control& row);

    juce::SharedResourcePointer<NqCLAF_Numbox> numboxLook;
    juce::SharedResourcePointer<NqCLAF_Label> labelLook;
    juce::DrawablePath divider;
    std::array<ModMathSourcePanel, 3> slots;
    std::array<MathOpButton, 2> operations;
    juce::Label smoothLabel;
    juce::Slider smoothKnob;
    juce::Label levelLabel;
    juce::Slider levelKnob;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_MathPanel)
};
