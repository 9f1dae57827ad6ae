// Output stage of the filter section: its pan and level after the filter model.
#pragma once

#include "engine/CurveTables.h"
#include "engine/filters/GainPanStage.h"

#include <juce_dsp/juce_dsp.h>

class FilterEngineData;
class ModDataHandler;
struct FxModSlot;

// Reads the section pan and level (with their modulation) once per block and
// glides to them: the pan over the panner's 0.05 s ramps with the
// square-root 3 dB rule (unity at the centre, sqrt 2 on the near side at
// either end), the level over 5 ms.
class NqVantor_AmpEngine : public juce::dsp::ProcessorBase
{
public:
    NqVantor_AmpEngine (FilterEngineData& filterData, ModDataHandler& modData);
    ~NqVantor_AmpEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // process in its two steps, for an owner that reads the knobs before it
    // decides whether the audio needs the stage: the pan and level targets
    // of this block, then the pan and level applied to the block.
    void updateOutputControls (int numSamples) noexcept;
    void processStage (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    // Whether processStage takes its one pass over the block at rest: it then
    // moves no ramp, so the stage run again gives what it gave the first time.
    bool takesRestingPass (const juce::dsp::ProcessContextReplacing<float>& context) const noexcept;

    // That pass, for an owner that would otherwise scan the block first: it
    // also tells whether the block, as it came in, held a NaN or an infinity
    // (the samples with an all-ones exponent). Only where takesRestingPass.
    bool processRestingFindingNonFinite (const juce::dsp::AudioBlock<float>& block) noexcept;

    // Neither the pan nor the level glides: the stage multiplies by what it
    // holds and a block leaves it as it was.
    bool isAtRest() const noexcept;

    // The stored pan and level are the ones last read and neither is
    // modulated: updateOutputControls would set nothing.
    bool holdsInputs() const noexcept;

    // Always runs JUCE's panner and gain, also at rest (for tests that compare).
    void usePlainStage (bool plain) noexcept { plainStage = plain; }

    // The 56-channel modulation block of the current host block (not owned).
    juce::dsp::AudioBlock<float> modulationBlock;

    const GainPanStage& getStage() const noexcept { return stage; }

private:
    float readKnob (const FxModSlot& slot, int numSamples) const noexcept;

    juce::SharedResourcePointer<SharedFxCurveTables> fxCurveTables;
    juce::SharedResourcePointer<SharedFxCurveTables> fxCurveTablesHold;
    juce::SharedResourcePointer<CurveTableSet> curveTables;
    juce::dsp::ProcessSpec spec{ 44100.0, 0, 2 };
    GainPanStage stage;
    float heldPan = 0.0f;                             // the pan the panner was last given
    int panRampSteps = 0;                             // its volume ramps' length (JUCE's 0.05 s)
    int panRampSamplesLeft = 0;                       // samples the panner may still glide
    float heldPanValue = 0.0f, heldLevelValue = 0.0f; // the stored values last read
    bool knobsHeld = false;                           // ... and neither was modulated
    bool plainStage = false;
    bool panBypassed = false;
    bool gainBypassed = false;
    FilterEngineData* filterData;
    ModDataHandler* modData;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqVantor_AmpEngine)
};
