// The processor's saved state as text and as a host chunk, for comparisons.
#pragma once

#include "processor/NQVantorAudioProcessor.h"

namespace nqtest
{
    inline juce::String stateText (NQVantorAudioProcessor& p)
    {
        return p.createPresetXml().toString (juce::XmlElement::TextFormat().singleLine());
    }

    inline juce::MemoryBlock chunkOf (NQVantorAudioProcessor& p)
    {
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        return chunk;
    }

    // The element at a path of child names below a state ('/' between; empty
    // for the state itself), created where missing, so a test can edit it.
    inline juce::XmlElement& elementAt (juce::XmlElement& state, const juce::String& path)
    {
        auto* element = &state;
        for (const auto& name : juce::StringArray::fromTokens (path, "/", {}))
        {
            auto* child = element->getChildByName (name);
            element = child != nullptr ? child : element->createNewChildElement (name);
        }
        return *element;
    }
}
