#pragma once

#include "gui/editor/racks/FX_UnitPanelBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The unit of an effect type whose own panel does not exist yet: the real
// unit frame (header with title, power, minimise, CTRL SEQ box, the unit
// menu) with an empty body, bound to the unit's power, minimised state and
// CTRL SEQ track. Its identity comes from the effect type table.
class FX_FrameOnlyPanel : public FX_UnitPanelBase
{
public:
    FX_FrameOnlyPanel (int typeId, FxDataHandler& fxData);
    ~FX_FrameOnlyPanel() override;

    void bindToModel (juce::ValueTree fxMainTree, PropertyBinder& binder) override;
    void resetToDefaults() override;
    void powerStateChanged() override;
    void resized() override;

    // The filter section's unit saves and loads the whole filter section.
    std::unique_ptr<juce::XmlElement> createPresetTree (const juce::String& presetName) override;
    void applyPresetTree (const juce::ValueTree& preset) override;

    // The header colour of the filter section's unit.
    static constexpr juce::uint32 filterUnitArgb = 0xff353535;

private:
    // The filter section's unit switches the host parameter "A0_a0".
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> powerAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_FrameOnlyPanel)
};
