#pragma once

#include "gui/fxpanels/ModFxPanel.h"
#include "gui/lookandfeel/NqCLAF_Sliders.h"
#include "gui/widgets/FxModKnob.h"

// The formant unit. Its upper strip shows the vowel: one "Vowel" knob, or
// with "Morph" on three vowel boxes over a morph slider with its two
// modulation slots. Then the voice character row (Men, Women, Children) and
// Smooth, Gain and Mix side by side.
//
// Which vowel controls show follows the stored morph switch whenever it
// changes: a click, and also undo, a unit preset, a state load or the host.
class FX_VowelPnl : public ModFxPanel, private juce::Value::Listener
{
public:
    FX_VowelPnl (int type, FxDataHandler& fxData);
    ~FX_VowelPnl() override;

    void resized() override;

    enum Cell
    {
        smoothCell,
        gainCell,
        mixCell
    };

    bool showsMorph() const { return morphToggle.getToggleState(); }

    juce::Label vowelCaption;
    NqModulatableKnob vowelKnob;
    VowelModeButton characterRow;
    std::array<juce::Slider, 3> vowelBoxes;
    PairOfModKnobs morphSlots;
    juce::Slider morphSlider;
    juce::TextButton morphToggle;

    // The rounded rectangles behind the vowel strip and the character row.
    const std::vector<juce::Rectangle<int>>& getFrameAreas() const noexcept { return frameAreas; }

private:
    void bindExtras (PropertyBinder& binder) override;
    void resetExtras() override;
    void valueChanged (juce::Value&) override;

    juce::SharedResourcePointer<NqCLAF_HoriSlider> sliderLook;
    juce::DrawablePath frames;
    std::vector<juce::Rectangle<int>> frameAreas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_VowelPnl)
};
