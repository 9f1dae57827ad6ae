#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// The named vector icons of the editor. Each icon is a constant byte array in
// JUCE's binary path stream (non-zero winding, ended by 'e' and two zero
// bytes), made once per process from the outlines drawn in the .cpp and kept
// until the module unloads. Looks load an icon into a fresh path when they
// paint, fit it with fitTransform and fill it in their own colour; holes
// (pips, key holes, the inside of rings) are sub-paths of opposite direction.
//
// Every look maps its own keys ("svgname", a button text) to these ids; there
// is no table of names at run time.
namespace IconPathLibrary
{
    enum IconId
    {
        powerIcon,
        triangleDownIcon,
        triangleRightIcon,
        menuBarsIcon,
        chevronLeftIcon,
        chevronRightIcon,
        modNodesIcon,
        playCircleIcon,
        metronomeIcon,
        backArrowIcon,
        lockIcon,
        arrowLeftIcon,
        arrowRightIcon,
        menuLinesIcon,
        trashIcon,
        diceIcon,
        clearIcon,
        caretDownIcon,
        undoIcon,
        redoIcon,
        cycleArrowsIcon,
        squaredIcon,
        fuelPumpIcon,
        plugConnectedIcon,
        plugDisconnectedIcon,
        lineChartIcon,
        powerPlugIcon,
        openExternalIcon,
        closeIcon,
        enterIcon,
        plusIcon,
        shuffleIcon,
        halfDropIcon,
        pingPongIcon,
        duckIcon,
        smallTriangleDownIcon,
        smallTriangleUpIcon,
        chevronDownIcon,
        pauseCircleIcon,
        rewindCircleIcon,
        loopArrowsIcon,
        decayCurveIcon,
        infoCircleIcon,
        rotateIcon,
        plusCircleIcon,
        handIcon,
        moveArrowsIcon,
        crosshairIcon,
        numIcons
    };

    struct IconData
    {
        const void* data = nullptr;
        size_t size = 0; // including the two zero bytes after the end mark
    };

    // The icon's bytes, valid for the life of the process.
    IconData getData (IconId icon);

    // The identifier the icon goes by in code ("powerIcon"), for messages.
    const char* getName (IconId icon);

    // A fresh path loaded from the icon's bytes; empty for no icon.
    juce::Path load (IconId icon);
    juce::Path load (std::optional<IconId> icon);

    // The fit every look uses: the path's outline bounds scaled uniformly as
    // large as fits in the area, centred; then scaled by `scale` about the
    // area's centre (above 1 it may reach past the area).
    juce::AffineTransform fitTransform (const juce::Path& path, juce::Rectangle<float> area, float scale = 1.0f);

    // Loaded and fitted into the area.
    juce::Path loadFitted (std::optional<IconId> icon, juce::Rectangle<float> area, float scale = 1.0f);

    // Loaded, fitted and filled in the context's current colour; no icon
    // draws nothing.
    void fill (juce::Graphics& g, std::optional<IconId> icon, juce::Rectangle<float> area, float scale = 1.0f);
}
