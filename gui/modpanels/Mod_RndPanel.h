#pragma once

#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "gui/modpanels/ModDisplayBase.h"
#include "gui/modpanels/ModKnobGroup.h"
#include "gui/modpanels/ModUnitPanel.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "gui/widgets/RateCtrlPanel.h"

#include <array>

// A chart recorder of the random modulator's output: once the engine's
// clock has moved, one point per 55 ms poll at the value it last published;
// a grey centre line while the unit is bipolar.
class SahDispPanel : public SweepTraceDisplay
{
public:
    SahDispPanel (ModDataHandler* model, int unitIndex);

    void resized() override;
    void rebuildBackground();

    const juce::DrawablePath& getCentreLine() const noexcept { return centreLine; }
    bool isRunning() const noexcept { return running; }

    static constexpr int pollIntervalMs = 55;

private:
    void poll() override;

    ModDataHandler* model;
    const int unitIndex;
    const juce::Colour traceColour;
    juce::Path framePath, centreLinePath;
    float lastPhase = 0.0f, value = 1.0f;
    bool running = false, lastBipolar = false, layoutChanged = false;
    juce::DrawablePath frame, centreLine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SahDispPanel)
};

// The random unit's Smooth and Output knobs.
class Mod_SahNumboxPanel : public ModKnobGroup<2, NqCLAF_Label>
{
public:
    Mod_SahNumboxPanel();

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_SahNumboxPanel)
};

// The unit of one random (sample and hold) modulator (types 8 to 11).
class Mod_RndPanel : public ModUnitPanel
{
public:
    Mod_RndPanel (int typeId, ModDataHandler* model);
    ~Mod_RndPanel() override;

    void bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder) override;
    void resetToDefaults() override;
    void powerStateChanged() override;
    void resized() override;

    static const std::array<ModPanelKit::Control, 2>& switchControls();
    static const std::array<ModPanelKit::Control, 2>& knobControls();

    static constexpr float sizeFactor = 0.81909549f;

    juce::SharedResourcePointer<NqCLAF_LfoButton> switchLook;
    SahDispPanel display;
    std::array<juce::TextButton, 2> switches; // "Bi", "Lin"
    juce::Component switchRow;
    RateCtrlPanel rateControl;
    Mod_SahNumboxPanel knobColumn;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_RndPanel)
};
