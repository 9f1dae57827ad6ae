#pragma once

#include <juce_core/juce_core.h>

// Outside text an attacker hands a musician, as the damaged-state check and the
// tests feed it to the plug-in: entity declarations that JUCE's XML parser
// would expand without bound, and the chunk a host passes them in.
namespace HostileText
{
    // JUCE's host chunk around a text written as it is (magic, length, the
    // UTF-8 text and its zero), so any text reaches setStateInformation.
    inline juce::MemoryBlock stateChunk (const juce::String& text)
    {
        juce::MemoryBlock block;
        {
            juce::MemoryOutputStream out (block, false);
            out.writeInt (0x21324356);
            out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
            out << text;
            out.writeByte (0);
        }
        return block;
    }

    // A document whose visible nesting is one element, but whose entities nest
    // depth deep: each entity's text is an element holding the one before it,
    // and JUCE's parser reads an entity starting with '<' as elements, one
    // recursion per level. 30,000 levels make about 1 MB.
    inline juce::String entityNesting (const juce::String& rootTag, int depth = 30000)
    {
        juce::MemoryOutputStream out;
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE " << rootTag << " [\n<!ENTITY e0 \"<a/>\">\n";
        for (int i = 1; i < depth; ++i)
            out << "<!ENTITY e" << i << " \"<a>&e" << (i - 1) << ";</a>\">\n";
        out << "]>\n<" << rootTag << ">&e" << (depth - 1) << ";</" << rootTag << ">\n";
        return out.toString();
    }

    // "Billion laughs": each entity holds the one before it twice, as
    // elements, so 40 levels in under 1.5 KB name 2^40 elements.
    inline juce::String doublingEntities (const juce::String& rootTag, int levels = 40)
    {
        juce::MemoryOutputStream out;
        out << "<?xml version=\"1.0\"?>\n<!DOCTYPE " << rootTag << " [\n<!ENTITY l0 \"<lol/>\">\n";
        for (int i = 1; i < levels; ++i)
            out << "<!ENTITY l" << i << " \"<a>&l" << (i - 1) << ";&l" << (i - 1) << ";</a>\">\n";
        out << "]>\n<" << rootTag << ">&l" << (levels - 1) << ";</" << rootTag << ">\n";
        return out.toString();
    }

    // Five ways into nesting that slipped past a scan in front of a recursive
    // parser: a comment or a processing instruction between attributes
    // holding a quote, a comment or CDATA section holding what looks like an
    // open tag, and a stray quote in a tag; each followed by levels of <a>.
    constexpr int numNestingOpenings = 5;

    inline juce::String nestingOpening (int opening, const juce::String& rootTag, int levels)
    {
        static const char* const openings[numNestingOpenings] = {
            "<% <!--\"-->>", "<% <?\"?>>", "<%><!--<x \"-->", "<%><![CDATA[<x \"]]>", "<%><b'>",
        };
        return juce::String (openings[opening % numNestingOpenings]).replace ("%", rootTag)
               + juce::String::repeatedString ("<a>", levels);
    }

    // A state's text with count attributes no tree names (j0="1" ...) on the
    // first element of the given tag, written as text: through setAttribute
    // the flood itself would take quadratic time. The text is returned as it
    // was when it has no such element.
    inline juce::String floodAttributes (const juce::String& stateText, const juce::String& tag, int count)
    {
        const auto open = "<" + tag;
        for (int from = 0;;)
        {
            const auto at = stateText.indexOf (from, open);
            if (at < 0)
                return stateText;
            const auto after = stateText[at + open.length()];
            if (after == ' ' || after == '>' || after == '/' || after == '\r' || after == '\n')
            {
                juce::MemoryOutputStream out;
                out << stateText.substring (0, at + open.length());
                for (int i = 0; i < count; ++i)
                    out << " j" << i << "=\"1\"";
                out << stateText.substring (at + open.length());
                return out.toString();
            }
            from = at + 1;
        }
    }
} // namespace HostileText
