#include "gui/filterpanels/Filter_DualPanel.h"

// The page's controls are not built yet: it is an empty page.
Filter_DualPanel::Filter_DualPanel (juce::AudioProcessorValueTreeState&, juce::ValueTree, PropertyBinder&,
                                    FilterEngineData&)
{
}

Filter_DualPanel::~Filter_DualPanel() = default;

void Filter_DualPanel::loadFromTree (const juce::ValueTree&) {}
void Filter_DualPanel::resetToDefaults() {}
void Filter_DualPanel::connectModulationSlots() {}
void Filter_DualPanel::requestCurveUpdate() {}
void Filter_DualPanel::updatePowerDependentControls (int) {}
