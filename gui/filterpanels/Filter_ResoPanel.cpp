#include "gui/filterpanels/Filter_ResoPanel.h"

// The page's controls are not built yet: it is an empty page.
Filter_ResoPanel::Filter_ResoPanel (juce::AudioProcessorValueTreeState&, juce::ValueTree, PropertyBinder&,
                                    FilterEngineData&)
{
}

Filter_ResoPanel::~Filter_ResoPanel() = default;

void Filter_ResoPanel::loadFromTree (const juce::ValueTree&) {}
void Filter_ResoPanel::resetToDefaults() {}
void Filter_ResoPanel::connectModulationSlots() {}
void Filter_ResoPanel::requestDisplayRefresh() {}
