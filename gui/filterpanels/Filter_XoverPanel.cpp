#include "gui/filterpanels/Filter_XoverPanel.h"

// The page's controls are not built yet: it is an empty page.
Filter_XoverPanel::Filter_XoverPanel (juce::AudioProcessorValueTreeState&, juce::ValueTree, PropertyBinder&) {}

Filter_XoverPanel::~Filter_XoverPanel() = default;

void Filter_XoverPanel::applyTreeValues (const juce::ValueTree&) {}
void Filter_XoverPanel::resetToDefaults() {}
void Filter_XoverPanel::connectModSlots() {}
void Filter_XoverPanel::updateConnector() {}
