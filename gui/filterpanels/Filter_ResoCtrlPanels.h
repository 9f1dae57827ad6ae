#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "gui/widgets/RateCtrlPanel.h"
#include "gui/widgets/SelectorButtonRows.h"

class PropertyBinder;

// The sub-panels of the band-pass page. None of their values is a host
// parameter: all live in the filter section's tree under "A2_" names.

// The LFO that sweeps the bands: waveform, free or synced rate, depth and
// the bipolar switch.
class Filter_ResoLfoCtrlPanel : public NqGuiBase
{
public:
    Filter_ResoLfoCtrlPanel();
    ~Filter_ResoLfoCtrlPanel() override;

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder);
    void loadFromTree (const juce::ValueTree& tree);
    void resetToDefaults();
    void connectModulationSlots();

    void resized() override;

    // "+" above the middle, -100% .. +100%.
    static juce::String bipolarPercentText (double value);

    juce::SharedResourcePointer<NqCLAF_LabelNoBg> labelLook;
    juce::SharedResourcePointer<NqCLAF_VerticalLabelNoBg> verticalLabelLook;
    juce::SharedResourcePointer<NqCLAF_LfoButton> lfoButtonLook;
    juce::DrawablePath separator;
    juce::Label caption;
    LFO_WaveformButton waveformRow { false };
    RateCtrlPanel rateControl { juce::Colour (0xffd0d0d0) };
    juce::Label amountLabel;
    NqModulatableKnob amountKnob;
    juce::TextButton bipolarButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_ResoLfoCtrlPanel)
};

// The envelope follower that moves the bands with the input level.
class Filter_ResoEnvCtrlPanel : public NqGuiBase
{
public:
    Filter_ResoEnvCtrlPanel();
    ~Filter_ResoEnvCtrlPanel() override;

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder);
    void loadFromTree (const juce::ValueTree& tree);
    void resetToDefaults();
    void connectModulationSlots();

    void resized() override;

    // -24 dB .. +24 dB in tenths, "+" above the middle.
    static juce::String inputGainText (double value);

    enum Knob
    {
        attack = 0,
        release,
        inputGain,
        amount
    };

    juce::SharedResourcePointer<NqCLAF_LabelNoBg> labelLook;
    juce::SharedResourcePointer<NqCLAF_VerticalLabelNoBg> verticalLabelLook;
    juce::DrawablePath separator;
    juce::Label caption;
    std::array<juce::Label, 4> labels;
    std::array<NqModulatableKnob, 4> envKnobs;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_ResoEnvCtrlPanel)
};

// The two modulation slots of the band frequencies, with a diagram that
// wires them to the three bands.
class Filter_ResoBpModPanel : public NqGuiBase
{
public:
    Filter_ResoBpModPanel();

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix);
    void clearSlots();
    void connectModulationSlots();

    void resized() override;

    juce::DrawablePath diagram;
    std::array<FxModKnob, 2> slots;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_ResoBpModPanel)
};

// Shared set-up of the page's and the sub-panels' labels.
namespace ResoPanelStyle
{
    // Centred, not editable, theme colours on the given background.
    void setUpLabel (juce::Label& label, juce::LookAndFeel& look, juce::Colour background, double fontSize,
                     const juce::String& face);
    // A modulatable number box with two slots under it.
    void setUpSmallModKnob (NqModulatableKnob& knob, const juce::String& name, const juce::String& tooltip,
                            double fontSize);
}
