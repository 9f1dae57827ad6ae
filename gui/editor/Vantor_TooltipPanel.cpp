/*
 * Polls the component under the mouse and writes its tooltip into a label, which the bottom bar
 * places beside an icon. Each poll runs componentUnderMouse, getTipFor and setText in turn, so an
 * empty tip also clears the text left by the last component.
 */
#include "gui/editor/Vantor_TooltipPanel.h"

TooltipComponent::TooltipComponent()
    : juce::Label ("tooltip", {})
    , FrameMultiTimer (this)
{
    // A touch screen has no hovering, so the bar stays empty there.
    if (! juce::Desktop::getInstance().getMainMouseSource().isTouch())
        startTimer (0, pollIntervalMs);
}

TooltipComponent::~TooltipComponent()
{
    stopTimer (0);
}

juce::String TooltipComponent::getTipFor (juce::Component* component)
{
    if (component == nullptr)
        return {};

    // Only the component itself is asked, not its parents: a plain child on top of a tooltip
    // client shows nothing.
    auto* client = dynamic_cast<juce::TooltipClient*> (component);
    if (client == nullptr || component->isCurrentlyBlockedByAnotherModalComponent())
        return {};

    return client->getTooltip();
}

juce::Component* TooltipComponent::componentUnderMouse() const
{
    // A source that is set replaces the mouse entirely, even when it returns null.
    if (hoveredComponentSource)
        return hoveredComponentSource();

    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    return source.isMouse() ? source.getComponentUnderMouse() : nullptr;
}

void TooltipComponent::timerCallback (int)
{
    setText (getTipFor (componentUnderMouse()), juce::dontSendNotification);
}

Vantor_TooltipPanel::Vantor_TooltipPanel()
    : backgroundColour (theme->getColour (0))
{
    infoLabel.setLookAndFeel (&infoLook.get());
    infoLabel.setEditable (false, false, false);
    infoLabel.setWantsKeyboardFocus (false);
    infoLabel.setColour (juce::Label::backgroundColourId, backgroundColour);
    infoLabel.setColour (juce::Label::textColourId, juce::Colour (0xffafafaf));
    addAndMakeVisible (infoLabel);

    tooltipLabel.setLookAndFeel (&tooltipLook.get());
    tooltipLabel.setJustificationType (juce::Justification::centredLeft);
    tooltipLabel.setColour (juce::Label::backgroundColourId, backgroundColour);
    tooltipLabel.setColour (juce::Label::textColourId, juce::Colour (0xffd5d5d5));
    addAndMakeVisible (tooltipLabel);
}

Vantor_TooltipPanel::~Vantor_TooltipPanel()
{
    infoLabel.setLookAndFeel (nullptr);
    tooltipLabel.setLookAndFeel (nullptr);
}

void Vantor_TooltipPanel::resized()
{
    // For a height of 31, h is 30, f is 3 and s is 24: the icon is a 24 pixel square at (3, 4),
    // and the text starts at x = 3 + 24 + 18 = 45. Heights below 2 give empty labels instead of
    // negative sizes.
    const auto h = getHeight() < 2 ? 0 : getHeight() - 1;
    const auto f = (int) (0.13f * (float) h);
    const auto s = juce::jmax (0, h - 2 * f);

    infoLabel.setBounds (f, f + 1, s, s);
    tooltipLabel.setBounds (f + s + (int) (0.75f * (float) s), f + 1,
                            juce::jmax (0, (int) (0.68f * (float) getWidth())), s);
}
