#pragma once

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The curves of the lo-fi and fold-distortion displays. Cheap and fixed in
// size, so the displays compute them inline on the message thread, and only
// while they are showing and enabled (isDisplayLive).
namespace FxDisplayPaths
{
    bool isDisplayLive (const juce::Component& display);

    // Maps the path's bounds onto the box. A path without width or height
    // (a flat curve, a display of no height) is left as it is: scaling it
    // would divide by zero.
    void fitPathInto (juce::Path& path, juce::Rectangle<float> box);

    //==============================================================================
    // 1 - (0.5 sin(2 pi x) + 0.5): 0.5 at 0, 0 at 0.25, 1 at 0.75.
    float lofiSineShape (float x);
    // lofiSineShape over 0..1 with 128 points.
    void initialiseLofiSineTable (juce::dsp::LookupTableTransform<float>& table);

    struct LofiDisplayInput
    {
        int width = 0, height = 0;
        float strokeThickness = 1.0f;
        const juce::dsp::LookupTableTransform<float>* sineTable = nullptr;
        int pointCount = 512;
        int sampleRate = 44100; // effective rate, 100 .. 44100 Hz
        int levels = 65535;     // effective number of quantisation levels
    };

    // A new value is held every 128 / S points: S = 1 at 100 Hz, 128 at 44.1 kHz.
    int lofiHoldStep (int sampleRate);
    // Values are floored to multiples of 1 / L, L = max(levels, 2) / 2.
    float lofiLevelSteps (int levels);

    // The sine cycle as the unit reduces it, fitted into the display, before
    // stroking: the start point, then pointCount line points.
    juce::Path lofiDisplayCurve (const LofiDisplayInput& input);
    // The stroked outline of that curve in the display's coordinates.
    juce::Path lofiDisplayPath (const LofiDisplayInput& input);

    //==============================================================================
    // A triangle wave of period 4 through the origin: x for |x| <= 1, folded
    // back beyond (1 at 1, 0 at 2, -1 at 3).
    float foldShape (float x);
    // foldShape over -8.1..8.1 with 128 points.
    void initialiseFoldTable (juce::dsp::LookupTableTransform<float>& table);

    struct FoldDisplayInput
    {
        juce::Rectangle<float> display; // the display rectangle in the panel
        float drive = 0.0f;             // effective normalised drive, 0 .. 1
        const juce::dsp::LookupTableTransform<float>* foldTable = nullptr;
    };

    // The box the curve is fitted into: 1 pixel in from the sides, 11 % of
    // the height in from top and bottom.
    juce::Rectangle<float> foldTargetBox (juce::Rectangle<float> display);
    // 0.03 x the box height, limited to 1 .. 3.
    float foldStrokeThickness (float targetHeight);

    // One sine cycle through the fold at the drive, 128 points, unfitted.
    juce::Path foldDisplayCurve (const FoldDisplayInput& input);
    // The curve fitted into the target box and stroked.
    juce::Path foldDisplayPath (const FoldDisplayInput& input);
} // namespace FxDisplayPaths
