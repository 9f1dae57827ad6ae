/*
 * Draws the envelope as a filled outline: resized derives the drawing area and the two levels, and
 * updatePath turns them and the four public values into a path. Setting a value alone changes
 * nothing on screen until updatePath runs.
 */
#include "gui/fxpanels/buffertrigger/TrigEnvDisplay.h"

EnvDispPanel::EnvDispPanel()
{
    addAndMakeVisible (outline);
    outline.setFill (juce::FillType (juce::Colour (0xffdddddd)));
    outline.setInterceptsMouseClicks (false, false);
}

void EnvDispPanel::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto my = juce::jmax (0.07f * h, 2.0f), mx = juce::jmax (0.05f * w, 2.0f);
    const auto hi = juce::jmax (h - 2.0f * my, 0.0f);
    const auto headRoom = juce::jmin (hi, juce::jmax (0.09f * hi, 2.0f));
    topY = my + headRoom;
    baseY = my + hi;
    area = { mx, topY, juce::jmax (w - 2.0f * mx, 0.0f), hi - headRoom };
    updatePath();
}

void EnvDispPanel::updatePath()
{
    const auto x0 = area.getX(), W = area.getWidth(), H = area.getHeight();
    const auto k = (1.0f - shape) * 0.949999f + 0.000001f;
    // The shares 0.3, 0.35 and 0.35 add up to 1, so with all three times at 1 the curve ends
    // exactly at the right edge.
    const auto x1 = x0 + 0.3f * attack * W;
    const auto x2 = x1 + 0.35f * hold * W;
    const auto x3 = x2 + 0.35f * decay * W;

    juce::Path envelope;
    envelope.startNewSubPath (x0, baseY);
    envelope.cubicTo (x0, baseY, x0 + (x1 - x0) * k, 0.5f * topY, x1, topY);
    envelope.lineTo (x2, topY);
    envelope.cubicTo (x2, topY, x2 + (x3 - x2) * k, baseY + 0.03f * H, x3, baseY);

    juce::Path stroke;
    // The fill colours the inside of a path, so the open curve is first converted into the outline
    // of a one-pixel stroke.
    juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (stroke, envelope, {}, 1.0f);
    outline.setPath (stroke);
}
