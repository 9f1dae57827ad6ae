#pragma once

#include "RenderOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// The plug-in binary loaded through JUCE's hosting classes, as a DAW loads it.
// Its main input takes the source signal; any further input (the sidechain)
// is fed silence.
class HostedPlugin
{
public:
    ~HostedPlugin();

    // Returns nullptr and a reason in `error` when the binary is missing or
    // holds no loadable plug-in of the format.
    static std::unique_ptr<HostedPlugin> load (const juce::File& path, RenderOptions::Format format, double sampleRate,
                                               int blockSize, juce::String& error);

    // Loads the plug-in, restores its state through loadState and prepares
    // it: what the editor modes do before they open its editor. Returns
    // nullptr and a reason in `error` when a step fails.
    using StateLoader = std::function<bool (juce::AudioPluginInstance&, juce::String& error)>;
    static std::unique_ptr<HostedPlugin> loadAndPrepare (const RenderOptions& options, double sampleRate,
                                                         juce::AudioPlayHead& playHead, const StateLoader& loadState,
                                                         juce::String& error);

    // Prepares for rendering offline and runs the message loop long enough for
    // the plug-in's start-up timers to fire before the first block.
    void prepare (double sampleRate, int blockSize, juce::AudioPlayHead& playHead);

    // Processes numSamples (up to the prepared block size) of `source` from
    // sourceStart; afterwards the main output is in the first channels and
    // samples of getOutput().
    void process (const juce::AudioBuffer<float>& source, int sourceStart, int numSamples);

    const juce::AudioBuffer<float>& getOutput() const noexcept { return ioBuffer; }
    int getNumMainOutputs() const;

    juce::AudioPluginInstance& getInstance() noexcept { return *instance; }
    const juce::PluginDescription& getDescription() const noexcept { return description; }

    // "in: Input 2 ch, Sidechain 1 ch (silent); out: Output 2 ch"
    juce::String describeBuses() const;

    // The plug-in's own chunk (its state XML in JUCE's binary wrapper), read
    // and written through each format's host container.
    static juce::MemoryBlock readPluginChunk (juce::AudioPluginInstance& instance, RenderOptions::Format format);
    static void writePluginChunk (juce::AudioPluginInstance& instance, RenderOptions::Format format,
                                  const juce::MemoryBlock& chunk);

    // A whole number from low to high written in digits only, for the
    // checks' options.
    static bool parseWholeNumber (const juce::String& text, int low, int high, int& out);

    // The options of a check, from args[1] on: takeFlag takes an option
    // without a value (true when it was one); takeValue takes one with its
    // value, returning false for an option it does not know and clearing ok
    // for a bad value. "--format" and "--plugin", which every check reads,
    // are taken here. Returns the error to print, or an empty string.
    struct CheckOptions
    {
        RenderOptions::Format& format;
        juce::File& pluginPath;
        std::function<bool (const juce::String& option)> takeFlag;
        std::function<bool (const juce::String& option, const juce::String& value, bool& ok)> takeValue;
    };
    static juce::String parseCheckOptions (const juce::StringArray& args, const CheckOptions& options);

private:
    HostedPlugin() = default;

    juce::AudioPluginFormatManager formatManager;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioBuffer<float> ioBuffer;
    juce::MidiBuffer midi;
    bool prepared = false;
};
