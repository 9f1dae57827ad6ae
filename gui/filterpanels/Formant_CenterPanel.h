#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/filterpanels/Formant_XyPanel.h"
#include "gui/filterpanels/RotMotionPanel.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/widgets/NqModulatableKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class FilterEngineData;
class PropertyBinder;

// The middle of the formant page: the rotary motion on the left, the X/Y pad
// with its X and Y boxes in the middle and the Q, Smooth and Gain boxes on
// the right; numbered marks in the corners name the four vowel units.
class Formant_CenterPanel : public NqGuiBase
{
public:
    enum Knob
    {
        xKnob = 0,
        yKnob,
        qKnob,
        smoothKnob,
        gainKnob,
        numKnobs
    };

    explicit Formant_CenterPanel (FilterEngineData& filterData);
    ~Formant_CenterPanel() override;

    void bindToModel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree tree, PropertyBinder& binder);
    void applyTreeValues (const juce::ValueTree& tree);
    void resetKnobs();
    void connectModSlots();

    // Moves the pad's point to the X and Y knobs (not while it is dragged).
    void placePointFromKnobs();
    // Sets the X and Y knobs (and so the host parameters) from the point.
    void setKnobsFromPoint (float x, float y);

    void resized() override;

    // The number-box style the page's boxes share.
    static void styleNumberBox (NqModulatableKnob& knob, const GuiColourTheme& theme);

    static float defaultValue (int knob);

    Formant_XyPanel& getPad() noexcept { return pad; }
    RotMotionPanel& getRotMotion() noexcept { return rotMotion; }
    NqModulatableKnob& getKnob (int index) { return knobs[(size_t) index]; }
    juce::Label& getLabel (int index) { return labels[(size_t) index]; }

private:
    void updateCornerMarks();

    juce::SharedResourcePointer<NqCLAF_LabelNoBg> labelLook;
    Formant_XyPanel pad;
    std::array<juce::DrawablePath, 2> cornerMarks;
    std::array<juce::Label, numKnobs> labels;
    std::array<NqModulatableKnob, numKnobs> knobs;
    RotMotionPanel rotMotion;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Formant_CenterPanel)
};
