#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class NQVantorAudioProcessor;

// The editor window. It opens at 1160 x 760 (100 %).
class NQVantorAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int defaultWidth = 1160;
    static constexpr int defaultHeight = 760;

    explicit NQVantorAudioProcessorEditor (NQVantorAudioProcessor& processor);
    ~NQVantorAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}

    // 1000: the whole state was replaced; 2000: the sequencer patterns changed.
    void handleCommandMessage (int commandId) override;

private:
    NQVantorAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NQVantorAudioProcessorEditor)
};
