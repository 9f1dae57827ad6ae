#pragma once

#include "model/ShaperShapeTree.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

class ModDataHandler;

// The shaper's curve as the panels keep it: a tree of type "editorvt" below
// the unit tree with three properties per point n (1, 2, ...): stem "s_x" +
// n (position 0..1), "s_y" + n (level 0..1, 1 at the top) and "s_c" + n
// (curvature -1..1 of the segment that starts at the point), each stem
// prefixed with the unit prefix. Presets keep the same values under short
// names ("x1", "y1", "c1"). The views read a tree exactly as the engine does,
// so what is drawn is what plays.
namespace ShaperShape
{
    inline const juce::Identifier treeType{ "editorvt" };

    struct Stems
    {
        juce::String x, y, c;

        static Stems of (const juce::String& prefix) { return { prefix + "s_x", prefix + "s_y", prefix + "s_c" }; }
    };

    // The engine's reading of the tree (points cleaned and ordered as the
    // engine plays them); empty when the tree holds no shape (fewer than six
    // properties).
    std::vector<ShaperPoint> read (const juce::ValueTree& tree, const Stems& stems);

    // Removes every property of the tree, then writes the points in order,
    // position, level and curvature of each, as doubles and without undo.
    void write (juce::ValueTree& tree, const Stems& stems, const std::vector<ShaperPoint>& points);

    // Two points: (0, 0, 0) and (0.5, 1, 0), a triangle with the tail.
    std::vector<ShaperPoint> defaultShape();

    // One of the three random patterns: 0 random points, 1 teeth, 2 steps;
    // any other number picks one of them with equal chance.
    std::vector<ShaperPoint> randomShape (juce::Random& random, int pattern = -1);

    // Gives the points to the engine record of the shaper instance (0..4; an
    // index beyond raises std::out_of_range).
    void handToEngine (ModDataHandler* model, int instance, const std::vector<ShaperPoint>& points);

    // The shortest ending of a property name that has at least two characters
    // and one that is not a digit: "M_F0_s_x1" gives "x1", "M_F0_s_c12" "c12".
    juce::String shortName (const juce::String& propertyName);

    // The tree's properties under their short names, in a new "editorvt" tree.
    juce::ValueTree shortNameTree (const juce::ValueTree& tree);

    // The shape in preset form: an "editorvt" element with the short names
    // and the attribute "presetname".
    std::unique_ptr<juce::XmlElement> presetXml (const juce::ValueTree& tree, const juce::String& presetName);

    // A shape from a preset tree (short names). Only "x", "y" and "c" followed
    // by a point number count; other attributes ("presetname") are ignored.
    // The shape is refused (nullopt) unless points 1 .. N each have all
    // three values, every value is a finite number, 2 <= N <= the engine's
    // maximum, the first position is 0 and positions never decrease. Values
    // are clamped to their ranges first.
    std::optional<std::vector<ShaperPoint>> fromPreset (const juce::ValueTree& preset);

    //==========================================================================
    // Drawing: a point in view pixels; y grows downwards.
    struct PixelPoint
    {
        float x, y, curvature;
    };

    struct Sampling
    {
        float samplesPerPixel = 1.0f;
        int maxSamples = 512;             // per segment between points
        int maxTailSamples = 1024;        // for the segment after the last point
        bool thinSegmentsStraight = true; // segments under half a pixel wide as one line
        float yLow = 0.0f, yHigh = 0.0f;  // samples are clamped to yLow .. yHigh
    };

    // The outline of the curve through the points (at least two) and on to
    // tailEnd, each segment bent by its start point's curvature as the
    // engine bends it (4 to maxSamples samples).
    juce::Path curvePath (const std::vector<PixelPoint>& points, juce::Point<float> tailEnd, const Sampling& sampling);

    // Each of red, green and blue c becomes 255 - (255 - c) f, truncated.
    juce::Colour lightened (juce::Colour colour, float f);
    // Each of red, green and blue multiplied by f, truncated.
    juce::Colour darkened (juce::Colour colour, float f);
} // namespace ShaperShape
