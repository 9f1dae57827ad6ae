// Delay lines of the plate reverb: a plain and a swept all-pass, and two tapped lines.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// One channel of samples in a power-of-two ring, written once per sample.
// read(k) is the sample written k samples ago (k = 1 is the newest), so a
// line that reads before it writes delays by exactly k samples.
class ReverbRing
{
public:
    ReverbRing();

    // Room for reads up to longestDelay + 1 samples back; keeps the storage
    // when it is already large enough. Clears the ring.
    void allocate (int longestDelay);
    void clear() noexcept;

    float read (int samplesAgo) const noexcept { return data[static_cast<size_t> ((writeIndex - samplesAgo) & mask)]; }

    // Linear interpolation between read(a) and read(a + 1), a = floor(t).
    float readFractional (float samplesAgo) const noexcept
    {
        const auto a = static_cast<int> (samplesAgo);
        const auto p = read (a);
        const auto q = read (a + 1);
        return p + (q - p) * (samplesAgo - static_cast<float> (a));
    }

    void write (float x) noexcept
    {
        data[static_cast<size_t> (writeIndex)] = x;
        writeIndex = (writeIndex + 1) & mask;
    }

    // The longest delay read() may be asked for.
    int getLongestDelay() const noexcept { return mask - 1; }

private:
    juce::HeapBlock<float> data;
    int mask = 0;
    int writeIndex = 0;
};

// The lengths of the reverb's lines are given in samples, kept as seconds
// (n / rate) and turned back into samples in single precision, which loses a
// sample at some rates (379 becomes 378 at 48 kHz).
int reverbLineSamples (float seconds, float sampleRate) noexcept;

//==============================================================================
// Schroeder all-pass on one channel, (g + z^-D) / (1 + g z^-D).
class APF_For_Reverb : public juce::dsp::ProcessorBase
{
public:
    APF_For_Reverb();

    // Sets the length as samples / rate seconds and sizes the ring for it (allocates).
    void setLength (int samples, float rate);
    void setGain (float g) noexcept { gain = g; }

    // A new rate re-sizes the ring for the stored length in seconds; then reset.
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;

    // Channel 0 of the block, in place.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    float processSample (float x) noexcept
    {
        const auto d = ring.read (delaySamples);
        const auto v = x - gain * d;
        ring.write (v);
        return gain * v + d;
    }

    int getDelaySamples() const noexcept { return delaySamples; }
    float getGain() const noexcept { return gain; }

private:
    void resize();

    float sampleRate = 44100.0f;
    float delaySeconds = 0.001f;
    int delaySamples = 44;
    float gain = 0.5f;
    ReverbRing ring;
};

//==============================================================================
// All-pass (-g + z^-D) / (1 - g z^-D) whose delay swings between D - 16 and D
// samples with a slow (0.1 Hz) raised-cosine sweep of its own, updated every
// 64 samples, so the tank's resonances never settle into fixed ringing.
class ModulatedAPF_For_Reverb : public juce::dsp::ProcessorBase
{
public:
    static constexpr int sweepSamples = 16;
    static constexpr int updateInterval = 64;
    static constexpr float sweepHz = 0.1f;

    ModulatedAPF_For_Reverb();

    // Sets the length as samples / rate seconds and sizes the ring (allocates).
    void setLength (int samples, float rate);
    void setGain (float g) noexcept { gain = g; }

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    float processSample (float x) noexcept
    {
        sweepPhase += sweepIncrement;
        if (sweepPhase >= 1.0f)
            sweepPhase -= 1.0f;

        if (--updateCountdown <= 0)
            updateDelay();

        const auto p = ring.read (intDelay);
        const auto q = ring.read (intDelay + 1);
        const auto d = p + (q - p) * fracDelay;
        const auto v = x + gain * d;
        ring.write (v);
        return d - gain * v;
    }

    int getRingLength() const noexcept { return ringLength; }
    float getCurrentDelay() const noexcept { return static_cast<float> (intDelay) + fracDelay; }

private:
    void resize();
    void updateDelay() noexcept;

    float sampleRate = 1000.0f;
    float delaySeconds = 0.0f;
    float gain = 0.5f;
    float baseOffset = 0.0f;
    int ringLength = 1024;
    int intDelay = 1;
    float fracDelay = 0.0f;
    float sweepSpan = 0.016f;
    int updateCountdown = 0;
    ReverbRing ring;
    float sweepPhase = 0.0f;
    float sweepIncrement = 0.0f;
    juce::dsp::LookupTableTransform<float> sweepTable;
};

//==============================================================================
// A delay line of `length` samples with four whole-sample read taps; tap 0
// is the line's end.
class NqNoFbMtapDelay : public juce::dsp::ProcessorBase
{
public:
    NqNoFbMtapDelay();

    // Length and taps 1 to 3, with a new cleared ring (allocates).
    void configure (int newLength, int tap1, int tap2, int tap3);

    void prepare (const juce::dsp::ProcessSpec&) override {}
    void process (const juce::dsp::ProcessContextReplacing<float>&) noexcept override {}
    void reset() noexcept override { ring.clear(); }

    float readTap (int k) const noexcept { return ring.read (taps[static_cast<size_t> (k)]); }
    void write (float x) noexcept { ring.write (x); }

    int getLength() const noexcept { return length; }
    int getTap (int k) const noexcept { return taps[static_cast<size_t> (k)]; }

private:
    ReverbRing ring;
    int length = 1000;
    std::array<int, 4> taps{ 1000, 1, 1, 1 };
};

// The same with fractional taps that an owner sweeps: tap k reads at
// tapPositions[k] - m * tapSweeps[k] samples for a sweep value m in 0..1.
class NqModMtapDelay : public juce::dsp::ProcessorBase
{
public:
    NqModMtapDelay();

    // Length and taps 1 to 3 with a sweep depth of sweepFraction * length
    // samples on every tap, and a new cleared ring (allocates).
    void configure (int newLength, int tap1, int tap2, int tap3, float sweepFraction);

    void prepare (const juce::dsp::ProcessSpec&) override {}
    void process (const juce::dsp::ProcessContextReplacing<float>&) noexcept override {}
    void reset() noexcept override { ring.clear(); }

    float readTap (int k, float sweep) const noexcept
    {
        const auto i = static_cast<size_t> (k);
        return ring.readFractional (tapPositions[i] - sweep * tapSweeps[i]);
    }

    void write (float x) noexcept { ring.write (x); }

    int getLength() const noexcept { return length; }
    float getTapSweep (int k) const noexcept { return tapSweeps[static_cast<size_t> (k)]; }

private:
    ReverbRing ring;
    int length = 1000;
    std::array<int, 4> taps{ 1000, 1, 1, 0 };
    std::array<float, 4> tapPositions{ 1000.0f, 1.0f, 1.0f, 0.0f };
    std::array<float, 4> tapSweeps{};
};
