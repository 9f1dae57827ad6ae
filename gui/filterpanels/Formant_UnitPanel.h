#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_Sliders.h"
#include "gui/lookandfeel/NqCLAF_Numbox.h"
#include "gui/widgets/FxModKnob.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "gui/widgets/SelectorButtonRows.h"
#include "gui/widgets/FollowingAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class PropertyBinder;

// One of the formant page's four vowel units. It plays one vowel (its vowel
// box, a host parameter) or, in morph mode, glides through three vowels by
// the morph bar (a host parameter) with its own pair of modulation slots.
// The voice row picks men's, women's or children's formants.
class Formant_UnitPanel : public NqGuiBase, private juce::Value::Listener
{
public:
    Formant_UnitPanel();
    ~Formant_UnitPanel() override;

    void bindToModel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree tree, PropertyBinder& binder,
                      int unitIndex);
    void applyTreeValues (const juce::ValueTree& tree);
    void resetToDefaults();
    void connectModSlots();
    // Shows the vowel box, or the three morph vowels with their bar and slots.
    void updateMorphMode();

    void resized() override;

    // The unit's names: its letter in the vowel, morph and morph-vowel rows.
    static juce::String vowelPrefix (int unit);
    static juce::String morphPrefix (int unit);
    static juce::String morphVowelPrefix (int unit);
    static constexpr float morphVowelDefaults[3] = { 0.0f, 1.0f, 3.0f };

    int getUnitIndex() const noexcept { return unitIndex; }

    juce::Label title;
    juce::TextButton morphButton;
    NqModulatableKnob vowelKnob;
    VowelModeButton voiceRow;
    std::array<juce::Slider, 3> morphVowels;
    PairOfModKnobs morphSlots;
    juce::Slider morphSlider;

private:
    void valueChanged (juce::Value& value) override;

    juce::SharedResourcePointer<NqCLAF_NumboxNoBg> numboxLook;
    juce::SharedResourcePointer<NqCLAF_HoriSlider> sliderLook;
    juce::SharedResourcePointer<NqCLAF_LabelNoBg> labelLook;
    juce::SharedResourcePointer<NqCLAF_DirButtonNoBg> buttonLook;
    int unitIndex = 0;
    std::unique_ptr<FollowingSliderAttachment> morphAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Formant_UnitPanel)
};
