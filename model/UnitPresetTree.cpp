#include "model/UnitPresetTree.h"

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
