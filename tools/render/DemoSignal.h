#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A stereo signal rich in high partials, so a filter in the plug-in is plainly
// audible: a detuned sawtooth chord under short noise bursts on every eighth
// note at 120 BPM. Peaks at -3 dBFS; the same every run.
juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds);
