/*
 * Translates between the properties of one unit tree and preset keys that carry a macro's place in
 * the prefix list instead of its prefix. Saving walks the unit tree and lets keyOf build each key,
 * dropping properties that get an empty one. Loading takes the keys apart by itself, so a change
 * to the key form must be made in both places.
 */
#include "model/MacroPresetTree.h"

#include "model/StoredTreeCleaning.h"

#include <algorithm>

namespace MacroPresetTree
{
    juce::String keyOf (const juce::String& propertyName, const juce::StringArray& macroPrefixes)
    {
        // The first matching prefix wins, and a name with nothing after its prefix gets no key.
        // With "M_H2_" third in the list, "M_H2_g0" becomes "m3_g0".
        for (int i = 0; i < macroPrefixes.size(); ++i)
        {
            const auto& prefix = macroPrefixes[i];
            if (propertyName.startsWith (prefix) && propertyName.length() > prefix.length())
                return "m" + juce::String (i + 1) + "_" + propertyName.substring (prefix.length());
        }
        return {};
    }

    std::unique_ptr<juce::XmlElement> create (const juce::ValueTree& unitTree, const juce::StringArray& macroPrefixes,
                                              const juce::String& name)
    {
        juce::ValueTree preset ("Preset");

        for (int i = 0; i < unitTree.getNumProperties(); ++i)
        {
            const auto property = unitTree.getPropertyName (i);
            const auto key = keyOf (property.toString(), macroPrefixes);
            if (key.isNotEmpty())
                preset.setProperty (key, unitTree.getProperty (property), nullptr);
        }

        auto xml = preset.createXml();
        xml->setAttribute ("presetname", name);
        return xml;
    }

    void apply (juce::ValueTree& unitTree, const juce::StringArray& macroPrefixes, const juce::ValueTree& preset,
                const std::vector<juce::String>& excludedSuffixes)
    {
        for (int i = 0; i < preset.getNumProperties(); ++i)
        {
            const auto key = preset.getPropertyName (i).toString();

            // An underscore at index 2 leaves exactly one character for the place, so "m12_g0" is
            // skipped, as is "presetname".
            if (! key.startsWithChar ('m') || key.indexOfChar ('_') != 2)
                continue;

            const auto place = key.substring (1, 2).getIntValue();
            const auto suffix = key.substring (3);

            if (place < 1 || place > macroPrefixes.size() || ! juce::CharacterFunctions::isDigit (key[1]))
                continue;
            if (suffix.isEmpty() || suffix == "0")
                continue;
            if (std::find (excludedSuffixes.begin(), excludedSuffixes.end(), suffix) != excludedSuffixes.end())
                continue;

            // Places count from 1 but the list from 0: "m3_g0" takes the prefix at index 2.
            const juce::Identifier property (macroPrefixes[place - 1] + suffix);
            if (! unitTree.hasProperty (property))
                continue;

            // Outside input: the numbers are cleaned as a state's are.
            const auto& stored = preset.getProperty (preset.getPropertyName (i));
            const auto value =
                StoredTreeCleaning::cleanValue (StoredTreeCleaning::Area::modulationRack, property.toString(), stored);
            // A void cleaning result means the stored value is written unchanged.
            unitTree.setProperty (property, value.isVoid() ? stored : value, nullptr);
        }
    }
} // namespace MacroPresetTree
