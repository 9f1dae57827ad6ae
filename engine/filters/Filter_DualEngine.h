// Filter-section model "Dual": two filters in series or in parallel inside a 2x oversampler.
#pragma once

#include "engine/dsp/HalfBandOversampler2x.h"
#include "engine/filters/DualFilterfProc.h"
#include "engine/filters/Filter_EngineBase.h"

#include <array>
#include <memory>

// F1 and F2 are each switched on or off and each run as a morphing
// state-variable filter or a ladder. In series the signal goes through F1
// then F2; in parallel both get the input and their outputs are averaged,
// so a filter that is off contributes the dry signal. A filter that is off
// keeps its state and ramps frozen until it is switched on again.
//
// The display curve is computed on the message thread (DualDisplayResponse)
// from what the filters publish through FilterEngineData::dualDisplayInputs.
class Filter_DualEngine : public Filter_EngineBase
{
public:
    Filter_DualEngine (FilterEngineData& filterData, ModDataHandler& modData, FxDataHandler& fxData,
                       GateCtrlSeqData& gateData);
    ~Filter_DualEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Snaps both filters' ramps; filter states, cutoff glides and the
    // oversampler carry on.
    void reset() noexcept override;

    // Resets both filters (cutoffs glide up from the bottom again) and the
    // oversampler, as after a switch to this model.
    void restart() noexcept override;

    int getLatencyInSamples() const noexcept override;

    const DualFilterfProc& getFilter (int index) const noexcept { return filters[static_cast<size_t> (index)]; }

    // While every filter that is on runs its state-variable mode, stereo
    // blocks run through one loop per sample (up, the filters on both
    // oversampled samples, down) rather than in passes over the block; both
    // give the same output to the bit. The plain path always takes the
    // passes, as the ladder mode and other channel counts do (for tests that
    // compare the two).
    void usePlainPath (bool plain) noexcept { plainPath = plain; }

    enum Route
    {
        serialRoute = 0,
        parallelRoute = 1
    };

private:
    void processOversampled (juce::dsp::AudioBlock<float> block, int route, bool on1, bool on2) noexcept;
    void processFused (juce::dsp::AudioBlock<float> block, int route, bool on1, bool on2) noexcept;
    void publishDisplayValues (bool on1, bool on2) noexcept;

    std::array<DualFilterfProc, 2> filters;
    std::array<bool, 2> lastPower{ { true, true } };
    int oversamplingFactor = 2;
    bool plainPath = false;
    HalfBandOversampler2x oversampler;
    juce::HeapBlock<char> parallelStorage;
    juce::dsp::AudioBlock<float> parallelBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_DualEngine)
};
