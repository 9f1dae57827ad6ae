#include "gui/filterpanels/FilterPageStyle.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/GuiColourTheme.h"
#include "gui/widgets/NqModulatableKnob.h"

void FilterPageStyle::setUpCaption (juce::Component& owner, juce::Label& label, juce::LookAndFeel& look,
                                    const Caption& caption)
{
    owner.addAndMakeVisible (label);
    label.setLookAndFeel (&look);
    label.setText (caption.text, juce::dontSendNotification);
    label.setJustificationType (caption.justification);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::backgroundColourId, caption.background);
    label.setColour (juce::Label::textColourId, caption.textColour);
    ComponentStyleProperties::setColour (label, "bgcolor", caption.background);
    label.getProperties().set ("fontsize", caption.fontSize);
    label.getProperties().set ("fontface", caption.face);
}

void FilterPageStyle::colourSectionKnob (NqModulatableKnob& knob, const GuiColourTheme& theme)
{
    knob.setBackgroundColour (theme.getColour (5));
    knob.knob.setColour (juce::Slider::textBoxTextColourId, theme.getColour (20));
    knob.label.setColour (juce::Label::textColourId, theme.getColour (20));
    knob.knob.setColour (juce::Slider::thumbColourId, theme.getColour (21));
    knob.setSubKnobColour (theme.getColour (23));
    knob.setFontSize (1.6f);
}

void FilterPageStyle::setUpPageSwitch (juce::Component& owner, juce::TextButton& button, juce::LookAndFeel& look,
                                       const GuiColourTheme& theme, juce::Colour offColour, const juce::String& tooltip)
{
    owner.addAndMakeVisible (button);
    button.setLookAndFeel (&look);
    button.setClickingTogglesState (true);
    button.getProperties().set ("fontsize", 0.6);
    ComponentStyleProperties::setColour (button, "bgcolor", theme.getColour (4));
    ComponentStyleProperties::setColour (button, "outlinecolor", theme.getColour (3).darker (0.3f));
    button.setColour (juce::TextButton::buttonOnColourId, theme.getColour (3));
    button.setColour (juce::TextButton::buttonColourId, offColour);
    button.setColour (juce::TextButton::textColourOffId, theme.getColour (3).darker (0.1f));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
    button.setTooltip (tooltip);
}
