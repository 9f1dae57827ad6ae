/*
 * Turns the settings of two filters into a flat list of biquad coefficients for drawing their
 * curves. refresh takes the newest inputs, builds the list and raises a flag for whoever draws it;
 * storedInputs builds the same kind of inputs straight from the stored parameters.
 */
#include "engine/filters/DualDisplayResponse.h"

#include "engine/filters/DualFilterfProc.h"
#include "engine/filters/SvfDisplayResponse.h"
#include "model/FilterEngineData.h"

// Both modes share one blend: types 0, 1 and 2 become morph positions 0, 0.5 and 1. A resonance
// curve value of 0 gives a Q of 0.707, and 1 gives 8.
std::array<float, 6> DualDisplayResponse::computeCoefficients (int mode, int type, float cutoff, float reso,
                                                               float morph) noexcept
{
    const auto q = 0.707f + 7.293f * DualFilterfProc::resonanceCurve (reso);

    if (mode == DualFilterfProc::svfMode)
        return SvfDisplayResponse::blendCoefficients (cutoff, q, morph);

    // The slope is not shown: each type is drawn as its two-pole biquad.
    return SvfDisplayResponse::blendCoefficients (cutoff, q, 0.5f * static_cast<float> (juce::jlimit (0, 2, type)));
}

// The length tells the cases apart: empty with both filters off, 7 values with one on, 12 with
// both, first filter first.
std::vector<float> DualDisplayResponse::coefficientList (const FilterEngineData::DualDisplayInputs& inputs)
{
    std::vector<float> values;
    values.reserve (12);

    for (const auto& filter : inputs.filters)
    {
        if (! filter.on)
            continue;

        const auto c = computeCoefficients (filter.mode, filter.type, filter.cutoff, filter.reso, filter.morph);
        values.insert (values.end(), c.begin(), c.end());
    }

    // One filter alone carries a marker of which one it is.
    if (values.size() == 6)
        values.push_back (inputs.filters[1].on ? 1.0f : 0.0f);

    return values;
}

FilterEngineData::DualDisplayInputs DualDisplayResponse::storedInputs (const FilterEngineData& data) noexcept
{
    // As the engine reads them, before modulation and smoothing: the link
    // moves both cutoffs, the morph counts in SVF mode only.
    const auto link = juce::jlimit (0.000001f, 0.999999f, data.dualCutoffLink.value.get());

    FilterEngineData::DualDisplayInputs inputs;
    for (size_t i = 0; i < inputs.filters.size(); ++i)
    {
        const auto& fields = data.dualFilters[i];
        auto& out = inputs.filters[i];
        out.on = fields.on.get();
        out.mode = juce::jlimit (0, 1, fields.mode.get());
        out.type = juce::jlimit (0, 2, fields.type.get());
        // A link of 0.5 adds nothing. A cutoff of 0.4 with a link of 0.7 becomes 0.8, and with 0.9
        // it would reach 1.2 and is held at 1.
        out.cutoff = juce::jlimit (0.0f, 1.0f, fields.cutoff.value.get() + 2.0f * link - 1.0f);
        out.reso = juce::jlimit (0.0f, 1.0f, fields.reso.value.get());
        out.morph = out.mode == DualFilterfProc::svfMode ? juce::jlimit (0.0f, 1.0f, fields.morph.value.get()) : 0.0f;
    }
    return inputs;
}

bool DualDisplayResponse::refresh (FilterEngineData& data)
{
    // Without new inputs the curve and its flag stay as they are.
    if (! data.dualDisplayInputs.takeLatest())
        return false;

    data.dualDisplayCurve = coefficientList (data.dualDisplayInputs.read());
    // Stored after the curve with release order, so a thread that sees the flag through an acquire
    // load also sees the finished list.
    data.dualDisplayChanged.store (true, std::memory_order_release);
    return true;
}
