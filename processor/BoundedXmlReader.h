#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Reads XML text from outside (a host chunk, a preset, the settings file)
// into a juce::XmlElement tree in one pass that never recurses per level, so
// no nesting can exhaust a thread's stack, and that enforces its bounds while
// it reads, so no flood costs more than the bound allows. It takes the XML
// declaration, comments, processing instructions, CDATA sections, the five
// predefined entities and numeric character references; it refuses a
// document type or entity declaration, an attribute named twice in one
// element and any malformed text, and never goes on after an error.
class BoundedXmlReader
{
public:
    struct Limits
    {
        int maxDepth = 32;                   // elements open at once, the document element counted
        int maxElements = 100000;            // elements in the whole text, text runs not counted
        int maxAttributesPerElement = 2048;  // attributes of one element
        int maxAttributes = 100000;          // attributes in the whole text
        int maxNames = 20000;                // different tag and attribute names in the whole text
        std::size_t maxValueBytes = 1 << 20; // one attribute value or one text run, decoded
        std::size_t maxTextBytes = 16 << 20; // the whole text as UTF-8
    };

    struct Result
    {
        std::unique_ptr<juce::XmlElement> element; // null when refused
        juce::String refusal;                      // a sentence for the user when refused, naming any bound
    };

    static Result read (const juce::String& text, const Limits& limits);
};
