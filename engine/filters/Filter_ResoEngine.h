// Filter-section model "3BP": three resonant band-passes swept by two LFOs and an envelope follower.
#pragma once

#include "engine/dsp/EnvelopeFollower.h"
#include "engine/dsp/LfoPair.h"
#include "engine/filters/Filter_EngineBase.h"
#include "engine/filters/NqOverDrive.h"
#include "engine/filters/ResoBandPassFilter.h"

#include <array>

struct FxModSlot;

// The stereo input is copied to three band-passes whose outputs are summed
// (band 2 at 0.707). Each band's position is its knob plus the sweep of the
// LFO the routing mode gives it plus the envelope, glided by the smoothing
// control and mapped into the frequency range set by the two range knobs.
// Band 1 leans left and band 3 right by the spread. The drive sits before
// the bands or after the sum. No oversampling, no latency.
//
// The band positions and the resonance are published through
// FilterEngineData::bandPassDisplay for the display.
class Filter_ResoEngine : public Filter_EngineBase
{
public:
    static constexpr int numBands = 3;

    Filter_ResoEngine (FilterEngineData& filterData, ModDataHandler& modData, FxDataHandler& fxData,
                       GateCtrlSeqData& gateData);
    ~Filter_ResoEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Every ramp and the drive snap to their targets; the bands, their
    // positions, the LFOs and the envelope follower carry on.
    void reset() noexcept override;

    // reset, then clears the bands and restarts the glides: positions from 0,
    // the resonance, drive and envelope depth from their raw knob values
    // toward their mapped targets; the LFOs and the envelope follower start
    // again, and the first block takes the LFO rates, depths and the spread
    // without a glide.
    void restart() noexcept override;

    // Knob 0..1 to Hz for the range ends: 50 Hz .. 8 kHz.
    static float rangeKnobToHz (float x) noexcept;

    // Resonance knob 0..1 to the band-passes' Q: 0.707 .. 12.
    static float resonanceToQ (float x) noexcept;

    const ResoBandPassFilter& getBand (int band) const noexcept { return bandFilters[static_cast<size_t> (band)]; }
    float getBandPosition (int band) const noexcept { return bandPositions[static_cast<size_t> (band)]; }
    float getRangeLowHz() const noexcept { return rangeLowHz; }
    float getRangeHighHz() const noexcept { return rangeHighHz; }
    const LfoPair& getLfos() const noexcept { return lfos; }

private:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    enum ModulatorChannel
    {
        lfo1Channel = 0,
        lfo2Channel = 1,
        invertedLfo1Channel = 2,
        envelopeChannel = 3
    };

    float modulationOf (const FxModSlot& slot, int numSamples, int curve = 0, int index = 128) const noexcept;
    void processChunk (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept;
    void rebuildRange() noexcept;
    void updateLfoAndEnvelope (int numSamples) noexcept;
    void renderModulators (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept;
    void updateFilterControls (int numSamples) noexcept;
    void renderBands (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept;
    float rangeHz (float position) const noexcept;
    static void applyRamp (float* data, Ramp& ramp, int numSamples) noexcept;

    float syncModulationScale = 16.0f;
    float displayedResonance = 0.0f;
    std::array<ResoBandPassFilter, numBands> bandFilters;
    std::array<float, numBands> bandPositions{};
    NqOverDrive drive;
    int lfoShape = 0;
    LfoPair lfos;
    EnvelopeFollower envelope;
    Ramp bandOffsetRamp, resonanceRamp, driveRamp, envelopeDepthRamp;
    std::array<Ramp, 3> lfoDepthRamps;   // LFO1, inverted LFO1, LFO2
    std::array<Ramp, 4> spreadGainRamps; // band 1 left, band 1 right, band 3 left, band 3 right
    float rangeLowHz = 90.0f, rangeHighHz = 4400.0f;
    float logRangeLow = 0.0f, logRangeSpan = 0.0f;
    juce::HeapBlock<char> modulatorStorage, bandStorage;
    juce::dsp::AudioBlock<float> modulatorBlock; // LFO1, LFO2, inverted LFO1, envelope
    juce::dsp::AudioBlock<float> bandBlock;      // band k's two channels at 2k and 2k + 1

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_ResoEngine)
};
