/*
 * Geometry and state helpers that button looks call while painting; they read the button and keep
 * nothing. The corner rule lives in roundedBox, and bodyOf applies it to a whole button.
 */
#include "gui/lookandfeel/ButtonShapes.h"

namespace ButtonShapes
{
    juce::Path roundedBox (juce::Rectangle<float> area, float corner, int flags)
    {
        const bool left = (flags & juce::Button::ConnectedOnLeft) != 0;
        const bool right = (flags & juce::Button::ConnectedOnRight) != 0;
        const bool top = (flags & juce::Button::ConnectedOnTop) != 0;
        const bool bottom = (flags & juce::Button::ConnectedOnBottom) != 0;

        juce::Path p;
        // A corner is round only if neither of its two sides is joined. Joined on the right alone,
        // both right corners are square and both left ones round.
        p.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner,
                               ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));
        return p;
    }

    juce::Path bodyOf (const juce::Button& button, float corner)
    {
        const auto w = button.getWidth(), h = button.getHeight();
        if (w - 1 <= 0 || h - 1 <= 0)
            return {};

        // The half-pixel offset puts a one-pixel outline on whole pixels: 40 x 20 runs from 0.5 to
        // 39.5 and 19.5.
        return roundedBox ({ 0.5f, 0.5f, (float) (w - 1), (float) (h - 1) }, corner, button.getConnectedEdgeFlags());
    }

    bool isLit (const juce::Button& button)
    {
        return button.getToggleState() || button.getState() == juce::Button::buttonDown;
    }

    juce::Rectangle<int> insetArea (const juce::Button& button, float insetFractionOfHeight)
    {
        // Height sets the inset on both axes: 80 x 25 at 0.25 gives 6, leaving 68 x 13.
        const auto d = (int) ((float) button.getHeight() * insetFractionOfHeight);
        return { d, d, juce::jmax (0, button.getWidth() - 2 * d), juce::jmax (0, button.getHeight() - 2 * d) };
    }
}
