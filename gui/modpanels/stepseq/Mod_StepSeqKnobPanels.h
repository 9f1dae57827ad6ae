#pragma once

#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/modpanels/ModKnobGroup.h"

// The step sequencer's "Gate" and "Output" knobs, side by side under the
// step bars. A change of either tells the unit panel (10 ms later, once per
// burst) so that its bars draw the new gate or level.
class Mod_StepSeqNumboxPanel : public ModKnobGroup<2, NqCLAF_Label>, private juce::Value::Listener
{
public:
    Mod_StepSeqNumboxPanel();
    ~Mod_StepSeqNumboxPanel() override;

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix);

    static const std::array<ModPanelKit::Control, 2>& controls();

    NqModulatableKnob& getGateKnob() noexcept { return knobs[0]; }
    NqModulatableKnob& getOutputKnob() noexcept { return knobs[1]; }

    void resized() override;

private:
    void valueChanged (juce::Value& value) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_StepSeqNumboxPanel)
};

// The step sequencer's extra parameters "Shuffle", "Jitter" and "Smooth",
// in one column at the unit's right edge while "Show" is on.
class Mod_StepSeqExpansionPanel : public ModKnobGroup<3, NqCLAF_Label>
{
public:
    Mod_StepSeqExpansionPanel();

    static const std::array<ModPanelKit::Control, 3>& controls();

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_StepSeqExpansionPanel)
};
