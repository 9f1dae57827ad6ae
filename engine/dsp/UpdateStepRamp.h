// A linear ramp that moves one step per update (a block or a chunk), not per sample.
#pragma once

// Used where an expensive setting (filter coefficients, a crossover) glides
// over a number of control points: a changed target starts a glide of
// `length` steps, and the last step lands on the target exactly.
struct UpdateStepRamp
{
    float current = 0.0f;
    float target = 0.0f;
    int stepsLeft = 0;
    float stepSize = 0.0f;
    int length = 0;

    explicit UpdateStepRamp (float initial = 0.0f) noexcept
        : current (initial)
        , target (initial)
    {
    }

    // A new length takes effect with the next changed target.
    void setLength (int steps) noexcept { length = steps > 0 ? steps : 0; }

    void setTarget (float newTarget) noexcept
    {
        if (newTarget == target)
            return;

        target = newTarget;
        if (length > 0)
        {
            stepsLeft = length;
            stepSize = (target - current) / (float) length;
        }
        else
        {
            snap();
        }
    }

    void snap() noexcept
    {
        current = target;
        stepsLeft = 0;
    }

    bool isMoving() const noexcept { return stepsLeft > 0; }

    // Takes one step (when one is left) and returns the value.
    float step() noexcept
    {
        if (stepsLeft > 0)
        {
            --stepsLeft;
            current = stepsLeft == 0 ? target : current + stepSize;
        }
        return current;
    }
};
