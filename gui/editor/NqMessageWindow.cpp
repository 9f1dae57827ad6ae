/*
 * Draws a framed message over a black ground and asks the editor to close it on a click. resized
 * works out the areas and, when there is a second text, the font factor that paint uses, so it
 * must run before the first paint.
 */
#include "gui/editor/NqMessageWindow.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/lookandfeel/FaceText.h"

NqMessageWindow::NqMessageWindow (const juce::String& titleText, const juce::String& secondText, float factor,
                                  juce::Colour box, juce::Colour textCol, juce::Colour, juce::Colour, juce::Colour,
                                  juce::Colour)
    : fontFactor (factor), title (titleText), text (secondText), boxColour (box), textColour (textCol)
{
}

NqMessageWindow::~NqMessageWindow() = default;

void NqMessageWindow::resized()
{
    // Single precision throughout: 0.35 x 760 must give 266, as the layout
    // was drawn for.
    const auto W = getWidth(), H = getHeight();
    // The margin comes from the height on all four sides: 1160 x 760 gives a box of 628 x 228. A
    // window narrower than two margins gets an empty box, not a negative one.
    const auto d = (int) (0.35f * (float) H);
    boxArea = { d, d, juce::jmax (0, W - 2 * d), juce::jmax (0, H - 2 * d) };

    const auto e = (int) (0.15f * (float) boxArea.getHeight());
    textArea = { boxArea.getX() + e, boxArea.getY() + e, juce::jmax (0, boxArea.getWidth() - 2 * e),
                 juce::jmax (0, boxArea.getHeight() - 2 * e) };
    // Continuing the example, the inset of 34 leaves 560 x 160, and this strip takes 16 off the
    // height.
    textArea.removeFromBottom (juce::jmin (textArea.getHeight(), (int) (0.1f * (float) textArea.getHeight())));

    secondTextArea = {};

    if (text.isNotEmpty())
    {
        const auto h = textArea.getHeight();
        secondTextArea = textArea.removeFromBottom (juce::jmin (h, (int) (0.5f * (float) h)));
        // Replaces the constructor's factor for good; that one counts only for a title alone.
        fontFactor = twoTextFontFactor;
    }
}

void NqMessageWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));

    g.setColour (boxColour);
    g.drawRect (boxArea, 1);

    g.setColour (textColour);
    // The height follows the title's area after any split, and the second text is drawn in the
    // same font.
    g.setFont (makeFaceFont ("Medium", 1.0f).withPointHeight (fontFactor * (float) textArea.getHeight()));
    g.drawFittedText (title, textArea, juce::Justification::centred, 10, 0.1f);

    if (text.isNotEmpty())
        g.drawFittedText (text, secondTextArea, juce::Justification::centred, 10, 0.1f);
}

void NqMessageWindow::mouseDown (const juce::MouseEvent&)
{
    // The editor deletes this window: never while its own mouse handler runs.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<NqMessageWindow> (this)] {
        // The window may be gone by now, for instance after a second click queued another call.
        if (safeThis == nullptr)
            return;

        if (auto* editor = safeThis->findParentComponentOfClass<NQVantorAudioProcessorEditor>())
            editor->closeMessageWindow();
    });
}
