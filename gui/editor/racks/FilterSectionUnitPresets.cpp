/*
 * Saves and loads the filter section on behalf of its unit in the effect rack. Both functions use
 * the unit only as a starting point for walking up the component tree: saving goes to the
 * processor of the editor found there, loading to the filter section of the main panel.
 */
#include "gui/editor/racks/FilterSectionUnitPresets.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "model/StoredTreeCleaning.h"
#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginStateTree.h"

namespace FilterSectionUnitPresets
{
    std::unique_ptr<juce::XmlElement> create (const juce::Component& unit, const juce::String& presetName)
    {
        juce::ValueTree tree ("Preset");

        // Outside an editor the tree stays empty, and the result is a "Preset" element with only
        // its name.
        if (auto* editor = unit.findParentComponentOfClass<NQVantorAudioProcessorEditor>())
            editor->getProcessor().writeFilterSectionToTree (tree);

        auto xml = tree.createXml();
        xml->setAttribute ("presetname", presetName);
        return xml;
    }

    void apply (const juce::Component& unit, const juce::ValueTree& preset)
    {
        if (auto* mainPanel = unit.findParentComponentOfClass<Plugin_MainPanel>())
        {
            // A preset file is outside input: the panels take clean numbers only.
            auto cleaned = preset.createCopy();
            // Copies of a ValueTree share their data, so the cleaning works on a deep copy and the
            // caller's preset keeps its values.
            StoredTreeCleaning::cleanNumbers (cleaned, StoredTreeCleaning::Area::filterSection);
            StoredTreeCleaning::settleUnreadNumbers (cleaned, StoredTreeCleaning::Area::filterSection,
                                                     PluginStateTree::createFilterMainTree());
            mainPanel->getFilterSection().bindFilterPanels (cleaned);
        }
    }
}
