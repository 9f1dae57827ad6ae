#pragma once

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <memory>

// A processor with its editor open, for widgets that need the editor around
// them (hover values, the source menu, polarity, the active-source list).
// The settings file the editor writes is removed before and after.
namespace nqtest
{
    struct EditorRig
    {
        EditorRig()
        {
            settingsFile().deleteFile();
            editor.reset (dynamic_cast<NQVantorAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        }

        ~EditorRig()
        {
            editor.reset();
            processor.reset();
            settingsFile().deleteFile();
        }

        static juce::File settingsFile() { return PluginSettingState().getSettingsFileLocation(); }

        // Places a widget inside the main panel, as a rack unit would.
        void host (juce::Component& widget, juce::Rectangle<int> bounds)
        {
            editor->getMainPanel()->addAndMakeVisible (widget);
            widget.setBounds (bounds);
        }

        std::unique_ptr<NQVantorAudioProcessor> processor = std::make_unique<NQVantorAudioProcessor>();
        std::unique_ptr<NQVantorAudioProcessorEditor> editor;
    };

    // A mouse event on a component, with the given buttons and keys.
    inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::ModifierKeys mods,
                                          juce::Point<float> position = {}, juce::Point<float> downPosition = {},
                                          bool dragged = false)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition,
                                 now, 1, dragged);
    }
} // namespace nqtest
