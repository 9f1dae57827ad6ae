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
