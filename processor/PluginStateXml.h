#pragma once

#include "processor/BoundedXmlReader.h"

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

    // Bounds of what outside text may hold, each far above the plug-in's own
    // states, presets and settings (they nest 4 levels, a shaper's shape holds
    // at most 768 attributes, the filter section about 430, a full state a
    // few thousand attributes of about as many names and a few hundred
    // elements). Text beyond any of them is
    // refused whole before it reaches the model, and within them a read takes
    // a fraction of a second whatever the text.
    static constexpr int maxNestingDepth = 32;
    static constexpr int maxElements = 200000;
    static constexpr int maxAttributesPerElement = 2048;
    static constexpr int maxAttributes = 100000;
    static constexpr int maxNames = 20000;
    static constexpr juce::int64 maxValueBytes = 1024 * 1024;

    // The largest host chunk taken; the plug-in's own are well under 1 MB.
    static constexpr juce::int64 maxHostChunkBytes = 16 * 1024 * 1024;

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
    // settings file), through BoundedXmlReader within the bounds above: a
    // document type or entity declaration, a duplicated attribute, malformed
    // text and text beyond a bound are refused with a sentence saying why.
    static XmlRead readXml (const juce::String& text);
    static BoundedXmlReader::Limits readLimits();

    // The same for a file, which is opened only when it is a regular file
    // (after links), so a device, FIFO or folder never blocks or streams, and
    // read only up to maxFileBytes. Never throws.
    static XmlRead readXmlFile (const juce::File& file);

    // The host chunk: JUCE's binary wrapper around the XML text, refused
    // beyond maxHostChunkBytes and otherwise read as readXml reads.
    static XmlRead readBinary (const void* data, int sizeInBytes);

    // Whole-preset files: the same element as text with "\r\n" line ends.
    static juce::String toPresetText (const juce::XmlElement& element);
    static bool writePresetFile (const juce::XmlElement& element, const juce::File& file);
    static std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file);

    // The loaded value of a host parameter: NaN or infinity give the table
    // default, anything else is limited to the parameter's range.
    static float sanitiseParameterValue (double value, const juce::NormalisableRange<float>& range,
                                         float defaultValue) noexcept;
};
