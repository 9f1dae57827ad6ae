// Rack engine of the grain delay: a delay whose input or feedback loop is pitch-shifted.
#pragma once

#include "engine/effects/delays/NqDlEngineBase.h"
#include "engine/effects/pitchcarrier/NqGrainShifter2.h"

struct GrnDlParams;

// The simple delay with a grain shifter either on the signal entering the
// line (A: the echoes are transposed once) or on every read of the line
// inside the feedback loop (B: each repeat is shifted once more than the one
// before). Outside ping-pong the fed-back signal is added to the line's
// input, so the echoes keep their sign where the other delays alternate it;
// invert flips that. Switching the shifter back in starts it from silence.
class NqGrnDlEngine : public NqDlEngineBase
{
public:
    NqGrnDlEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqGrnDlEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    const NqGrainShifter2& getShifter() const noexcept { return shifter; }

private:
    // The loop stage of position B: every read of the line passes the shifter.
    struct ShiftedLoop : PlainLoop
    {
        float process (int channel, float x) noexcept
        {
            return active ? shifter->processSample (x, sampleIndex, channel) : x;
        }
        void endSample() noexcept { ++sampleIndex; }
        void endBlock (const juce::dsp::AudioBlock<float>&) noexcept
        {
            if (active)
                shifter->endBlock();
        }

        NqGrainShifter2* shifter = nullptr;
        bool active = false;
        int sampleIndex = 0;
    };

    void updateShifter (const GrnDlParams& record, int numSamples) noexcept;
    double longestReadSamples() const noexcept override;

    bool shifterResetPending = false;
    NqGrainShifter2 shifter;
    ShiftedLoop loop;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqGrnDlEngine)
};
