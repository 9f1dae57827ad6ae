#pragma once

#include <juce_core/juce_core.h>

// What one run of the render tool does, as read from its command line.
struct RenderOptions
{
    enum class Format
    {
        vst3,
        vst2
    };

    juce::File pluginPath; // empty: the binary of the chosen format built with the tool
    Format format = Format::vst3;
    double sampleRate = 48000.0;
    bool sampleRateGiven = false;
    int blockSize = 512;
    juce::File inputFile; // empty: the built-in demo signal
    juce::File outputFile = juce::File::getCurrentWorkingDirectory().getChildFile ("render.wav");
    double demoSeconds = 4.0;
    bool floatOutput = false;
    juce::File stateFile;     // a host chunk to restore before rendering
    juce::File presetFile;    // a whole-preset XML file to load before rendering
    juce::File saveStateFile; // where to write the host chunk right after loading
    juce::StringArray parameterSettings; // "NAME=VALUE", applied after the state and preset
    bool showHelp = false;

    // Reads the arguments that follow the program name. Returns a message
    // naming the first argument it could not use, or an empty string.
    juce::String parse (const juce::StringArray& args);

    juce::File getPluginPath() const;
    juce::String getFormatName() const { return format == Format::vst3 ? "VST3" : "VST2"; }

    static juce::String getUsage();
};
