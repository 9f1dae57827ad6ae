#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class NQVantorAudioProcessor;

// The saved state of one instance as one XML element: the host keeps it in
// its chunk and whole-preset files hold it as text. Everything here runs on
// the message thread.
class PluginStateXml
{
public:
    static constexpr const char* versionText = "1.1.5";
    static constexpr const char* presetFileExtension = ".nqvntr";

    // States written before this version keep the free delay time's
    // modulation slots where the synced time's slots are read now.
    static constexpr double delaySlotMigrationVersion = 1.01999998;

    // Our own states nest a handful of levels; anything deeper is not ours,
    // and parsing it recursively could exhaust a host thread's stack.
    static constexpr int maxNestingDepth = 64;

    static void write (NQVantorAudioProcessor& processor, juce::XmlElement& element);
    static void load (NQVantorAudioProcessor& processor, const juce::XmlElement* element,
                      const juce::String& presetName);

    // Copies the free time's modulation slots onto the synced time's slots of
    // the delays whose sync is off.
    static void migrateDelayUnits (juce::ValueTree fxMain);

    // The host chunk: JUCE's binary wrapper around the XML text. Returns null
    // for anything that is not a well-formed element of acceptable depth.
    static std::unique_ptr<juce::XmlElement> fromBinary (const void* data, int sizeInBytes);

    // Parses XML text, refusing text nested deeper than maxNestingDepth.
    static std::unique_ptr<juce::XmlElement> parseText (const juce::String& text);

    // Whether the text opens elements deeper than maxNestingDepth; scanned
    // without recursion, so any text can be checked safely.
    static bool nestsTooDeeply (const juce::String& text);

    // Whole-preset files: the same element as text with "\r\n" line ends.
    static juce::String toPresetText (const juce::XmlElement& element);
    static bool writePresetFile (const juce::XmlElement& element, const juce::File& file);
    static std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file);

    // The loaded value of a host parameter: NaN or infinity give the table
    // default, anything else is limited to the parameter's range.
    static float sanitiseParameterValue (double value, const juce::NormalisableRange<float>& range,
                                         float defaultValue) noexcept;
};
