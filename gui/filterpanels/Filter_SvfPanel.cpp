#include "gui/filterpanels/Filter_SvfPanel.h"

// The page's controls are not built yet: it is an empty page.
Filter_SvfPanel::Filter_SvfPanel (juce::AudioProcessorValueTreeState&, juce::ValueTree, PropertyBinder&,
                                  FilterEngineData&)
{
}

Filter_SvfPanel::~Filter_SvfPanel() = default;

void Filter_SvfPanel::applyTreeValues (const juce::ValueTree&) {}
void Filter_SvfPanel::resetToDefaults() {}
void Filter_SvfPanel::connectModSlots() {}
void Filter_SvfPanel::refreshDisplay() {}
