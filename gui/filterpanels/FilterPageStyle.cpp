#include "gui/filterpanels/FilterPageStyle.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"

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
