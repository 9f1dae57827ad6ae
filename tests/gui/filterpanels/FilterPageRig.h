#pragma once

#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include <memory>

// A processor whose parameters, "filtermain" tree, binder (with its undo
// manager) and filter data a page is built on, as the filter section does.
namespace nqtest
{
    struct FilterPageRig
    {
        juce::AudioProcessorValueTreeState& parameters() { return processor->valueTreeState; }
        juce::ValueTree& tree() { return processor->filterMainTree; }
        PropertyBinder& binder() { return processor->propertyBinder; }
        juce::UndoManager& undo() { return processor->undoManager; }
        FilterEngineData& filterData() { return processor->filterData; }

        // Sets a host parameter from its plain value, as automation would.
        void automate (const juce::String& id, float plainValue)
        {
            auto* parameter = parameters().getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        }

        float parameterValue (const juce::String& id)
        {
            return parameters().getRawParameterValue (id)->load();
        }

        std::unique_ptr<NQVantorAudioProcessor> processor = std::make_unique<NQVantorAudioProcessor>();
    };

    // A left-button (or other) mouse event on a component.
    inline juce::MouseEvent mouseOn (juce::Component& component, juce::Point<float> position,
                                     juce::Point<float> downPosition, bool dragged,
                                     juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &component, &component, now, downPosition, now, 1, dragged);
    }
}
