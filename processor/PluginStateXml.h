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

    // The largest file any reader here takes (whole presets, unit presets,
    // the settings file); ours are a few hundred kilobytes at most.
    static constexpr juce::int64 maxFileBytes = 4 * 1024 * 1024;

    // What reading outside XML gave: the element, or why there is none.
    struct XmlRead
    {
        enum class Outcome
        {
            read,    // xml is set
            absent,  // no file, or nothing but white space in it
            refused, // something is there but it is not taken
        };

        std::unique_ptr<juce::XmlElement> xml;
        juce::String refusal; // empty when xml is set; a sentence for the user otherwise
        Outcome outcome = Outcome::absent;
    };

    // The one reader of outside XML text (host chunks, every preset kind, the
    // settings file). A document type or entity declaration is refused before
    // any parse (JUCE's parser expands entities recursively and as often as
    // they are named), and so is text nested deeper than maxNestingDepth.
    static XmlRead readXml (const juce::String& text);

    // The same for a file, which is opened only when it is a regular file
    // (after links), so a device, FIFO or folder never blocks or streams, and
    // read only up to maxFileBytes. Never throws.
    static XmlRead readXmlFile (const juce::File& file);

    // The host chunk: JUCE's binary wrapper around the XML text. Returns null
    // for anything that is not a well-formed element readXml accepts.
    static std::unique_ptr<juce::XmlElement> fromBinary (const void* data, int sizeInBytes);

    // readXml's element, or null.
    static std::unique_ptr<juce::XmlElement> parseText (const juce::String& text);

    // Whether the text opens elements deeper than maxNestingDepth; scanned
    // without recursion, so any text can be checked safely.
    static bool nestsTooDeeply (const juce::String& text);

    // Whether the text holds a markup declaration ("<!DOCTYPE", "<!ENTITY"
    // and the like; comments and CDATA sections are not declarations).
    static bool declaresDocumentType (const juce::String& text);

    // Whole-preset files: the same element as text with "\r\n" line ends.
    static juce::String toPresetText (const juce::XmlElement& element);
    static bool writePresetFile (const juce::XmlElement& element, const juce::File& file);
    static std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file);

    // The loaded value of a host parameter: NaN or infinity give the table
    // default, anything else is limited to the parameter's range.
    static float sanitiseParameterValue (double value, const juce::NormalisableRange<float>& range,
                                         float defaultValue) noexcept;
};
