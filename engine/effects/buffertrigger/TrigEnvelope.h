// Attack-hold-decay envelope with curved segments, started by a trigger.
#pragma once

// Segments are one-pole curves aimed past their end points (the attack at
// 1 + r, the decay at -r), so each reaches its end exactly after its time
// whatever the shape r; a small r bends them strongly, r near 2 leaves them
// almost straight. Sustain and release exist for a straight 5 ms fade when a
// note is released early.
class TrigEnvelope
{
public:
    enum Stage
    {
        idle = 0,
        attackStage,
        decayStage,
        holdStage,
        sustainStage,
        releaseStage
    };

    void setSampleRate (double newRate) noexcept { sampleRate = newRate; }
    void setTimes (float attackSeconds, float decaySeconds, float sustainLevel, float releaseSeconds) noexcept;
    void setHoldSamples (int samples) noexcept { holdCount = samples; }
    void setShape (float ratio) noexcept { shape = ratio; }

    void recalculate() noexcept;
    void trigger() noexcept;
    void release() noexcept;

    // Writes the next n levels (each at least 0) into dest.
    void render (float* dest, int n) noexcept;

    int getStage() const noexcept { return stage; }
    bool isIdle() const noexcept { return stage == idle; }
    float getLevel() const noexcept { return level; }
    int getHoldSamples() const noexcept { return holdCount; }

private:
    void advanceStage() noexcept;
    float coefficient (float seconds) const noexcept;

    int stage = idle;
    float attackTime = 0.1f, decayTime = 0.1f, sustainLevel = 1.0f, releaseTime = 0.1f;
    double sampleRate = 44100.0;
    float level = 0.0f;
    float attackCoefficient = 0.0f, decayCoefficient = 0.0f, releaseStep = 0.0f, attackBase = 0.0f, decayBase = 0.0f;
    int holdCount = 0;
    float shape = 1.0e-8f;
};
