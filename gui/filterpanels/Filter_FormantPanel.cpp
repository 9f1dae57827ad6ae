#include "gui/filterpanels/Filter_FormantPanel.h"

// The page's controls are not built yet: it is an empty page.
Filter_FormantPanel::Filter_FormantPanel (juce::AudioProcessorValueTreeState&, juce::ValueTree, PropertyBinder&,
                                          FilterEngineData&)
{
}

Filter_FormantPanel::~Filter_FormantPanel() = default;

void Filter_FormantPanel::applyTreeValues (const juce::ValueTree&) {}
void Filter_FormantPanel::resetToDefaults() {}
void Filter_FormantPanel::connectModSlots() {}
void Filter_FormantPanel::refreshXyDisplay() {}
