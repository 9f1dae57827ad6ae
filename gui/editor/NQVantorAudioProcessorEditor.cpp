#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "processor/NQVantorAudioProcessor.h"

NQVantorAudioProcessorEditor::NQVantorAudioProcessorEditor (NQVantorAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setSize (defaultWidth, defaultHeight);
}

NQVantorAudioProcessorEditor::~NQVantorAudioProcessorEditor() = default;

void NQVantorAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1e2126));
}

void NQVantorAudioProcessorEditor::handleCommandMessage (int)
{
}
