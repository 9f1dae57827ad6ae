// One band of the Xover model: drive, Haas widening, pan, level and a dry/wet mix.
#pragma once

#include "engine/effects/utilities/NqHaas.h"
#include "engine/effects/common/FxDryWetMixer.h"
#include "engine/filters/GainPanStage.h"
#include "engine/filters/NqOverDrive.h"

#include <juce_dsp/juce_dsp.h>

// Works in place on one stereo band. The owner sets the controls once per
// block; the gain glides over 0.03 s, the pan and the mix over 0.05 s.
class XoverBandProc : public juce::dsp::ProcessorBase
{
public:
    XoverBandProc();
    ~XoverBandProc() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Ramps snapped, the Haas delays and the mixer's dry store cleared.
    void reset() noexcept override;

    // Snaps the drive, level and pan ramps only; the Haas delay glide and the
    // mixer's dry store carry on.
    void snapRamps() noexcept;

    void setLevelDecibels (float decibels) noexcept { stage.gain.setGainDecibels (decibels); }
    void setPan (float position) noexcept { stage.panner.setPan (juce::jlimit (-1.0f, 1.0f, 2.0f * position - 1.0f)); }
    void setHaasBalance (float balance) noexcept { haas.setBalance (balance); }
    void setDrive (float amount) noexcept { drive.setDrive (amount); }
    void setMix (float proportion) noexcept { bandMixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, proportion)); }

    const NqHaas& getHaas() const noexcept { return haas; }
    float getGainDecibels() const noexcept { return stage.gain.getGainDecibels(); }

    // Stage bypass flags; nothing in the model sets them.
    bool driveBypassed = false, haasBypassed = false, panBypassed = false, gainBypassed = false;

private:
    GainPanStage stage;
    NqHaas haas;
    NqOverDrive drive;
    FxDryWetMixer bandMixer{ 0 };
    juce::HeapBlock<char> dryStorage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XoverBandProc)
};
