#pragma once

#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "gui/modpanels/ModDisplayBase.h"
#include "gui/modpanels/ModKnobGroup.h"
#include "gui/modpanels/ModUnitPanel.h"
#include "gui/widgets/NqModulatableKnob.h"

#include <array>

// The envelope follower's output level as a trace that sweeps from left to
// right, one point per 55 ms poll of the unit's EnvfUnitRecord.
class EnvfDispPanel : public SweepTraceDisplay
{
public:
    EnvfDispPanel (ModDataHandler* model, int unitIndex);

    void resized() override;

    static constexpr int pollIntervalMs = 55;

private:
    void poll() override;

    ModDataHandler* model;
    const int unitIndex;
    const juce::Colour traceColour;
    juce::DrawablePath frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvfDispPanel)
};

// The follower's four knobs: In Gain and Delay on top, Rise and Fall below.
class Mod_EnvfNumboxPanel : public ModKnobGroup<4, NqCLAF_Label>
{
public:
    Mod_EnvfNumboxPanel();

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_EnvfNumboxPanel)
};

// The unit of one envelope follower (modulator types 12 to 15).
class Mod_EnvfPanel : public ModUnitPanel
{
public:
    Mod_EnvfPanel (int typeId, ModDataHandler* model);
    ~Mod_EnvfPanel() override;

    void bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder) override;
    void resetToDefaults() override;
    void powerStateChanged() override;
    void resized() override;

    static const ModPanelKit::Control& sideChainControl();
    static const std::array<ModPanelKit::Control, 4>& knobControls();

    // The knob texts: "+12 dB", "-24 dB"; "0 ms" .. "999.9 ms", then "1 s".
    static juce::String inputGainText (double v);
    static juce::String delayText (double v);

    static constexpr float sizeFactor = 0.75f;

    juce::SharedResourcePointer<NqCLAF_LfoButton> switchLook;
    EnvfDispPanel display;
    Mod_EnvfNumboxPanel knobGrid;
    juce::TextButton extButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_EnvfPanel)
};
