// The shaper modulator: plays a drawn curve of points as a periodic modulation.
#pragma once

#include "engine/NqModEngineBase.h"
#include "engine/dsp/OnePoleSmoother.h"
#include "engine/dsp/Phasor.h"

#include <juce_dsp/juce_dsp.h>

struct ShaperUnitRecord;
struct ShaperPoint;
struct ShaperPointList;

// Shaper i writes channel 28 + i. The cycle runs from point to point through
// the bipolar curve of each point's curvature and wraps from the last point
// back to the first point's level at the cycle's end. The shape is the one
// the editor last handed over; the engine takes a new one at the start of a
// block and reads only within the list it holds.
class NqShaperEngine : public NqModEngineBase
{
public:
    NqShaperEngine (int typeId, int instance, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqShaperEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;
    void publishDisplayState() noexcept override;
    void syncToPosition (float ppqPosition, bool force) noexcept override;

    void updateRate (int numSamples) noexcept;
    void updateParameters (int numSamples) noexcept;

    // Turns the cycle phases of channel 0 into the shape's levels (0..1), in
    // place. With fewer than two points the phases pass unchanged.
    static void renderShape (const ShaperPointList& points, float* samples, int numSamples) noexcept;

    // The curvature of a point as the curve bends it: sign(v)(3v^2 - 2|v|^3).
    static float shapeCurvature (float v) noexcept;

    float getPosition() const noexcept { return position; }

private:
    // The segment around phase x: from the last point at or before x to the
    // point after it, or to the wrap point (position 1, the first point's
    // level); before the first point, from (0, 0).
    struct Segment
    {
        float x1 = 0.0f, y1 = 0.0f, x2 = 1.0f, y2 = 0.0f, bend = 0.0f;
    };
    static Segment findSegment (const ShaperPointList& points, int count, float x) noexcept;

    ShaperUnitRecord& record() const noexcept;

    float position = 0.0f;
    Phasor phasor;
    OnePoleSmoother smoother;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqShaperEngine)
};
