#include "engine/filters/DualDisplayResponse.h"

#include "engine/filters/DualFilterfProc.h"
#include "engine/filters/SvfDisplayResponse.h"
#include "model/FilterEngineData.h"

std::array<float, 6> DualDisplayResponse::computeCoefficients (int mode, int type, float cutoff, float reso,
                                                               float morph) noexcept
{
    const auto q = 0.707f + 7.293f * DualFilterfProc::resonanceCurve (reso);

    if (mode == DualFilterfProc::svfMode)
        return SvfDisplayResponse::blendCoefficients (cutoff, q, morph);

    // The slope is not shown: each type is drawn as its two-pole biquad.
    return SvfDisplayResponse::blendCoefficients (cutoff, q, 0.5f * static_cast<float> (juce::jlimit (0, 2, type)));
}

bool DualDisplayResponse::refresh (FilterEngineData& data)
{
    if (! data.dualDisplayInputs.takeLatest())
        return false;

    const auto& inputs = data.dualDisplayInputs.read();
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

    data.dualDisplayCurve = std::move (values);
    data.dualDisplayChanged.store (true, std::memory_order_release);
    return true;
}
