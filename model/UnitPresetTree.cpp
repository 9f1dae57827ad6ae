#include "model/UnitPresetTree.h"

#include <algorithm>

std::unique_ptr<juce::XmlElement> createUnitPresetTree (const juce::ValueTree& unitTree, const juce::String& name)
{
    juce::ValueTree preset ("Preset");

    for (int i = 0; i < unitTree.getNumProperties(); ++i)
    {
        const auto property = unitTree.getPropertyName (i);
        const auto suffix = property.toString().getLastCharacters (2);
        if (suffix.isNotEmpty())
            preset.setProperty (suffix, unitTree.getProperty (property), nullptr);
    }

    auto xml = preset.createXml();
    xml->setAttribute ("presetname", name);
    return xml;
}

void applyUnitPresetTree (juce::ValueTree& unitTree, const juce::String& prefix, const juce::ValueTree& preset,
                          const std::vector<juce::String>& excludedSuffixes)
{
    for (int i = 0; i < preset.getNumProperties(); ++i)
    {
        const auto name = preset.getPropertyName (i).toString();
        const juce::Identifier key (prefix + name);

        if (! unitTree.hasProperty (key))
            continue;
        if (std::find (excludedSuffixes.begin(), excludedSuffixes.end(), name) != excludedSuffixes.end())
            continue;

        unitTree.setProperty (key, preset.getProperty (preset.getPropertyName (i)), nullptr);
    }
}
