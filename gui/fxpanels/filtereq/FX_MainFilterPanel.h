#pragma once

#include "gui/editor/racks/FX_UnitPanelBase.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "gui/widgets/OwnedDelay.h"
#include "gui/widgets/SelectorButtonRows.h"
#include "gui/widgets/FollowingAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The filter section's place in the effect rack: its power button switches
// the whole section (host parameter "A0_a0"), a column of the six filter
// models selects the section's model ("A0_e0"), the CTRL SEQ box assigns a
// track to the section ("A0_0"), and its unit presets hold the whole filter
// section. The unit cannot be deleted.
class FX_MainFilterPanel : public FX_UnitPanelBase
{
public:
    FX_MainFilterPanel (int typeId, FxDataHandler& fxData);
    ~FX_MainFilterPanel() override;

    void resized() override;
    void resetToDefaults() override;
    std::unique_ptr<juce::XmlElement> createPresetTree (const juce::String& presetName) override;
    void applyPresetTree (const juce::ValueTree& preset) override;
    void powerStateChanged() override;
    void bindToModel (juce::ValueTree fxMainTree, PropertyBinder& binder) override;

    FilterTypeButton& getModelSelector() noexcept { return modelSelector; }

    // The CTRL SEQ track of the filter section, under this name in the unit tree.
    static constexpr const char* trackProperty = "A0_0";
    static constexpr juce::uint32 unitArgb = 0xff353535;

private:
    // Earlier builds kept the unit under the effect prefix "A0_": its track
    // and minimised state move into the unit tree, the old child goes.
    void adoptEarlierUnitTree (juce::ValueTree fxMainTree);

    juce::SharedResourcePointer<NqCLAF_CircleArrowButton> circleArrowLook;
    juce::SharedResourcePointer<NqCLAF_LfoButton> lfoButtonLook;
    FilterTypeButton modelSelector{ true };
    std::unique_ptr<FollowingButtonAttachment> powerAttachment;

    OwnedDelay powerRecheck;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_MainFilterPanel)
};
