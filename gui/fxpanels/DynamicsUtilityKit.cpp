/*
 * Holds two per-channel colour scalers and the styling of a time number box, which builds on the
 * kit's rotary knob setup.
 */
#include "gui/fxpanels/DynamicsUtilityKit.h"

namespace DynamicsUtilityKit
{
    juce::Colour scaled (juce::Colour c, float k)
    {
        // k must stay within 0..1, or the product may not fit in eight bits.
        const auto ch = [k] (juce::uint8 v) { return (juce::uint8) ((float) v * k); };
        return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
    }

    juce::Colour lightened (juce::Colour c, float k)
    {
        // With k = 2/3, a channel of 100 becomes 255 - 103.3, truncated to 151; k = 1 changes
        // nothing.
        const auto ch = [k] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * k); };
        return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
    }

    void setUpTimeNumbox (FxPanelKit& kit, juce::Slider& box, const juce::String& name, const juce::String& tooltip)
    {
        kit.setUpRotaryKnob (box, name, tooltip, 0.6f);
        const auto& theme = *kit.theme;
        // These colours follow the kit's setup so that they are the ones left in place.
        box.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
        box.setColour (juce::Slider::textBoxBackgroundColourId, theme.getColour (7));
        // Alpha 26 of 255 is about a tenth opaque.
        box.setColour (juce::Slider::thumbColourId,
                       lightened (theme.getColour (34), 0.6666667f).withAlpha ((juce::uint8) 26));
        box.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffdddddd));
    }
} // namespace DynamicsUtilityKit
