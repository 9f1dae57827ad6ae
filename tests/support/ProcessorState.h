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
}
