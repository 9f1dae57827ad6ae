#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The colours of a question window and its two buttons.
struct NqQuestionColours
{
    juce::Colour backgroundColour, titleColour;
    juce::Colour buttonColour, buttonOnColour, buttonTextOffColour, buttonTextOnColour;
};

// What the two question windows share: a title line over two buttons, shown
// in a call-out box. Button i carries the command id i; a click reports it
// to buttonChosen and then dismisses the enclosing call-out box, which
// deletes the window. Closing the box by clicking outside it chooses nothing.
class NqQuestionWindow : public juce::Component
{
public:
    ~NqQuestionWindow() override;

    void resized() override;
    void paint (juce::Graphics& g) override;

    // The areas of the title and of the two buttons (left, then right) for a
    // window of this size.
    struct Layout
    {
        juce::Rectangle<int> titleArea;
        std::array<juce::Rectangle<int>, 2> buttonAreas;
    };
    static Layout computeLayout (int width, int height);

    juce::TextButton& getButton (int index) { return buttons[(size_t) index]; }
    const juce::String& getTitle() const noexcept { return title; }
    juce::Rectangle<int> getTitleArea() const noexcept { return titleArea; }

    // Presses a button as a click does.
    void chooseButton (int index);

protected:
    // leftButton names the button that takes the left area.
    NqQuestionWindow (const juce::String& title, const NqQuestionColours& colours, const juce::String& button0Text,
                      const juce::String& button1Text, int leftButton);

    // The derived window hands in the look it holds, once that exists.
    void setButtonLook (juce::LookAndFeel& look);

    // The choice of a button, before the box is dismissed.
    virtual void buttonChosen (int commandId) = 0;

private:
    juce::Rectangle<int> titleArea;
    std::array<juce::Rectangle<int>, 2> buttonAreas;
    juce::String title;
    NqQuestionColours colours;
    std::array<juce::TextButton, 2> buttons;
    int leftButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqQuestionWindow)
};
