#pragma once

#include "gui/editor/racks/Mod_UnitPanelBase.h"
#include "gui/modpanels/MacroUnitPanel.h"
#include "gui/widgets/OwnedDelay.h"

// A macro unit (type 40: macros 1 to 4, "MCR1-4"; type 41: macros 5 to 8,
// "MCR5-8"). It shows one to four of its macros side by side; the plus and
// minus buttons at its right edge add and remove them, and the unit widens
// or narrows in the rack. All four macros keep their properties in the one
// unit tree ("M_H0_" or "M_H4_"), each under its own prefix. The unit has
// no power switch or drag item of its own: every macro has both.
class Mod_MacroPanel : public Mod_UnitPanelBase, private juce::Value::Listener
{
public:
    Mod_MacroPanel (int typeId, ModDataHandler* model);
    ~Mod_MacroPanel() override;

    void bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder) override;
    void resetToDefaults() override;
    void powerStateChanged() override {}
    float getPanelHeightFactor() const override;
    void resized() override;

    // Unit presets keep each macro under its own key, and applying one sets
    // the macros (their knob and button through the host parameters).
    std::unique_ptr<juce::XmlElement> createPresetTree (const juce::String& presetName) override;
    void applyPresetTree (const juce::ValueTree& preset) override;

    // 0 adds a macro, 1 removes the last one; presses past 1 or 4 macros do nothing.
    void addOrDeleteUnit (int buttonIndex);

    // Macros shown, minus one (0 to 3).
    int getExtraCount() const { return (int) countHolder.getValue(); }

    // The rack width factor for a count of extra macros.
    static float widthFactorFor (int extraCount);

    MacroUnitPanel& getMacro (int i) noexcept { return macros[(size_t) i]; }
    juce::ShapeButton* getAddButton() noexcept { return buttons[0].get(); }
    juce::ShapeButton* getDeleteButton() noexcept { return buttons[1].get(); }
    const juce::StringArray& getMacroPrefixes() const noexcept { return macroPrefixes; }

    static constexpr int firstType = 40;
    static constexpr int numMacros = 4;
    static constexpr int scrollDelayMs = 20;

private:
    void valueChanged (juce::Value&) override;
    void relayoutRack();

    juce::StringArray macroPrefixes;
    std::array<MacroUnitPanel, numMacros> macros;
    std::array<std::unique_ptr<juce::ShapeButton>, 2> buttons;
    juce::Slider countHolder;
    juce::UndoManager* undoManager = nullptr;
    bool listening = false;

    OwnedDelay powerRecheck, scrollToSelf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_MacroPanel)
};
