#pragma once

#include "gui/fxpanels/FxPanelKit.h"

// What the compressor, gate and scope panels set up alike, on top of the kit.
namespace DynamicsUtilityKit
{
    // R, G and B times k, truncated; alpha kept.
    juce::Colour scaled (juce::Colour c, float k);
    // Each channel moved toward white: 255 - (255 - c) k, truncated.
    juce::Colour lightened (juce::Colour c, float k);

    // A time or zoom number box: the kit's number box with a black arc
    // outline, a faint light thumb and light text.
    void setUpTimeNumbox (FxPanelKit& kit, juce::Slider& box, const juce::String& name, const juce::String& tooltip);
} // namespace DynamicsUtilityKit
