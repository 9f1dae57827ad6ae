#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_FilterButtons.h"
#include "gui/lookandfeel/NqCLAF_KnobLooks.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/widgets/FollowingAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class PropertyBinder;

// The "MASTER" strip: input gain, dry/wet and output gain as large knobs on
// their host parameters, and the lock that keeps those three values when a
// whole preset loads. The main panel draws the box behind it; the strip
// itself paints nothing.
class MasterPanel : public NqGuiBase
{
public:
    MasterPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree mainTree, PropertyBinder& binder);
    ~MasterPanel() override;

    void resized() override;

    // Input and output to 0.5, the mix to 1.0, through the attachments to
    // the host parameters.
    void resetToDefaults();

    // The editor's knob, with its centre snap on: values in [0.49, 0.51)
    // rest on 0.5.
    using Knob = FxKnob;

    juce::Label& getTitle() noexcept { return titleLabel; }
    Knob& getInputKnob() noexcept { return gainKnobs[0]; }
    Knob& getOutputKnob() noexcept { return gainKnobs[1]; }
    Knob& getMixKnob() noexcept { return mixKnob; }
    juce::TextButton& getLockButton() noexcept { return lockButton; }

private:
    void setUpKnob (Knob& knob, const juce::String& name, const juce::String& tooltip, double fontSize);

    juce::SharedResourcePointer<NqCLAF_Label> titleLook;
    juce::SharedResourcePointer<NqCLAF_MasterKnob> knobLook;
    juce::SharedResourcePointer<NqCLAF_LockButton> lockLook;
    const juce::Colour titleColour;
    juce::Label titleLabel;
    std::array<Knob, 2> gainKnobs;
    Knob mixKnob;
    juce::TextButton lockButton;
    std::array<std::unique_ptr<FollowingSliderAttachment>, 3> attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterPanel)
};
