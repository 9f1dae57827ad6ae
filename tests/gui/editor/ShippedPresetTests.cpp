#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginStateXml.h"
#include "support/FullRacksState.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The presets the project ships: each holds every section of a state, so it
// sounds the same whatever was loaded before it. A change meant to alter one
// re-creates them from their present content loaded into a fresh instance
// with NQ_WRITE_SHIPPED_PRESETS=1.
namespace
{
    juce::Array<juce::File> shippedPresets()
    {
        const auto folder = juce::File (NQ_GOLDEN_DIR).getChildFile ("../../resources/presets");
        return folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + PluginStateXml::presetFileExtension);
    }

    // The state as text with each element's attributes sorted: the order in
    // which a section's properties were set says nothing about the sound.
    juce::String canonical (const juce::XmlElement& e)
    {
        juce::StringArray attributes;
        for (int i = 0; i < e.getNumAttributes(); ++i)
            attributes.add (e.getAttributeName (i) + "=" + e.getAttributeValue (i));
        attributes.sort (false);

        auto text = "<" + e.getTagName() + " " + attributes.joinIntoString (" ") + ">";
        for (auto* child : e.getChildIterator())
            text << canonical (*child);
        return text + "</" + e.getTagName() + ">";
    }

    juce::String stateOf (NQVantorAudioProcessor& p) { return canonical (p.createPresetXml()); }

    std::unique_ptr<NQVantorAudioProcessor> loaded (const juce::File& preset, const juce::XmlElement* before)
    {
        auto p = std::make_unique<NQVantorAudioProcessor>();
        if (before != nullptr)
            p->loadStateFromXml (before, "Full racks");
        p->loadStateFromXml (PluginStateXml::readPresetFile (preset).get(), preset.getFileNameWithoutExtension());
        nqtest::runMessageLoopFor (300); // the sequencer reads its patterns after a load
        return p;
    }
}

TEST (ShippedPresets, EachHoldsEverySectionAndSoundsTheSameWhateverCameBefore)
{
    const auto presets = shippedPresets();
    ASSERT_FALSE (presets.isEmpty());

    if (std::getenv ("NQ_WRITE_SHIPPED_PRESETS") != nullptr)
        for (const auto& preset : presets)
            ASSERT_TRUE (PluginStateXml::writePresetFile (loaded (preset, nullptr)->createPresetXml(), preset));

    const auto fullRacks = nqtest::fullRacksState();
    for (const auto& preset : presets)
    {
        SCOPED_TRACE (preset.getFileName());
        const auto xml = PluginStateXml::readPresetFile (preset);
        ASSERT_NE (xml, nullptr);
        for (const auto* section : { "maintree", "filtermain", "modmain", "fxmain", "trigseq" })
            EXPECT_NE (xml->getChildByName (section), nullptr) << "no " << section;

        const auto fresh = loaded (preset, nullptr);
        const auto afterFullRacks = loaded (preset, fullRacks.get());
        EXPECT_EQ (stateOf (*afterFullRacks), stateOf (*fresh));
        EXPECT_EQ (afterFullRacks->getProgramName (0), preset.getFileNameWithoutExtension());
    }
}
