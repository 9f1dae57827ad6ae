#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The outline of the trigger envelope: a rising attack curve, a flat hold
// and a falling decay curve. It reads only the four values its panel hands
// it, never the engine; the path is rebuilt on resize and on updatePath.
class EnvDispPanel : public juce::Component
{
public:
    EnvDispPanel();

    void resized() override;
    void updatePath();

    const juce::DrawablePath& getOutline() const noexcept { return outline; }
    juce::Rectangle<float> getArea() const noexcept { return area; }
    float getTopY() const noexcept { return topY; }
    float getBaseY() const noexcept { return baseY; }

    float shape = 0.5f, decay = 0.5f, hold = 0.3f, attack = 0.0f;

private:
    juce::Rectangle<float> area;
    float topY = 0.0f, baseY = 0.0f;
    juce::DrawablePath outline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvDispPanel)
};
