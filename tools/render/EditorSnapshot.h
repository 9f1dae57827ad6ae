#pragma once

#include "RenderOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// The render tool's editor-snapshot mode: loads the plug-in as a host does,
// restores the state or preset given, opens its editor in a window of its
// own (under an X server such as Xvfb), lets it settle and writes what the
// window shows to a PNG file.
namespace EditorSnapshot
{
    struct Options
    {
        bool enabled = false;
        juce::File outputFile;
        double scale = 1.0;      // the host sizes the editor to this scale of 1160 x 760
        bool scaleGiven = false;
        int settleMs = 1500;     // message-loop time before the picture is taken
        bool playing = false;    // the demo signal plays in real time while the editor is open
    };

    // Takes this mode's own arguments out of args (the rest are the render
    // options'). Returns a message naming an argument it could not use.
    juce::String takeArguments (juce::StringArray& args, Options& options);

    juce::String getUsage();

    using StateLoader = std::function<bool (juce::AudioPluginInstance&, juce::String& error)>;

    // Returns the process exit code; messages go to stderr.
    int run (const RenderOptions& renderOptions, const Options& options, const StateLoader& loadState);
}
