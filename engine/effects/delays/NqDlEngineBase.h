// Base of the rack's delay engines: stereo delay line, feedback loop, tone filters, mix, ducking, reverse.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/common/FastTanh.h"
#include "engine/dsp/StereoDelayRing.h"
#include "engine/dsp/TailSilence.h"
#include "engine/effects/delays/FxDelayBuffer.h"
#include "engine/effects/common/NqDucker_Engine.h"
#include "engine/filters/OnePoleTpt.h"

#include <algorithm>
#include <array>

struct DelayParamsBase;

// Turns the shared delay record into settings once per block and runs the
// delay kernel: the line receives the input minus the saturated feedback,
// its read passes the engine's loop stage (nothing, or a band-pass), then a
// high-pass and a low-pass; ping-pong cross-feeds the two lines.
//
// Room for the longest delay the engine can ever be asked for (the line
// limit at the lowest tempo) is reserved in prepare, but the line in use, and
// so the memory written, follows the time limit of the current tempo: a
// slower tempo lengthens it at the end of the current line, and until then
// the limit stays at what the line holds. Derived engines call runDelayBlock from
// process with their record and, where they need them, a stage that works on
// the block before the line (the resonator) and a loop stage (band-pass,
// delay sweep).
class NqDlEngineBase : public NqFxEngineBase
{
public:
    static constexpr int maxChannels = 2;
    static constexpr float shortestDelaySeconds = 0.03f;
    static constexpr float lowestTempo = 10.0f; // the floor of the tempo reciprocal

    NqDlEngineBase (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqDlEngineBase() override;

    // The handler's first scratch block holds the delay mixer's dry samples.
    void setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept override;

    // 9 beats at the tempo but at least 1.5 s: 4.5 s at 120 BPM.
    static float longestDelayForTempo (float inverseTempo) noexcept;

    float getDelayTimeLeft() const noexcept { return delayTimeLeft; }
    float getDelayTimeRight() const noexcept { return delayTimeRight; }
    float getMaxDelaySeconds() const noexcept { return maxDelaySeconds; }
    float getLineCapacitySeconds() const noexcept;
    float getFeedbackTarget() const noexcept { return feedbackRamp.getTargetValue(); }
    // Where the feedback and the tone positions are in their glides (views for tests).
    float getFeedbackNow() const noexcept { return feedbackRamp.getCurrentValue(); }
    float getHighPassPosition() const noexcept { return highPassRamp.getCurrentValue(); }
    float getLowPassPosition() const noexcept { return lowPassRamp.getCurrentValue(); }
    float getWetProportion() const noexcept { return delayMixer.getWetMixProportion(); }
    const NqDucker_Engine& getDucker() const noexcept { return ducker; }

protected:
    // The stage a derived engine runs inside the loop: its say over the
    // per-sample delay (delayFor), a look at each channel's input sample as it
    // enters the line (input), the step between the line read and the tone
    // filters (process), and its last word on the wet block before ducking
    // and mix (endBlock). Engines pass their own type with the same members.
    struct PlainLoop
    {
        // False for a loop whose delayFor ignores the glided line time: the
        // kernel then skips that glide.
        static constexpr bool followsLineTime = true;

        void beginSubBlock (int /*numSamples*/) noexcept {}
        float delayFor (int /*channel*/, int /*sample*/, float smoothedDelay) noexcept { return smoothedDelay; }
        void input (int /*channel*/, float /*x*/) noexcept {}
        float process (int /*channel*/, float x) noexcept { return x; }
        void endSample() noexcept {}
        void endBlock (const juce::dsp::AudioBlock<float>& /*wet*/) noexcept {}
    };

    struct NoPreStage
    {
        void operator() (const juce::dsp::AudioBlock<float>&) noexcept {}
    };

    static constexpr int subBlockSize = 32; // the loop stage's control rate

    // Allocates for the host's rate and block size and for delays up to worstCaseSeconds (what the
    // line must hold at the lowest tempo), prepares the reverse buffer, ducker, filters and mixer.
    void prepareDelay (const juce::dsp::ProcessSpec& newSpec, double worstCaseSeconds);

    // Empties the line, filters, feedback, ducker and reverse buffer; the next
    // block takes its delay times, feedback, tone, input gain and mix without
    // a glide.
    void clearState() noexcept;

    // The time limit from the tempo, held within the line; asks the line for
    // the length that limit needs.
    void updateMaxDelay() noexcept;

    // The longest delay, in samples, at which the unit may still read a
    // sample it holds (line, loop stage and pre-stage together): how long its
    // tail must stay under the silence floor before it is ended. The base
    // gives the glided line times; engines whose reads reach further add to it.
    virtual double longestReadSamples() const noexcept;

    // Left and right delay time of this block (seconds), at most timeLimit.
    void updateDelayTimes (const DelayParamsBase& record, int numSamples) noexcept;

    // Power, times, feedback, tone filters, mix and input gain of this block;
    // returns whether the unit is on.
    bool updateParameters (const DelayParamsBase& record, int numSamples) noexcept;

    void setDuckerParameters (const DelayParamsBase& record) noexcept;

    // The input-level modulation of a slot read at the block's read index.
    float slotModulation (const FxModSlot& slot, int numSamples, int curveType) const noexcept;

    // One block of the whole unit: ducking analysis, gate, settings, dry push,
    // reverse, preStage, the kernel with the loop stage, ducking, wet mix. A
    // block longer than the prepared size runs in pieces of that size.
    template <typename PreStage, typename Loop>
    void runDelayBlock (const juce::dsp::AudioBlock<float>& block, const DelayParamsBase& record, PreStage&& preStage,
                        Loop& loop) noexcept;

    void runDelayBlock (const juce::dsp::AudioBlock<float>& block, const DelayParamsBase& record) noexcept
    {
        PlainLoop loop;
        runDelayBlock (block, record, NoPreStage{}, loop);
    }

    //==========================================================================
    StereoDelayRing delayLine;
    FxDryWetMixer delayMixer{ 0 };
    NqDucker_Engine ducker;
    FxDelayBuffer reverseBuffer;

    float timeLimitSeconds = 1.0e9f; // engines with a shorter range lower it (before prepare)
    bool limitRightTime = true;      // the right time is held to the limit too
    float feedbackScale = 1.2f;
    // Feedback = scale x (knob + modulation) rather than scale x knob + modulation.
    bool feedbackScaleCoversModulation = false;

    // The glides of feedback and tone (set before prepare). By default the
    // feedback and both tone positions take one step of a 1 ms ramp per block.
    // A unit whose feedback glides per sample takes the feedback's sign into
    // its ramp, so an inverted loop glides through 0 instead of jumping.
    double feedbackRampSeconds = 0.001;
    bool feedbackGlidesPerSample = false;
    double toneRampSeconds = 0.001;

    // The glides of the swept delays (modulated and multi-tap): feedback
    // 1.2 x (knob + modulation) gliding per sample over 50 ms, tone positions
    // stepped once per block along a 10 ms ramp.
    void useSweepDelayGlides() noexcept
    {
        feedbackScaleCoversModulation = true;
        feedbackRampSeconds = 0.05;
        feedbackGlidesPerSample = true;
        toneRampSeconds = 0.01;
    }

    bool pingPongAllowed = true;           // the record's ping-pong switch is honoured
    bool invertAllowed = true;             // the record's feedback inversion is honoured
    bool feedbackAddsWhenStraight = false; // outside ping-pong the line gets input plus feedback

    bool timesSnapped = false;
    float maxDelaySeconds = 2.0f;
    float maxDelaySamples = 44100.0f;
    float delayTimeLeft = 0.0f;
    float delayTimeRight = 0.0f;
    bool pingPong = false;
    bool swapChannels = false;
    bool invertFeedback = false;
    bool duckingOn = false;
    bool reverseActive = false;

private:
    template <typename PreStage, typename Loop>
    void runDelayChunk (const juce::dsp::AudioBlock<float>& block, const DelayParamsBase& record, PreStage& preStage,
                        Loop& loop) noexcept;
    template <typename Loop>
    void processDelayKernel (const juce::dsp::AudioBlock<float>& block, Loop& loop, bool inputQuiet) noexcept;
    template <typename Loop>
    void runSubBlock (float* const* data, int numChannels, int start, int count, bool cross, float blockFeedback,
                      bool feedbackPerSample, Loop& loop) noexcept;
    // Held in locals for the sample loop, so stores to the audio do not make
    // the compiler read them again.
    struct LineConstants
    {
        float limit, highPassG, lowPassG;
        // The line was filling as the sub-block began. A line that grows
        // within it holds this block's times short of the fade.
        bool fading;
    };

    template <typename Loop>
    float readLine (Loop& loop, int channel, int sample, float glidedDelay, const LineConstants& k) noexcept;

    void updateToneFilters() noexcept;
    // Line samples for delays up to seconds, with the room the reads need.
    int lineSamplesFor (double seconds) const noexcept;

    // After the kernel wrote the wet block: ends a tail that stayed under the
    // silence floor for the unit's reach, and keeps the wet block at exact 0
    // while the input stays there (see processDelayKernel).
    void endTail (const juce::dsp::AudioBlock<float>& wet, bool inputQuiet, bool muted) noexcept;
    void endKernel (const juce::dsp::AudioBlock<float>& block) noexcept;

    float sampleRate = 44100.0f;
    // The line's reach over the time limit: it holds this times the limit.
    double lineSecondsPerLimitSecond = 1.0;
    double timeSmootherG = 0.0;
    std::array<double, maxChannels> smoothedDelay{};
    std::array<float, maxChannels> highPassState{};
    std::array<float, maxChannels> lowPassState{};
    std::array<float, maxChannels> feedbackSamples{};
    float highPassG = 0.0f;
    float lowPassG = 0.0f;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> feedbackRamp{ 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> highPassRamp{ 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> lowPassRamp{ 1.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> inputGain{ 1.0f };
    bool forceUpdate = true;
    TailSilence tailSilence;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqDlEngineBase)
};

#include "engine/effects/delays/NqDlEngineBase_impl.h"
