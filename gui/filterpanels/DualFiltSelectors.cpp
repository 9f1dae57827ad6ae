/*
 * Turns clicks in the filter mode and type rows into parameter changes and, for the mode row, into
 * an update of the surrounding page. Clicks and mirrored host changes both end in choiceChanged(),
 * which is empty in the base, so a type change leaves the page alone. DualFiltModeButton overrides
 * it and tells the page which filter changed.
 */
#include "gui/filterpanels/DualFiltSelectors.h"

#include "gui/filterpanels/Filter_DualPanel.h"

DualFiltRow::DualFiltRow (const juce::StringArray& texts, const juce::StringArray& tooltips)
    : TimerSelectorRow (texts, shareLook<NqCLAF_DirButtonNoBg>()), segmentColour (theme->getColour (4))
{
    styleButtons ({ 0.75, 4.0, segmentColour, juce::Colour (0xff101010), segmentColour.darker (0.05f),
                    theme->getColour (3).brighter (0.2f), theme->getColour (3).darker (0.05f),
                    juce::Colour (0xff101010) });
    SelectorRow::setTooltips (tooltips);
}

DualFiltRow::~DualFiltRow() = default;

void DualFiltRow::setSelectedIndex (float value) { selectByValue (value); }

void DualFiltRow::buttonClicked (juce::Button* button)
{
    // Synchronously, so the attachment has written the parameter when the
    // page looks at the new choice.
    if (selectClicked (button, juce::sendNotificationSync))
        choiceChanged();
}

//==============================================================================
DualFiltTypeButton::DualFiltTypeButton() : DualFiltRow ({ "LP", "BP", "HP" }, { "Lowpass", "Bandpass", "Highpass" })
{
    // One entry per button, in order: joined edges are drawn flat, so the three look like one
    // segmented control.
    setConnectedEdges ({ juce::Button::ConnectedOnRight, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight,
                         juce::Button::ConnectedOnLeft });
}

void DualFiltTypeButton::attachToParameter (juce::AudioProcessorValueTreeState& parameters,
                                            const juce::String& parameterId)
{
    attachSliderToParameter (parameters, parameterId, 2);
}

void DualFiltTypeButton::resized()
{
    const auto a = juce::jmax (0, getWidth() - 2);
    const auto b = juce::jmax (0, getHeight() - 2);
    // The last button takes what truncation leaves over, so the row has no gap at its end. A width
    // of 92 gives a = 90 and widths of 29, 29 and 32.
    const auto c = juce::jmin (a, (int) ((float) a * 0.3333f));
    const auto middle = juce::jmin (a - c, c);
    buttons[0]->setBounds (1, 1, c, b);
    buttons[1]->setBounds (c + 1, 1, middle, b);
    buttons[2]->setBounds (c + 1 + middle, 1, juce::jmax (0, a - c - middle), b);
}

//==============================================================================
DualFiltModeButton::DualFiltModeButton() : DualFiltRow ({ "SVF", "Ladder" }, { "State variable filter", "Ladder filter" })
{
    setConnectedEdges ({ juce::Button::ConnectedOnRight, juce::Button::ConnectedOnLeft });
    buttons[1]->getProperties().set ("fontsize", 0.64);
}

void DualFiltModeButton::attachToParameter (juce::AudioProcessorValueTreeState& parameters,
                                            const juce::String& parameterId, int index)
{
    // Stored before attaching, so that a choiceChanged() raised by the attachment already names
    // the right filter.
    filterIndex = index;
    attachSliderToParameter (parameters, parameterId, 1);
}

void DualFiltModeButton::resized()
{
    const auto a = juce::jmax (0, getWidth() - 2);
    const auto b = juce::jmax (0, getHeight() - 2);
    // An odd width gives its spare pixel to the second button: 51 leaves a = 49, split into 24 and
    // 25.
    const auto c = juce::jmin (a, (int) ((float) a * 0.5f));
    buttons[0]->setBounds (1, 1, c, b);
    buttons[1]->setBounds (c + 1, 1, a - c, b);
}

void DualFiltModeButton::choiceChanged()
{
    // Looked up on each change; a row outside a Filter_DualPanel still switches but updates no
    // page.
    if (auto* page = findParentComponentOfClass<Filter_DualPanel>())
        page->updateModeDependentControls (filterIndex);
}
