#include "gui/filterpanels/Filter_ResonatorPanel.h"

// The page's controls are not built yet: it is an empty page.
Filter_ResonatorPanel::Filter_ResonatorPanel (juce::AudioProcessorValueTreeState&, juce::ValueTree, PropertyBinder&,
                                              FilterEngineData&)
{
}

Filter_ResonatorPanel::~Filter_ResonatorPanel() = default;

void Filter_ResonatorPanel::loadFromTree (const juce::ValueTree&) {}
void Filter_ResonatorPanel::resetToDefaults() {}
void Filter_ResonatorPanel::connectModSlots() {}
