#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The base of every look of the editor, and itself the plain look: JUCE's
// version-4 drawing with JUCE's default colours, fonts resolved to the
// embedded faces, and the product's bubbles and call-out boxes.
//
// Every look class exists once per process: a holder owns a
// juce::SharedResourcePointer of the class and installs the instance with
// setLookAndFeel. Nothing else creates look objects.
class NqCLAF_Base : public juce::LookAndFeel_V4
{
public:
    NqCLAF_Base() = default;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

    void drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                   juce::Image& cachedImage) override;

    // The bubble's corner size for a body of this size.
    static float bubbleCornerSize (juce::Rectangle<float> body);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCLAF_Base)
};
