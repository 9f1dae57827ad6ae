#pragma once

#include <juce_graphics/juce_graphics.h>

// A round dot (a full circle as a sub-path of its own), the marker a display
// moves on every poll. It has exactly the points of
// Path::addCentredArc (centre, radius, 0 to 2 pi) closed, but the circle is
// built once per radius and only moved, since building it costs a sine and a
// cosine for every point. Message thread only.
juce::Path makeDotPath (juce::Point<float> centre, float radius);
