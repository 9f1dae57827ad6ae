// Test helper for nq-render.
//   nq-render-check make-input FILE   writes a known stereo 48 kHz float WAV
//   nq-render-check verify IN OUT     checks that OUT is a plausible render of IN
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>

namespace
{
    constexpr double sampleRate = 48000.0;
    // With blocks of 512, 70 full ones cover 35840 samples and 160 remain.
    constexpr int inputLength = 36000;   // not a multiple of common block sizes: the last block is short
    constexpr float outputLimit = 20.0f; // the plug-in's output never exceeds +-20
    // Lies above outputLimit, so a burst passed through unchanged would fail the peak check in
    // verify.
    constexpr float overdriveLevel = 30.0f;

    // A sine on the left, a softer square on the right, and a 10 ms burst far
    // above full scale in the middle that the plug-in's output limit must catch.
    juce::AudioBuffer<float> makeKnownInput()
    {
        juce::AudioBuffer<float> buffer (2, inputLength);
        for (int i = 0; i < inputLength; ++i)
        {
            const auto t = i / sampleRate;
            // 1 kHz at this rate is 48 samples per cycle; the 250 Hz square below takes 192.
            buffer.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * t));
            buffer.setSample (1, i, std::fmod (t * 250.0, 1.0) < 0.5 ? 0.25f : -0.25f);
        }

        // The burst replaces samples 18000 to 18479 in both channels. Its sign flips on each
        // sample, so it adds no DC offset.
        const auto burstStart = inputLength / 2;
        for (int i = burstStart; i < burstStart + (int) (0.01 * sampleRate); ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, (i % 2 == 0 ? overdriveLevel : -overdriveLevel));

        return buffer;
    }

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer)
    {
        // JUCE opens an existing file for output at its end, so old content has to go first or the
        // new WAV would be appended to it.
        file.deleteFile();
        auto stream = file.createOutputStream();
        if (stream == nullptr)
            return false;

        // At 32 bits JUCE writes float samples, which keeps the burst at 30; an integer format
        // would clip it to full scale.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), 32, {}, 0));
        if (writer == nullptr)
            return false;

        // The writer owns the stream only once it has been created. Releasing earlier would leak
        // the stream on failure, and not releasing would delete it twice.
        stream.release();
        return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    bool readWav (const juce::File& file, juce::AudioBuffer<float>& buffer, double& rate)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (file.createInputStream().release(), true));
        if (reader == nullptr)
            return false;

        rate = reader->sampleRate;
        // The buffer takes its shape from the file, so verify can compare channel and sample
        // counts directly.
        buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        return reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    }

    // Uses the input only for its rate and length; the two signals are not compared sample by
    // sample. Returns the process exit code.
    int verify (const juce::File& inputFile, const juce::File& outputFile)
    {
        juce::AudioBuffer<float> input, output;
        double inputRate = 0.0, outputRate = 0.0;
        if (! readWav (inputFile, input, inputRate) || ! readWav (outputFile, output, outputRate))
        {
            std::cerr << "cannot read " << inputFile.getFullPathName() << " or " << outputFile.getFullPathName()
                      << std::endl;
            return 1;
        }

        // Failures are collected rather than returned at once, so one run reports all of them.
        juce::StringArray failures;
        if (outputRate != inputRate)
            failures.add ("sample rate " + juce::String (outputRate) + " instead of " + juce::String (inputRate));
        if (output.getNumChannels() != 2)
            failures.add (juce::String (output.getNumChannels()) + " channels instead of 2");
        if (output.getNumSamples() != input.getNumSamples())
            failures.add (juce::String (output.getNumSamples()) + " samples instead of " +
                          juce::String (input.getNumSamples()));

        int nonFinite = 0;
        float peak = 0.0f;
        double sumOfSquares = 0.0;
        for (int ch = 0; ch < output.getNumChannels(); ++ch)
            for (int i = 0; i < output.getNumSamples(); ++i)
            {
                const auto value = output.getSample (ch, i);
                if (! std::isfinite (value))
                {
                    // Counted as a failure but kept out of the levels, since one NaN would turn
                    // the whole sum into NaN.
                    ++nonFinite;
                    continue;
                }
                peak = juce::jmax (peak, std::abs (value));
                sumOfSquares += (double) value * value;
            }

        // An empty output would divide by zero; with 1 instead, the RMS falls to the -400 dB floor
        // and fails the silence check below.
        const auto samples = juce::jmax (1, output.getNumChannels() * output.getNumSamples());
        const auto rmsDb = juce::Decibels::gainToDecibels (std::sqrt (sumOfSquares / samples), -400.0);

        if (nonFinite > 0)
            failures.add (juce::String (nonFinite) + " NaN or infinite samples");
        // A peak of exactly 20 still passes.
        if (peak > outputLimit)
            failures.add ("peak " + juce::String (peak) + " above the output limit of " + juce::String (outputLimit));
        // -60 dBFS is an RMS of 0.001.
        if (rmsDb < -60.0)
            failures.add ("output is silent (RMS " + juce::String (rmsDb, 1) + " dBFS)");

        std::cout << "output: " << output.getNumSamples() << " samples, peak " << peak << ", RMS "
                  << juce::String (rmsDb, 1) << " dBFS" << std::endl;
        for (const auto& failure : failures)
            std::cerr << "FAIL: " << failure << std::endl;

        return failures.isEmpty() ? 0 : 1;
    }
} // namespace

int main (int argc, char* argv[])
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    // Exit codes are 0 for success, 1 for a failed write or check and 2 for wrong usage, so a
    // calling script can tell them apart.
    if (argc == 3 && juce::String (argv[1]) == "make-input")
        return writeWav (cwd.getChildFile (argv[2]), makeKnownInput()) ? 0 : 1;

    if (argc == 4 && juce::String (argv[1]) == "verify")
        return verify (cwd.getChildFile (argv[2]), cwd.getChildFile (argv[3]));

    std::cerr << "usage: nq-render-check make-input FILE | verify IN OUT" << std::endl;
    return 2;
}
