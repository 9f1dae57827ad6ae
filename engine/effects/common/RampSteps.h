// A glide's values over a block, stepped only while it moves.
#pragma once

// Calls step (i, value) for i = 0 .. n - 1 with the ramp's value for each
// sample: getNextValue while the ramp glides, else its target, which is what
// getNextValue returns at rest, read once. The same values either way, so a
// loop written with it sounds the same as one stepping the ramp every sample.
template <typename Ramp, typename Step> inline void forEachRampStep (Ramp& ramp, int n, Step&& step) noexcept
{
    if (ramp.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
            step (i, ramp.getNextValue());
    }
    else
    {
        const auto value = ramp.getTargetValue();
        for (int i = 0; i < n; ++i)
            step (i, value);
    }
}
