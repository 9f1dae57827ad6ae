// Rack engine of the TREMVERB unit.
#pragma once

#include "engine/effects/reverbs/NqReverbEngineBase.h"
#include "engine/effects/reverbs/NqSmpTremolo.h"

// The plate reverb with a tremolo before it ("Pre": the reverb gets the
// chopped input, so its tail stays smooth) or after it ("Post": the tail
// itself is chopped); a stored position other than those two runs the reverb
// without tremolo. The tremolo rate is free (0.01 .. 20 Hz) or a note
// division of the host tempo that follows the song position while the host
// plays.
class NqTremVerbEngine : public NqReverbEngineBase
{
public:
    static constexpr int tremoloPre = 0;
    static constexpr int tremoloPost = 1;
    static constexpr int numDivisions = 9;     // 4/1 .. 1/64
    static constexpr int firstRateDivision = 5; // getSyncedRateHz's index of four bars

    NqTremVerbEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqTremVerbEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // Free rate knob 0..1 to (96^x - 1) / 95 x 19.99 + 0.01 Hz.
    static float freeRateHz (float knob) noexcept;

    const NqSmpTremolo& getTremolo() const noexcept { return tremolo; }

private:
    void updateTremolo (int numSamples) noexcept;
    float syncedRateHz (int numSamples) noexcept;

    NqSmpTremolo tremolo;
    KnobMappingCache<1> rateOfKnob, depthOfKnob; // their exp and pow run only when a knob moved

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqTremVerbEngine)
};
