// Filter-section model "SVF": saturating state-variable filter with LP-BP-HP morph.
#pragma once

#include "engine/dsp/HalfBandOversampler2x.h"
#include "engine/dsp/TailSilence.h"
#include "engine/filters/Filter_EngineBase.h"
#include "engine/filters/NqOverDrive.h"
#include "engine/filters/TptSvfKernel.h"

#include <memory>

struct FxModSlot;

// Two channels, the right one's cutoff shifted by up to three octaves against
// the left; drive before or after the filter; the cutoff glides at the smooth
// knob's rate. Runs inside a 2x oversampler whose latency it reports.
//
// The kernel's coefficients are computed from the host rate while it runs at
// twice that rate, so the effective cutoff is twice the mapped frequency.
//
// For the display it only publishes the cutoff, resonance and morph knob
// values through FilterEngineData::svfDisplayInputs; SvfDisplayResponse turns
// them into the curve on the message thread.
class Filter_SvfEngine : public Filter_EngineBase
{
public:
    Filter_SvfEngine (FilterEngineData& filterData, ModDataHandler& modData, FxDataHandler& fxData,
                      GateCtrlSeqData& gateData);
    ~Filter_SvfEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Gives the ramps their lengths (steps of one control sub-block) and snaps
    // them; the filter, the oversampler and the cutoff glide carry on.
    void reset() noexcept override;

    // reset, then clears the filter and oversampler states and starts the
    // cutoff glide again from the bottom, as after a switch to this model.
    void restart() noexcept override;

    int getLatencyInSamples() const noexcept override;

    // The filter and the oversampler hold only zeros.
    bool isAtRest() const noexcept override;
    void processSilence (int numSamples) noexcept override;
    bool restsOnHeldInputs() const noexcept override;

    // Resonance knob 0..1 to the kernel's resonance amount 0 .. 0.99998.
    static float resonanceCurve (float x) noexcept;

    // Cutoff knob 0..1 to Hz: 20 Hz up to min(22000, max(8000, half the host rate)).
    static float cutoffCurve (float x, double hostRate) noexcept;

    // Stereo blocks run through one loop per sample (up, drive and filter
    // twice, down) rather than in passes over the block, and a glide step
    // that would set what is already set is skipped; both give the same
    // output to the bit. The plain path takes the passes, as blocks of other
    // channel counts do, and runs every glide step (for tests that compare).
    void usePlainPath (bool plain) noexcept
    {
        plainPath = plain;
        glideResting = false;
    }

    const TptSvfKernel& getKernel() const noexcept { return kernel; }
    const NqOverDrive& getDrive() const noexcept { return drive; }

    // Silent blocks processSilence found nothing to do in (knobs as before,
    // the glide at rest), since construction.
    int getRestingSilentBlockCount() const noexcept { return restingSilentBlocks; }
    float getSmoothedCutoff() const noexcept { return smoothedCutoff; }

private:
    // Reads the knobs; what it sets ends a resting glide (glideResting).
    void updateControls (int numSamples) noexcept;

    // The stored knob values are the ones updateControls last worked from
    // and none is modulated (a modulation assigned since moves no stored
    // value, so it counts too): reading them again would set what is set.
    bool holdsInputs() const noexcept;
    bool anyKnobModulated() const noexcept;
    float readKnob (const FxModSlot& slot, int numSamples) const noexcept;
    void processOversampled (juce::dsp::AudioBlock<float> block) noexcept;
    void filterSubBlock (juce::dsp::AudioBlock<float> subBlock) noexcept;
    void processFused (juce::dsp::AudioBlock<float> block) noexcept;
    template <bool driveAfter>
    void fusedSubBlock (float* const* data, size_t start, size_t end, size_t subBlockLength,
                        HalfBandOversampler2x::StereoSteps& cascades) noexcept;

    // The control steps of processOversampled and filterSubBlock without the audio.
    void glideOversampled (size_t numSamples) noexcept;
    void glideThroughSilence (size_t numSamples) noexcept;
    void glideSubBlock() noexcept;
    bool glideAtRest() const noexcept;
    void publishDisplayValues() noexcept;

    static constexpr float tailFloor = TailSilence::ringFloor; // -100 dBFS

    TptSvfKernel kernel;
    NqOverDrive drive;
    float cutoffTarget = 1.0f;
    float smoothedCutoff = 0.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> morphRamp{ 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> resoRamp{ 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> driveRamp{ 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> offsetRamp{ 0.5f };
    juce::dsp::LookupTableTransform<float> cutoffTable;
    juce::dsp::LookupTableTransform<float> resoTable;
    float publishedMorph = -1.0f, publishedReso = -1.0f, publishedCutoff = -1.0f;
    float displayMorph = 0.0f, displayReso = 0.0f, displayCutoff = 0.0f;
    int offsetRangeOctaves = 1;
    bool statesEmpty = true; // the filter and the oversampler hold only zeros
    bool driveAfterFilter = false;
    bool plainPath = false;

    // What the last glide step applied (glideAtRest compares with it).
    struct GlideValues
    {
        float cutoff = 0.0f, offset = 0.0f, reso = 0.0f, morph = 0.0f, drive = 0.0f;
        int offsetRange = 0;
    };
    GlideValues appliedGlide;

    // The stored knob values updateControls last worked from (inputsHeld: none
    // modulated): cutoff, reso, morph, drive, offset and smooth, then two
    // lanes of 0 that make them two whole vectors, and the two switches.
    struct KnobInputs
    {
        alignas (16) float knobs[8];
        int offsetRange, drivePosition;
    };
    KnobInputs readStoredInputs() const noexcept;
    KnobInputs heldInputs{};
    bool knobsMatchHeld() const noexcept;
    bool inputsHeld = false;
    bool glideApplied = false;

    // The glide was at rest after the last silent block and nothing it
    // depends on was set since (processSilence then skips the glide).
    bool glideResting = false;
    int restingSilentBlocks = 0;
    float smoothingKnob = -1.0f; // the smooth knob smoothingCoefficient was computed from
    HalfBandOversampler2x oversampler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_SvfEngine)
};
