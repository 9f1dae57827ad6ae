/*
 * Turns a unit's properties into a preset element under two-character names, and writes such a
 * preset back onto a unit tree by putting that unit's prefix in front of each name. Values going
 * back pass through StoredTreeCleaning first.
 */
#include "model/UnitPresetTree.h"

#include "model/StoredTreeCleaning.h"

#include <algorithm>

std::unique_ptr<juce::XmlElement> createUnitPresetTree (const juce::ValueTree& unitTree, const juce::String& name)
{
    juce::ValueTree preset ("Preset");

    for (int i = 0; i < unitTree.getNumProperties(); ++i)
    {
        const auto property = unitTree.getPropertyName (i);
        // M_A0_a1 gives a1, which another unit's prefix completes again. A track named M_A0_0
        // gives _0; applying that looks for M_A0__0 and skips it when the tree has no such
        // property.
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

        // A preset file is outside input: its numbers are cleaned as a
        // state's are. A name the tables do not know is taken as it is.
        const auto& stored = preset.getProperty (preset.getPropertyName (i));
        // The prefix alone picks the area: M_ means the modulators, and everything else, A0_
        // included, counts as an effect.
        const auto area =
            prefix.startsWith ("M_") ? StoredTreeCleaning::Area::modulationRack : StoredTreeCleaning::Area::effectRack;
        const auto value = StoredTreeCleaning::cleanValue (area, key.toString(), stored);
        unitTree.setProperty (key, value.isVoid() ? stored : value, nullptr);
    }
}
