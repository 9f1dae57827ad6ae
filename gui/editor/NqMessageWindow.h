#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A message over the whole editor: one text, or a title over a second text,
// in an outlined box on black. It stays until it is clicked; the editor
// creates, places and closes it.
class NqMessageWindow : public juce::Component
{
public:
    // The four colours after textColour are accepted for the callers' sake
    // and not used.
    NqMessageWindow (const juce::String& title, const juce::String& text, float fontFactor, juce::Colour boxColour,
                     juce::Colour textColour, juce::Colour unused1 = {}, juce::Colour unused2 = {},
                     juce::Colour unused3 = {}, juce::Colour unused4 = {});
    ~NqMessageWindow() override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    juce::Rectangle<int> getTextArea() const noexcept { return textArea; }
    juce::Rectangle<int> getSecondTextArea() const noexcept { return secondTextArea; }
    juce::Rectangle<int> getBoxArea() const noexcept { return boxArea; }
    float getFontFactor() const noexcept { return fontFactor; }
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getText() const noexcept { return text; }

    // The font factor both texts use when a second text is shown.
    static constexpr float twoTextFontFactor = 0.33f;

private:
    juce::Rectangle<int> textArea;
    juce::Rectangle<int> secondTextArea;
    juce::Rectangle<int> boxArea;
    float fontFactor;
    juce::String title;
    juce::String text;
    juce::Colour boxColour;
    juce::Colour textColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqMessageWindow)
};
