#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "processor/NQVantorAudioProcessor.h"

#include <gtest/gtest.h>

TEST (Editor, ProcessorCreatesAnEditorOfTheDefaultSize)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>(); // too large for the stack
    auto& p = *owner;
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1160);
    EXPECT_EQ (editor->getHeight(), 760);
    EXPECT_EQ (p.getActiveEditor(), editor.get());

    // Drawing needs no window or X server.
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (image.getWidth(), 1160);

    editor.reset();
    EXPECT_EQ (p.getActiveEditor(), nullptr);
}
