#pragma once

#include "RenderOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// The render tool's editor-cost mode: opens the plug-in's editor as a host
// does (under an X server such as Xvfb), plays audio through the plug-in in
// real time on a thread of its own (or silence), and reports what keeping the
// editor open costs: CPU time outside the audio thread, how often and how
// much of the window was drawn, and how long the first complete picture took.
namespace EditorCost
{
    struct Options
    {
        bool enabled = false;
        double seconds = 0.0;
        bool silent = false;
        // A refresh rate for the X server's screen to report (through RandR)
        // before the windows open; 0 leaves the server as it is.
        int refreshHz = 0;
    };

    // Takes this mode's own arguments out of args (the rest are the other
    // modes'). Returns a message naming an argument it could not use.
    juce::String takeArguments (juce::StringArray& args, Options& options);

    juce::String getUsage();

    using StateLoader = std::function<bool (juce::AudioPluginInstance&, juce::String& error)>;

    // scale: the host sizes the editor to scale x 1160 by 760; 0 keeps the
    // size the editor opens at. Returns the process exit code; the figures
    // go to stdout, messages to stderr.
    int run (const RenderOptions& renderOptions, const Options& options, double scale, const StateLoader& loadState);
}
