/*
 * Shows a title over two buttons and turns a click on either into one reported choice. The
 * constructor prepares the buttons, resized places them from computeLayout, and chooseButton
 * passes the button's id to the derived class before it closes the surrounding box. The look of
 * the buttons comes from the derived class, which must keep it alive while they use it.
 */
#include "gui/editor/NqQuestionWindow.h"

#include "gui/lookandfeel/FaceText.h"

NqQuestionWindow::NqQuestionWindow (const juce::String& titleText, const NqQuestionColours& c,
                                    const juce::String& button0Text, const juce::String& button1Text, int left)
    : title (titleText), colours (c), leftButton (left)
{
    const juce::String texts[] = { button0Text, button1Text };

    for (int i = 0; i < 2; ++i)
    {
        auto& button = buttons[(size_t) i];
        addAndMakeVisible (button);
        button.setButtonText (texts[i]);
        button.setColour (juce::TextButton::buttonColourId, colours.buttonColour);
        button.setColour (juce::TextButton::buttonOnColourId, colours.buttonOnColour);
        button.setColour (juce::TextButton::textColourOffId, colours.buttonTextOffColour);
        button.setColour (juce::TextButton::textColourOnId, colours.buttonTextOnColour);
        // Without a command manager this only stores the id for chooseButton to read; no command
        // is sent.
        button.setCommandToTrigger (nullptr, i, false);
        button.onClick = [this, i] { chooseButton (i); };
    }
}

void NqQuestionWindow::setButtonLook (juce::LookAndFeel& look)
{
    for (auto& button : buttons)
        button.setLookAndFeel (&look);
}

NqQuestionWindow::~NqQuestionWindow()
{
    for (auto& button : buttons)
        button.setLookAndFeel (nullptr);
}

// Areas scale with the window and are cut to whole pixels; jmax keeps sizes from going negative.
// For 315 x 130 the title is at (19, 27), 277 x 20, so it ends at 47. The band below starts as
// (31, 69), 253 x 39, loses 3 rows at its top and holds two buttons 110 wide at x = 31 and x =
// 174.
NqQuestionWindow::Layout NqQuestionWindow::computeLayout (int W, int H)
{
    Layout layout;

    const auto c = (int) (0.15f * (float) H);
    layout.titleArea = { c, (int) (0.21f * (float) H), juce::jmax (0, W - 2 * c), juce::jmax (0, (int) (0.155f * (float) H)) };

    const auto titleBottom = layout.titleArea.getBottom();
    const auto t = juce::jmin (titleBottom + 1, H - 1);
    const auto r = juce::jmax (0, H - 1 - (titleBottom + 1));
    const auto mx = (int) (0.1f * (float) W);
    const auto my = (int) (0.26f * (float) r);
    juce::Rectangle<int> band (mx, t + my, juce::jmax (0, W - 2 * mx), juce::jmax (0, r - 2 * my));
    band.removeFromTop (juce::jmin (band.getHeight(), (int) (0.1f * (float) band.getHeight())));

    const auto w = juce::jmax (0, (int) (0.435f * (float) band.getWidth()));
    layout.buttonAreas[0] = band.withWidth (w);
    layout.buttonAreas[1] = band.withWidth (w).withX (band.getRight() - w);
    return layout;
}

void NqQuestionWindow::resized()
{
    const auto layout = computeLayout (getWidth(), getHeight());
    titleArea = layout.titleArea;
    buttonAreas = layout.buttonAreas;

    // leftButton must be 0 or 1, as 1 - leftButton picks the other; the ids stay with the buttons
    // whichever side they take.
    buttons[(size_t) leftButton].setBounds (buttonAreas[0]);
    buttons[(size_t) (1 - leftButton)].setBounds (buttonAreas[1]);
}

void NqQuestionWindow::paint (juce::Graphics& g)
{
    g.fillAll (colours.backgroundColour);

    g.setColour (colours.titleColour);
    g.setFont (makeFaceFont ("Medium", 1.0f).withPointHeight (0.91f * (float) titleArea.getHeight()));
    g.drawFittedText (title, titleArea, juce::Justification::centred, 1, 0.1f);
}

void NqQuestionWindow::chooseButton (int index)
{
    buttonChosen (buttons[(size_t) index].getCommandID());

    // The box deletes this window once the dismissal message arrives.
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}
