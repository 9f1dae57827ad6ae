// Rack engine of the Haas widener unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/utilities/NqHaas.h"

// Reads the Haas record once per block and sets the balance of its NqHaas.
// Powered off, the trigger gate crossfades to the dry signal in its off
// state while the unit keeps running on silence. The delay is the effect,
// so no latency is reported.
class NqHaasEngine : public NqFxEngineBase
{
public:
    NqHaasEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqHaasEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Snaps the gate ramps only: the unit's delays keep gliding from where they are.
    void reset() noexcept override;

    const NqHaas& getUnit() const noexcept { return haas; }

private:
    NqHaas haas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqHaasEngine)
};
