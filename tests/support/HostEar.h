// What a host wrapper hears from the processor: JUCE's wrappers listen to
// it, and a host marks its session modified on any parameter edit, gesture or
// display update other than a latency report.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace nqtest
{
    struct HostEar : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float value) override
        {
            heard.add ("value of " + p->getParameters()[index]->getName (32) + " = " + juce::String (value));
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (! details.latencyChanged || details.programChanged || details.parameterInfoChanged ||
                details.nonParameterStateChanged)
                heard.add ("display update");
        }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            heard.add ("gesture on " + juce::String (index));
        }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            heard.add ("gesture end on " + juce::String (index));
        }

        juce::StringArray heard;
    };
} // namespace nqtest
